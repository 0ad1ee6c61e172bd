#include "marshal/save_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace tessaric {
namespace {

// Long haystacks, where the needle's rarest byte is looked for first: where that byte is
// seldom, where it is everywhere (one in four bytes), and where it is everywhere for a stretch,
// as in a run of integers, then seldom: the answer is a plain search's.
TEST(OffsetOf, AgreesWithAPlainSearch) {
    std::mt19937 random(7);
    const Bytes sparse = {0x00, 0x06, 'i', 0x03, 0x40};
    const Bytes dense = {0x00, 0x06, 'i', 0xE2};
    const std::size_t size = 200'000;
    for (const std::size_t denseUpTo : {std::size_t{0}, size, std::size_t{70'000}}) {
        Bytes haystack(size);
        for (std::size_t i = 0; i < size; ++i) {
            const Bytes& alphabet = i < denseUpTo ? dense : sparse;
            haystack[i] = alphabet[std::uniform_int_distribution<std::size_t>(
                0, alphabet.size() - 1)(random)];
        }
        const Bytes form = {'i', 0x03, 0x40, 0xE2, 0x01};
        for (const std::size_t at : {std::size_t{0}, std::size_t{9'000}, std::size_t{80'000},
                                     std::size_t{150'000}, size - form.size()}) {
            Bytes placed = haystack;
            std::copy(form.begin(), form.end(), placed.begin() + static_cast<std::ptrdiff_t>(at));
            const Bytes needles[] = {form,
                                     {0xE2, 0x01},
                                     {'i', 0xE2},
                                     {0xE2},
                                     {0x06, 0xE2, 0x00, 0xE2},
                                     {0x01, 0x02, 0xE2}};
            for (const Bytes& needle : needles) {
                const auto plain =
                    std::search(placed.begin(), placed.end(), needle.begin(), needle.end());
                const std::size_t expected = plain == placed.end()
                                                 ? SIZE_MAX
                                                 : static_cast<std::size_t>(plain - placed.begin());
                EXPECT_EQ(OffsetOf(placed, needle), expected)
                    << "needle of " << needle.size() << " bytes, form at " << at << ", dense up to "
                    << denseUpTo;
            }
        }
    }
}

}  // namespace
}  // namespace tessaric
