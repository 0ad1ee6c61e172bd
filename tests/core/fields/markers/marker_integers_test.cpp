#include "fields/markers/marker_integers.h"

#include <gtest/gtest.h>

#include "fields/markers/byte_texts.h"

namespace tessaric {
namespace {

// A count byte holds its value plus 5, so 0x0A gives 10 - 5 = 5. The byte 0x00 is an exception and
// gives 0, not -5.
TEST(CountAt, OneByteCounts) {
    EXPECT_EQ(CountAt(Bytes{0x0A}, 1), 5);
    EXPECT_EQ(CountAt(Bytes{0x00}, 1), 0);
    EXPECT_EQ(CountAt(Bytes{0x01}, 1), -4);  // the multi-byte form is not understood
    EXPECT_EQ(CountAt(Bytes{0x05}, 1), 0);
    EXPECT_EQ(CountAt(Bytes{}, 1), 0);
}

TEST(FixnumAt, TheFormsItKnows) {
    EXPECT_EQ(FixnumAt(Bytes{0x03, 0x3F, 0x42, 0x0F}, 1), 999999);
    EXPECT_EQ(FixnumAt(Bytes{0x02, 0x10, 0x27}, 1), 10000);
    EXPECT_EQ(FixnumAt(Bytes{0x00}, 1), 0);
    EXPECT_EQ(FixnumAt(Bytes{0x69}, 1), std::nullopt);
    EXPECT_EQ(FixnumAt(Bytes{0x01, 0x80}, 1), std::nullopt);
    EXPECT_EQ(FixnumAt(Bytes{0x03, 0x3F, 0x42}, 1), std::nullopt);  // ends inside the integer
}

TEST(NonNegativeIntegerAt, EveryFormRubyWrites) {
    struct Case {
        Bytes bytes;
        std::optional<std::int64_t> value;
        // Includes the lead byte: 01 7B has length 2. The 0 of a refused input is not compared.
        int length;
    };
    const Case cases[] = {
        {{0x00}, 0, 1},
        {{0x05}, 0, 1},
        {{0x69}, 100, 1},
        {{0x7F}, 122, 1},
        {{0x01, 0x7B}, 123, 2},
        {{0x02, 0xF4, 0x01}, 500, 3},
        {{0x03, 0x3F, 0x42, 0x0F}, 999999, 4},
        {{0x04, 0xFF, 0xFF, 0xFF, 0x3F}, 0x3FFFFFFF, 5},
        {{0xFA}, std::nullopt, 0},        // -1
        {{0xFF, 0x01}, std::nullopt, 0},  // -255
        {{0x02, 0x01}, std::nullopt, 0},  // ends inside the integer
        {{}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto stored = NonNegativeIntegerAt(c.bytes, 1);
        ASSERT_EQ(stored.has_value(), c.value.has_value()) << BytesToHexText(c.bytes);
        if (stored) {
            EXPECT_EQ(stored->value, *c.value) << BytesToHexText(c.bytes);
            EXPECT_EQ(stored->length, c.length) << BytesToHexText(c.bytes);
        }
    }
}

TEST(Writers, ByteForms) {
    EXPECT_EQ(CountByte(0), "5");
    EXPECT_EQ(CountByte(7), "12");
    EXPECT_EQ(Fixnum16Element(300), "105,2,44,1");
    // Fixnum24 has a fixed width of three value bytes, low byte first: 0 is padded, and 0x1234567
    // keeps only its low 24 bits.
    EXPECT_EQ(DecimalTextToBytes(Fixnum24(999999)), (Bytes{0x03, 0x3F, 0x42, 0x0F}));
    EXPECT_EQ(DecimalTextToBytes(Fixnum24(0)), (Bytes{0x03, 0x00, 0x00, 0x00}));
    EXPECT_EQ(DecimalTextToBytes(Fixnum24(0x1234567)), (Bytes{0x03, 0x67, 0x45, 0x23}));
}

}  // namespace
}  // namespace tessaric
