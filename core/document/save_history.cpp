#include "document/save_history.h"

#include <QFileInfo>
#include <algorithm>

namespace tessaric {
namespace {

std::size_t HeldBy(const Splice& wayBack) { return wayBack.bytes.size(); }

}  // namespace

std::shared_ptr<const Bytes> SaveHistory::Version::Build() const {
    if (!newest) return nullptr;
    // room for the largest of the versions on the way, so that no stretch put back moves the
    // whole save into a larger buffer
    std::size_t size = newest->size();
    std::size_t largest = size;
    for (const std::shared_ptr<const Splice>& stretch : wayBack) {
        size = size - (stretch->end - stretch->begin) + stretch->bytes.size();
        largest = std::max(largest, size);
    }
    auto bytes = std::make_shared<Bytes>();
    bytes->reserve(largest);
    bytes->assign(newest->begin(), newest->end());
    for (const std::shared_ptr<const Splice>& stretch : wayBack) ApplySplices(*bytes, {*stretch});
    return bytes;
}

Splice SaveHistory::WayBack(ByteView older, ByteView newer) {
    const ChangedRange changed = FindChangedRange(newer, older);
    return {changed.at, changed.at + changed.removed, older.subspan(changed.at, changed.added)};
}

void SaveHistory::LetGo(Kept& kept) {
    if (!kept.wayBack) return;
    held_ -= HeldBy(*kept.wayBack);
    kept.wayBack.reset();
}

void SaveHistory::Record(const QString& path, std::size_t size, Splice wayBack,
                         std::shared_ptr<const Bytes> written) {
    const QString file = QFileInfo(path).absoluteFilePath();
    // a stretch larger than the total is not held: the others stay
    const bool fits = HeldBy(wayBack) <= budget_;
    if (fits) held_ += HeldBy(wayBack);
    versions_.push_back({file, QDateTime::currentDateTime(), ++writes_[file], size,
                         fits ? std::make_shared<const Splice>(std::move(wayBack)) : nullptr});
    newest_[file] = std::move(written);
    const auto sameFile = [&file](const Kept& kept) { return kept.path == file; };
    if (static_cast<std::size_t>(std::count_if(versions_.begin(), versions_.end(), sameFile)) >
        kKeptPerFile) {
        const auto oldest = std::find_if(versions_.begin(), versions_.end(), sameFile);
        LetGo(*oldest);
        versions_.erase(oldest);
    }
    // The oldest stretches go first, whichever file they belong to, the newest last of all; a
    // file's older versions are built through its newer ones, which stay longer.
    for (Kept& kept : versions_) {
        if (held_ <= budget_) break;
        LetGo(kept);
    }
}

std::vector<SaveHistory::Version> SaveHistory::Of(const QString& path) const {
    const QString file = QFileInfo(path).absoluteFilePath();
    const auto newest = newest_.find(file);
    std::vector<Version> found;
    std::vector<std::shared_ptr<const Splice>> wayBack;
    std::for_each(versions_.rbegin(), versions_.rend(), [&](const Kept& kept) {
        if (kept.path != file) return;
        Version& version = found.emplace_back(
            Version{kept.path, kept.replaced, kept.write, kept.size, nullptr, {}});
        // a version let go cuts the way back to every older one
        if (!kept.wayBack || (!wayBack.empty() && wayBack.back() == nullptr)) {
            wayBack.push_back(nullptr);
            return;
        }
        wayBack.push_back(kept.wayBack);
        version.newest = newest->second;
        version.wayBack = wayBack;
    });
    return found;
}

}  // namespace tessaric
