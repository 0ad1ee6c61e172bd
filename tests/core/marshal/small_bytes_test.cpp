#include "marshal/small_bytes.h"

#include <gtest/gtest.h>

#include <numeric>
#include <utility>

namespace tessaric {
namespace {

Bytes Counting(std::size_t size, std::uint8_t first) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// Held inline and on the heap alike, the bytes are those a vector holds after the same steps:
// across the inline size and back, copied and moved either way.
TEST(SmallBytes, HoldsWhatAVectorHoldsInlineAndOnTheHeap) {
    for (const std::size_t start : {std::size_t{0}, std::size_t{5}, SmallBytes::kInline,
                                    SmallBytes::kInline + 1, std::size_t{100}}) {
        SCOPED_TRACE(start);
        Bytes expected = Counting(start, 1);
        SmallBytes bytes = expected;
        const auto same = [&] { return Bytes(bytes.begin(), bytes.end()) == expected; };
        ASSERT_TRUE(same());

        for (std::uint8_t b = 0; b < 20; ++b) {
            bytes.push_back(b);
            expected.push_back(b);
        }
        const Bytes more = Counting(30, 200);
        bytes.append(more);
        expected.insert(expected.end(), more.begin(), more.end());
        ASSERT_TRUE(same());

        bytes.erase(bytes.begin() + 3, bytes.begin() + 40);
        expected.erase(expected.begin() + 3, expected.begin() + 40);
        ASSERT_TRUE(same());

        const SmallBytes copy = bytes;
        SmallBytes moved = std::move(bytes);
        EXPECT_TRUE(bytes.empty());  // NOLINT(bugprone-use-after-move): a move leaves it empty
        bytes = copy;
        EXPECT_TRUE(same());
        EXPECT_EQ(moved, copy);
        moved = SmallBytes{7, 8};
        EXPECT_EQ(Bytes(moved.begin(), moved.end()), (Bytes{7, 8}));
        bytes = std::move(moved);
        EXPECT_EQ(bytes, (SmallBytes{7, 8}));
    }
}

}  // namespace
}  // namespace tessaric
