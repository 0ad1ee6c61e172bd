#include "marshal/byte_splice.h"

#include <algorithm>
#include <cstring>

namespace tessaric {
namespace {

// How many bytes `a` and `b` have the same from their starts, and from their ends, within their
// first `size`: compared a page at a time while the pages are equal, since an edit of a big save
// changes a few bytes among millions.
constexpr std::size_t kPage = 4096;
std::size_t SameHead(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
    std::size_t same = 0;
    while (same + kPage <= size && std::memcmp(a + same, b + same, kPage) == 0) same += kPage;
    while (same < size && a[same] == b[same]) ++same;
    return same;
}
std::size_t SameTail(const std::uint8_t* aEnd, const std::uint8_t* bEnd, std::size_t size) {
    std::size_t same = 0;
    while (same + kPage <= size &&
           std::memcmp(aEnd - same - kPage, bEnd - same - kPage, kPage) == 0) {
        same += kPage;
    }
    while (same < size && aEnd[-1 - static_cast<std::ptrdiff_t>(same)] ==
                              bEnd[-1 - static_cast<std::ptrdiff_t>(same)]) {
        ++same;
    }
    return same;
}

// The splice without the bytes at its ends that it writes as they stand; false when it writes
// them all as they stand.
bool Trim(ByteView image, Splice& splice) {
    const std::uint8_t* const old = image.data() + splice.begin;
    const std::size_t oldSize = splice.end - splice.begin;
    SmallBytes& bytes = splice.bytes;
    const std::size_t shorter = std::min(oldSize, bytes.size());
    const std::size_t head = SameHead(old, bytes.data(), shorter);
    const std::size_t tail = SameTail(old + oldSize, bytes.data() + bytes.size(), shorter - head);
    if (head + tail == oldSize && oldSize == bytes.size()) return false;
    splice.begin += head;
    splice.end -= tail;
    bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(tail), bytes.end());
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head));
    return true;
}

}  // namespace

ChangedRange FindChangedRange(ByteView before, ByteView after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    const std::size_t head = SameHead(before.data(), after.data(), shorter);
    const std::size_t tail =
        SameTail(before.data() + before.size(), after.data() + after.size(), shorter - head);
    return {head, before.size() - head - tail, after.size() - head - tail};
}

std::vector<Splice> OrderedSplices(ByteView image, std::vector<Splice> splices) {
    const auto byPlace = [](const Splice& a, const Splice& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
    };
    // a field's splices mostly come in the order of their places already
    if (!std::is_sorted(splices.begin(), splices.end(), byPlace)) {
        std::stable_sort(splices.begin(), splices.end(), byPlace);
    }
    // from the last one back: a value named twice (two variables linking one array) is written
    // once
    Offset kept = image.size();  // where the last splice kept begins
    std::vector<bool> keep(splices.size());
    for (std::size_t n = splices.size(); n-- > 0;) {
        Splice& splice = splices[n];
        if (splice.end > kept || splice.begin > splice.end) continue;
        kept = splice.begin;
        keep[n] = Trim(image, splice);
    }
    std::size_t next = 0;
    for (std::size_t n = 0; n < splices.size(); ++n) {
        if (!keep[n]) continue;
        if (next != n) splices[next] = std::move(splices[n]);
        ++next;
    }
    splices.resize(next);
    return splices;
}

ChangedRange RangeOf(std::span<const Splice> ordered) {
    if (ordered.empty()) return {};
    std::int64_t delta = 0;
    for (const Splice& splice : ordered) {
        delta += static_cast<std::int64_t>(splice.bytes.size()) -
                 static_cast<std::int64_t>(splice.end - splice.begin);
    }
    const Offset at = ordered.front().begin;
    const std::size_t removed = ordered.back().end - at;
    return {at, removed, static_cast<std::size_t>(static_cast<std::int64_t>(removed) + delta)};
}

ChangedRange Combined(const ChangedRange& first, const ChangedRange& second) {
    if (first.Empty()) return second;
    if (second.Empty()) return first;
    const Offset at = std::min(first.at, second.at);
    // where the two end in the bytes between them, and from there back and on
    const Offset between = std::max(first.at + first.added, second.at + second.removed);
    const Offset before = between + first.removed - first.added;
    const Offset after = between + second.added - second.removed;
    return {at, before - at, after - at};
}

std::vector<Splice> ApplyOrderedSplices(SaveImage& image, std::vector<Splice> ordered) {
    // The bytes between two splices (and behind the last) move by the growth of the splices in
    // front of them. Those that move towards the front are moved first, front to back, then
    // those that move towards the end, back to front: none is written over before it moved.
    struct Run {
        Offset from;
        std::size_t size;
        std::int64_t shift;
    };
    std::vector<Run> runs;
    std::vector<Splice> takeBack;
    takeBack.reserve(ordered.size());
    std::int64_t shift = 0;
    for (std::size_t n = 0; n < ordered.size(); ++n) {
        Splice& splice = ordered[n];
        const auto at = static_cast<Offset>(static_cast<std::int64_t>(splice.begin) + shift);
        takeBack.push_back({at, at + splice.bytes.size(),
                            ByteView(image).subspan(splice.begin, splice.end - splice.begin)});
        shift += static_cast<std::int64_t>(splice.bytes.size()) -
                 static_cast<std::int64_t>(splice.end - splice.begin);
        const Offset next = n + 1 < ordered.size() ? ordered[n + 1].begin : image.size();
        if (shift != 0 && next > splice.end) runs.push_back({splice.end, next - splice.end, shift});
    }
    const std::size_t size = image.size();
    if (shift > 0) image.resize(size + static_cast<std::size_t>(shift));
    const auto move = [&image](const Run& run) {
        std::memmove(image.data() + static_cast<std::int64_t>(run.from) + run.shift,
                     image.data() + run.from, run.size);
    };
    for (const Run& run : runs) {
        if (run.shift < 0) move(run);
    }
    for (std::size_t n = runs.size(); n-- > 0;) {
        if (runs[n].shift > 0) move(runs[n]);
    }
    for (std::size_t n = 0; n < ordered.size(); ++n) {
        const SmallBytes& bytes = ordered[n].bytes;
        std::copy(bytes.begin(), bytes.end(),
                  image.begin() + static_cast<std::ptrdiff_t>(takeBack[n].begin));
    }
    if (shift < 0) image.resize(size - static_cast<std::size_t>(-shift));
    return takeBack;
}

std::vector<Splice> ApplySplices(SaveImage& image, std::vector<Splice> splices) {
    return ApplyOrderedSplices(image, OrderedSplices(image, std::move(splices)));
}

}  // namespace tessaric
