/*
 * Record appends the replaced image, then trims twice: by count among one file's versions, then by
 * size over every file's. Both methods compare absolute paths, so a relative and an absolute
 * spelling share one history.
 */
#include "document/save_history.h"

#include <QFileInfo>
#include <algorithm>

namespace tessaric {

void SaveHistory::Record(const QString& path, std::shared_ptr<const Bytes> bytes) {
    const QString file = QFileInfo(path).absoluteFilePath();
    // Read before the move below leaves `bytes` null, since `held_` needs it afterwards.
    const std::size_t size = bytes->size();
    versions_.push_back(
        {file, QDateTime::currentDateTime(), ++writes_[file], size, std::move(bytes)});
    held_ += size;
    const auto sameFile = [&file](const Version& version) { return version.path == file; };
    if (static_cast<std::size_t>(std::count_if(versions_.begin(), versions_.end(), sameFile)) >
        kKeptPerFile) {
        const auto oldest = std::find_if(versions_.begin(), versions_.end(), sameFile);
        // An image the budget let go was subtracted then; a second time would wrap the unsigned
        // total.
        if (oldest->bytes) held_ -= oldest->size;
        versions_.erase(oldest);
    }
    // the oldest images go first, whichever file they belong to, the newest last of all
    for (Version& version : versions_) {
        // An image larger than the whole budget is let go as well.
        if (held_ <= budget_) break;
        if (!version.bytes) continue;
        version.bytes.reset();
        held_ -= version.size;
    }
}

std::vector<SaveHistory::Version> SaveHistory::Of(const QString& path) const {
    const QString file = QFileInfo(path).absoluteFilePath();
    std::vector<Version> found;
    std::copy_if(versions_.rbegin(), versions_.rend(), std::back_inserter(found),
                 [&file](const Version& version) { return version.path == file; });
    return found;
}

}  // namespace tessaric
