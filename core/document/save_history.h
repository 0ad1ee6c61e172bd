#pragma once
// The saves as they stood before each write of this run, kept in memory so that a save can be
// taken back: the newest ten of each file, within a total for all files. Past the total the
// oldest images are let go and only their time and size stay listed.

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "marshal/save_image.h"

namespace tessaric {

class SaveHistory {
  public:
    // What the images of every file may take together by default.
    static constexpr std::size_t kDefaultBudget = std::size_t{256} << 20;

    struct Version {
        QString path;        // absolute
        QDateTime replaced;  // when a save wrote over it
        int write = 0;       // the write of this run to the file it came before: 1 for the first
        std::size_t size = 0;
        // none once the budget let the image go
        std::shared_ptr<const Bytes> bytes;
    };

    explicit SaveHistory(std::size_t budget = kDefaultBudget) : budget_(budget) {}

    // The bytes the file held before a write that has just replaced them.
    void Record(const QString& path, std::shared_ptr<const Bytes> bytes);
    // The versions of the file, newest first.
    std::vector<Version> Of(const QString& path) const;
    // What the images held may take together.
    std::size_t budget() const { return budget_; }

  private:
    static constexpr std::size_t kKeptPerFile = 10;
    std::size_t budget_;
    std::size_t held_ = 0;           // the sizes of the images held
    std::deque<Version> versions_;   // oldest first
    std::map<QString, int> writes_;  // the writes of this run, by file
};

}  // namespace tessaric
