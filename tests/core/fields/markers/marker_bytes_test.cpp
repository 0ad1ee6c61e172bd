#include "fields/markers/marker_bytes.h"

#include <gtest/gtest.h>

namespace tessaric {
namespace {

const Bytes kBytes = {0x10, 0x69, 0x01, 0x69, 0x01, 0x01, 0x20};

TEST(FindBytes, FirstOccurrenceOrMinusOne) {
    EXPECT_EQ(FindBytes(kBytes, Bytes{0x69, 0x01}), 2);
    EXPECT_EQ(FindBytes(kBytes, Bytes{0x69, 0x01}, 3), 4);
    EXPECT_EQ(FindBytes(kBytes, Bytes{0x01, 0x20}), 6);
    EXPECT_EQ(FindBytes(kBytes, Bytes{0x20, 0x00}), -1);
    EXPECT_EQ(FindBytes(kBytes, Bytes{}), -1);
    EXPECT_EQ(FindBytes(Bytes{}, Bytes{0x01}), -1);
    EXPECT_EQ(FindBytes(kBytes, Bytes{0x10}, 8), -1);
}

TEST(Slices, MiddleAndRightCutAtTheEnds) {
    EXPECT_EQ(MiddleBytes(kBytes, 2, 2), (Bytes{0x69, 0x01}));
    EXPECT_EQ(MiddleBytes(kBytes, 6, 10), (Bytes{0x01, 0x20}));
    EXPECT_EQ(MiddleBytes(kBytes, 8, 1), Bytes{});
    EXPECT_EQ(MiddleBytes(kBytes, 1, 0), Bytes{});
    EXPECT_EQ(MiddleBytes(kBytes, -1, 3), (Bytes{0x10}));  // only the bytes that exist
    EXPECT_EQ(RightBytes(kBytes, 2), (Bytes{0x01, 0x20}));
    EXPECT_EQ(RightBytes(kBytes, 99), kBytes);
    EXPECT_EQ(RightBytes(kBytes, 0), Bytes{});
}

TEST(ReplaceBytes, GrowsShrinksAndMovesTheRest) {
    EXPECT_EQ(ReplaceBytes(kBytes, 2, 2, Bytes{0xAA, 0xBB, 0xCC, 0xDD}),
              (Bytes{0x10, 0xAA, 0xBB, 0xCC, 0xDD, 0x69, 0x01, 0x01, 0x20}));
    EXPECT_EQ(ReplaceBytes(kBytes, 2, 4, Bytes{0xAA}), (Bytes{0x10, 0xAA, 0x01, 0x20}));
    EXPECT_EQ(ReplaceBytes(kBytes, 1, 7, Bytes{}), Bytes{});
    // a run that reaches past the end is cut there
    EXPECT_EQ(ReplaceBytes(kBytes, 6, 10, Bytes{0xAA}),
              (Bytes{0x10, 0x69, 0x01, 0x69, 0x01, 0xAA}));
    EXPECT_EQ(ReplaceBytes(kBytes, 8, 0, Bytes{0xAA}).back(), 0xAA);
}

TEST(ByteAt, ZeroOutsideTheArray) {
    EXPECT_EQ(ByteAt(kBytes, 1), 0x10);
    EXPECT_EQ(ByteAt(kBytes, 7), 0x20);
    EXPECT_EQ(ByteAt(kBytes, 8), 0);  // just past the end reads like a zero byte
    EXPECT_EQ(ByteAt(kBytes, 0), 0);
    EXPECT_EQ(ByteAt(kBytes, -4), 0);
}

TEST(FindNthHex, CountsOverlappingOccurrences) {
    struct Case {
        Bytes bytes;
        std::string pattern;
        int n;
        int expected;
    };
    const Case cases[] = {
        {{0x69, 0x01}, "6901", 1, 1},
        {{0x69, 0x01}, "6901", 2, -1},
        {{0x00, 0x00, 0x69, 0x01}, "6901", 2, -1},
        {{0x69, 0x01, 0x07, 0x69, 0x01}, "6901", 2, 4},
        {{0x07, 0x08}, "6901", 1, -1},
        {{0x3B, 0x3B, 0x3B}, "3B", 3, 3},
        {{0xAA, 0xAA, 0xAA}, "AAAA", 2, 2},  // overlapping
        {{0xAA, 0xAA, 0xAA}, "AAAA", 3, -1},
        {{0x5B, 0x00, 0x5B}, "5B00", 2, 3},  // the zero pair is dropped from the pattern
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindNthHex(c.bytes, c.pattern, c.n), c.expected) << c.pattern << " n=" << c.n;
    }
}

}  // namespace
}  // namespace tessaric
