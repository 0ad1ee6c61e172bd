#pragma once
// The saves as they stood before each write of this run, kept in memory so that a save can be
// taken back: the newest ten of each file.

#include <QDateTime>
#include <QString>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "save/save_image.h"

namespace tessaric {

class SaveHistory {
  public:
    struct Version {
        QString path;        // absolute
        QDateTime replaced;  // when a save wrote over it
        int write = 0;       // the write of this run to the file it came before: 1 for the first
        std::shared_ptr<const Bytes> bytes;
    };

    // The bytes the file held before a write that has just replaced them.
    void Record(const QString& path, Bytes bytes);
    // The versions of the file, newest first.
    std::vector<Version> Of(const QString& path) const;

  private:
    static constexpr std::size_t kKeptPerFile = 10;
    std::deque<Version> versions_;   // oldest first
    std::map<QString, int> writes_;  // the writes of this run, by file
};

}  // namespace tessaric
