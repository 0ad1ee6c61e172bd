#include "fields/markers/byte_texts.h"

#include <gtest/gtest.h>

namespace tessaric {
namespace {

TEST(DecimalByteText, ToBytes) {
    EXPECT_EQ(DecimalTextToBytes("105,1,214"), (Bytes{0x69, 0x01, 0xD6}));
    EXPECT_EQ(DecimalTextToBytes("0"), (Bytes{0x00}));
    EXPECT_EQ(DecimalTextToBytes(""), Bytes{});
    EXPECT_EQ(JoinDecimalText({"", "3", "", "105,6"}), "3,105,6");
}

TEST(HexByteText, BothWays) {
    EXPECT_EQ(BytesToHexText(Bytes{0x69, 0x01}), "6901");
    EXPECT_EQ(BytesToHexText(Bytes{0x0A}), "0A");
    EXPECT_EQ(BytesToHexText(Bytes{}), "");
    EXPECT_EQ(HexTextToBytes("6901"), (Bytes{0x69, 0x01}));
    EXPECT_EQ(HexTextToBytes("5b0d"), (Bytes{0x5B, 0x0D}));
    EXPECT_EQ(HexTextToBytes("5B00"), (Bytes{0x5B}));  // zero pairs are dropped
    EXPECT_EQ(HexTextToBytes("00"), Bytes{});
    EXPECT_EQ(HexTextToBytes("E5889800"), (Bytes{0xE5, 0x88, 0x98}));
    EXPECT_EQ(HexTextToBytes("A"), (Bytes{0x0A}));  // a lone last digit is a pair of its own
}

TEST(HexNumbers, FormatAndParse) {
    EXPECT_EQ(HexText(999999), "F423F");
    EXPECT_EQ(HexText(0), "0");
    EXPECT_EQ(HexText(0xFFFFFFFFu), "FFFFFFFF");
    EXPECT_EQ(("000000" + HexText(999999)).substr(("000000" + HexText(999999)).size() - 6),
              "0F423F");
    EXPECT_EQ(HexTextToInteger("0F423F"), 999999);
    EXPECT_EQ(HexTextToInteger("0x1A"), 26);
    EXPECT_EQ(HexTextToInteger("ff"), 255);
    EXPECT_EQ(HexTextToInteger(""), 0);
    EXPECT_EQ(HexTextToInteger("0x"), 0);
    EXPECT_EQ(HexTextToInteger("12G"), 0);
    EXPECT_EQ(HexTextToInteger("FFFFFFFF"), -1);
}

}  // namespace
}  // namespace tessaric
