#pragma once
// Replacing runs of the save's bytes named by their offsets, several at once and in place, and
// taking them back.

#include <span>
#include <vector>

#include "marshal/save_image.h"
#include "marshal/small_bytes.h"

namespace tessaric {

// The bytes [begin, end) of the save and what takes their place.
struct Splice {
    Offset begin = 0;
    Offset end = 0;
    SmallBytes bytes;

    bool operator==(const Splice&) const = default;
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

// The splices as ApplySplices makes them, in the order of their places: of splices that overlap
// (the same value reached twice) only the one that begins last is kept; splices at one place keep
// their order; each is cut to the bytes it changes (a type byte written as it stands is left
// out), and one that changes none is dropped.
std::vector<Splice> OrderedSplices(ByteView image, std::vector<Splice> splices);

// The range that ordered splices (OrderedSplices) change, from the first one's begin to the last
// one's end: empty for none.
ChangedRange RangeOf(std::span<const Splice> ordered);

// The range two changes make one after the other, `second` on the bytes `first` left.
ChangedRange Combined(const ChangedRange& first, const ChangedRange& second);

// Applies ordered splices in place, each byte that stays moved at most once (splices that keep
// the length move none). Returns the splices that take them back: ordered, on the edited image.
std::vector<Splice> ApplyOrderedSplices(SaveImage& image, std::vector<Splice> ordered);

// Orders the splices (OrderedSplices) and applies them in place; returns the splices that take
// them back.
std::vector<Splice> ApplySplices(SaveImage& image, std::vector<Splice> splices);

}  // namespace tessaric
