#pragma once
// Replacing runs of the save's bytes named by their offsets, several at once.

#include <vector>

#include "save/save_image.h"

namespace tessaric {

// The bytes [begin, end) of the save and what takes their place.
struct Splice {
    Offset begin = 0;
    Offset end = 0;
    Bytes bytes;
};

// Applies the splices, the last one first, so the offsets of each hold. Of splices that overlap
// (the same value reached twice) only the one that begins last is applied.
void ApplySplices(SaveImage& image, std::vector<Splice> splices);

}  // namespace tessaric
