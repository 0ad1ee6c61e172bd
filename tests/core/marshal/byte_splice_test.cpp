/*
 * Runs tables of splices, each a begin, an end and the bytes to put there, over a ten-byte image
 * and compares the result with bytes written out by hand. The splices are first ordered against
 * the unedited image, which gives the changed range, then applied to a copy. What applying returns
 * is applied in turn, so undo and redo are checked along with the edit. A second test chains two
 * edits and checks the single range that stands for both.
 */
#include "marshal/byte_splice.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessaric {
namespace {

// Whether the bytes outside `range` are those of `before`: in front of it at the same offsets,
// behind it at the offsets the range's growth moves them to.
bool SameOutside(const Bytes& before, const Bytes& after, const ChangedRange& range) {
    const auto head = static_cast<std::ptrdiff_t>(range.at);
    // The sizes are compared first because && stops there: once they agree, the tail of `after` is
    // as long as that of `before`, and the last std::equal can't run past its end.
    return before.size() - range.removed == after.size() - range.added &&
           std::equal(before.begin(), before.begin() + head, after.begin()) &&
           std::equal(before.begin() + head + static_cast<std::ptrdiff_t>(range.removed),
                      before.end(),
                      after.begin() + head + static_cast<std::ptrdiff_t>(range.added));
}

// Splices made in place, each case's result, and the splices given back that take them back.
TEST(ApplySplices, MakesEveryShapeOfEditInPlaceAndGivesBackItsUndo) {
    const Bytes image = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        const char* name;
        std::vector<Splice> splices;
        Bytes expected;
        std::size_t kept;  // the splices that change a byte
    };
    const Case cases[] = {
        {"the same length, nothing moves",
         {{1, 2, {0xA1}}, {7, 9, {0xA7, 0xA8}}},
         {0, 0xA1, 2, 3, 4, 5, 6, 0xA7, 0xA8, 9},
         2},
        {"growth, given out of order",
         {{8, 8, {0xB8}}, {2, 3, {0xB2, 0xB2}}},
         {0, 1, 0xB2, 0xB2, 3, 4, 5, 6, 7, 0xB8, 8, 9},
         2},
        {"shrinking", {{1, 3, {}}, {5, 8, {0xC5}}}, {0, 3, 4, 0xC5, 8, 9}, 2},
        {"growth, then shrinking behind it",
         {{1, 1, {0xD0, 0xD1, 0xD2}}, {4, 8, {}}},
         {0, 0xD0, 0xD1, 0xD2, 1, 2, 3, 8, 9},
         2},
        {"shrinking, then growth behind it",
         {{0, 3, {}}, {6, 6, {0xE0, 0xE1, 0xE2, 0xE3}}},
         {3, 4, 5, 0xE0, 0xE1, 0xE2, 0xE3, 6, 7, 8, 9},
         2},
        {"adds at one place keep their order, in front of a replacement there",
         {{4, 4, {0xF1}}, {4, 5, {0xF3}}, {4, 4, {0xF2}}},
         {0, 1, 2, 3, 0xF1, 0xF2, 0xF3, 5, 6, 7, 8, 9},
         3},
        {"of two overlapping, the one that begins last",
         {{2, 6, {0x11}}, {4, 5, {0x44}}},
         {0, 1, 2, 3, 0x44, 5, 6, 7, 8, 9},
         1},
        {"bytes written as they stand are no change",
         {{3, 6, {3, 0x55, 5}}, {8, 9, {8}}},
         {0, 1, 2, 3, 0x55, 5, 6, 7, 8, 9},
         1},
        {"the whole image", {{0, 10, {0x77}}}, {0x77}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Offsets in a case refer to the untouched image, so the ordering and the range are taken
        // before `edited` changes.
        const std::vector<Splice> ordered = OrderedSplices(image, c.splices);
        EXPECT_EQ(ordered.size(), c.kept);
        const ChangedRange range = RangeOf(ordered);
        Bytes edited = image;
        std::vector<Splice> takeBack = ApplySplices(edited, c.splices);
        EXPECT_EQ(edited, c.expected);
        EXPECT_TRUE(SameOutside(image, edited, range));
        EXPECT_EQ(takeBack.size(), c.kept);

        // The undo goes in without another ordering, so ApplySplices has to return it already in
        // order, with offsets that fit the edited bytes. Its own return value is the redo used
        // next.
        std::vector<Splice> again = ApplyOrderedSplices(edited, std::move(takeBack));
        EXPECT_EQ(edited, image);
        ApplyOrderedSplices(edited, std::move(again));
        EXPECT_EQ(edited, c.expected);
    }
}

// Two edits one after the other: the range they make together holds every byte either changed.
TEST(Combined, TwoEditsMakeOneRange) {
    const Bytes image = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // These offsets count in the bytes the first edit leaves, where one byte at 3 has become
    // three: {9, 10} removes the 7, which stood at 7 in the image, and {3, 5} removes 0x33 and
    // 0x34.
    const std::vector<std::vector<Splice>> seconds = {
        {{0, 1, {0xA0}}}, {{9, 10, {}}}, {{2, 2, {0xB0, 0xB1}}}, {{3, 5, {}}}, {{5, 6, {0xC0}}}};
    for (const std::vector<Splice>& second : seconds) {
        Bytes edited = image;
        const std::vector<Splice> first = OrderedSplices(edited, {{3, 4, {0x33, 0x34, 0x35}}});
        const ChangedRange firstRange = RangeOf(first);
        ApplyOrderedSplices(edited, first);
        const std::vector<Splice> next = OrderedSplices(edited, second);
        const ChangedRange both = Combined(firstRange, RangeOf(next));
        ApplyOrderedSplices(edited, next);
        EXPECT_TRUE(SameOutside(image, edited, both));
    }
}

}  // namespace
}  // namespace tessaric
