#include "document/save_history.h"

#include <QFileInfo>
#include <algorithm>

namespace tessaric {

void SaveHistory::Record(const QString& path, Bytes bytes) {
    const QString file = QFileInfo(path).absoluteFilePath();
    versions_.push_back({file, QDateTime::currentDateTime(), ++writes_[file],
                         std::make_shared<const Bytes>(std::move(bytes))});
    const auto sameFile = [&file](const Version& version) { return version.path == file; };
    if (static_cast<std::size_t>(std::count_if(versions_.begin(), versions_.end(), sameFile)) >
        kKeptPerFile) {
        versions_.erase(std::find_if(versions_.begin(), versions_.end(), sameFile));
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
