#pragma once
// The saves as they stood before each write of this run, kept in memory so that a save can be
// taken back: the newest ten of each file, within a total for all files. Each version is held
// as the stretch where it differs from the version after it (a write changes a few values of a
// large save), and built when asked for from the bytes the file was last written with, its
// newer versions' stretches put back first. Past the total the oldest stretches are let go and
// only their versions' time and size stay listed.

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "marshal/byte_splice.h"
#include "marshal/save_image.h"

namespace tessaric {

class SaveHistory {
  public:
    // What the stretches of every file may take together by default.
    static constexpr std::size_t kDefaultBudget = std::size_t{256} << 20;

    struct Version {
        QString path;        // absolute
        QDateTime replaced;  // when a save wrote over it
        int write = 0;       // the write of this run to the file it came before: 1 for the first
        std::size_t size = 0;
        // The bytes the file was last written with, and the stretches that lead back from them to
        // this version, the newest first; none once the budget let the version go. Shared and
        // never changed: the version may be built on another thread.
        std::shared_ptr<const Bytes> newest;
        std::vector<std::shared_ptr<const Splice>> wayBack;

        bool Held() const { return newest != nullptr; }
        // The version's bytes; none when it is not held.
        std::shared_ptr<const Bytes> Build() const;
    };

    explicit SaveHistory(std::size_t budget = kDefaultBudget) : budget_(budget) {}

    // The stretch of `newer` that was `older`: what takes `newer` back to `older`.
    static Splice WayBack(ByteView older, ByteView newer);
    // A write replaced the file's version of `size` bytes, which `wayBack` (WayBack) makes of
    // `written`, the bytes now in the file. `written` is held as the file's newest bytes, shared
    // with whoever holds them too (the document): it is not counted in the total.
    void Record(const QString& path, std::size_t size, Splice wayBack,
                std::shared_ptr<const Bytes> written);
    // The versions of the file, newest first.
    std::vector<Version> Of(const QString& path) const;
    // What the stretches held may take together.
    std::size_t budget() const { return budget_; }

  private:
    struct Kept {
        QString path;
        QDateTime replaced;
        int write;
        std::size_t size;
        std::shared_ptr<const Splice> wayBack;  // none once let go
    };
    static constexpr std::size_t kKeptPerFile = 10;
    void LetGo(Kept& kept);

    std::size_t budget_;
    std::size_t held_ = 0;                                    // the sizes of the stretches held
    std::deque<Kept> versions_;                               // oldest first
    std::map<QString, int> writes_;                           // the writes of this run, by file
    std::map<QString, std::shared_ptr<const Bytes>> newest_;  // by file
};

}  // namespace tessaric
