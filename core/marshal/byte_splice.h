#pragma once
// Replacing runs of the save's bytes named by their offsets, several at once, and finding the
// run an edit replaced.

#include <vector>

#include "marshal/save_image.h"

namespace tessaric {

// The bytes [begin, end) of the save and what takes their place.
struct Splice {
    Offset begin = 0;
    Offset end = 0;
    Bytes bytes;
};

// Where two images differ: the bytes [at, at + removed) of the one before became the bytes
// [at, at + added) of the one after; the bytes in front of them and behind them are the same.
struct ChangedRange {
    Offset at = 0;
    std::size_t removed = 0;
    std::size_t added = 0;

    bool Empty() const { return removed == 0 && added == 0; }
};
ChangedRange FindChangedRange(ByteView before, ByteView after);

// Applies the splices, the last one first, so the offsets of each hold. Of splices that overlap
// (the same value reached twice) only the one that begins last is applied.
void ApplySplices(SaveImage& image, std::vector<Splice> splices);

}  // namespace tessaric
