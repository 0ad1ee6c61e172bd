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

}  // namespace

ChangedRange FindChangedRange(ByteView before, ByteView after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    const std::size_t head = SameHead(before.data(), after.data(), shorter);
    const std::size_t tail =
        SameTail(before.data() + before.size(), after.data() + after.size(), shorter - head);
    return {head, before.size() - head - tail, after.size() - head - tail};
}

void ApplySplices(SaveImage& image, std::vector<Splice> splices) {
    std::sort(splices.begin(), splices.end(),
              [](const Splice& a, const Splice& b) { return a.begin > b.begin; });
    Offset applied = image.size();  // where the last splice applied begins
    for (const Splice& splice : splices) {
        // a value named twice (two variables linking one array) is written once
        if (splice.end > applied || splice.begin > splice.end) continue;
        applied = splice.begin;
        const auto first = image.begin() + static_cast<std::ptrdiff_t>(splice.begin);
        const auto last = image.begin() + static_cast<std::ptrdiff_t>(splice.end);
        image.insert(image.erase(first, last), splice.bytes.begin(), splice.bytes.end());
    }
}

}  // namespace tessaric
