#include "save/byte_splice.h"

#include <algorithm>

namespace tessaric {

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
