/*
 * Has Ruby dump a list of integers, then walks the dumps byte by byte, decoding each integer and
 * encoding it again. Both directions are held to Ruby's bytes, so a matching mistake in reader and
 * writer can't pass unnoticed.
 */
#include "marshal/marshal_fixnum.h"

#include <gtest/gtest.h>

#include "fields/markers/marker_bytes.h"
#include "marshal/marshal_format.h"
#include "support/ruby_save.h"

namespace tessaric {
namespace {

// Every form Ruby writes, taken from Ruby's own dumps: read back as the value, and written as
// the very bytes Ruby wrote.
TEST(MarshalInteger, TheFormsOfRubysOwnDumps) {
    // Neighbours on both sides of a change in length: 122 fits one byte and 123 takes two, 255
    // takes two and 256 three, -256 two and -257 three.
    const std::vector<std::int32_t> values = {0,
                                              1,
                                              122,
                                              123,
                                              -1,
                                              -123,
                                              -124,
                                              255,
                                              256,
                                              65535,
                                              65536,
                                              -256,
                                              -257,
                                              -65537,
                                              kMarshalIntegerMax,
                                              kMarshalIntegerMin};
    std::string expression = "[";
    for (const std::int32_t value : values) expression += std::to_string(value) + ", ";
    const Bytes dumps = test::BuildSave(expression + "]");

    // Positions count from 1. Each value is a dump of its own, with two version bytes and the type
    // byte before the integer, hence the steps of 2 and 3.
    int position = 1;
    for (const std::int32_t value : values) {
        SCOPED_TRACE(value);
        ASSERT_EQ(ByteAt(dumps, position + 2), marshal::kFixnum);
        const auto read = MarshalIntegerAt(dumps, position + 3);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->value, value);
        const SmallBytes written = MarshalIntegerBytes(value);
        EXPECT_EQ(static_cast<int>(written.size()), read->length);
        EXPECT_EQ(written, MiddleBytes(dumps, position + 3, read->length));
        position += 3 + read->length;
    }
    // One past the last byte, so the lengths read add up to the whole save with nothing left over.
    EXPECT_EQ(position, static_cast<int>(dumps.size()) + 1);
    // The 0x02 announces two bytes, but only one follows.
    EXPECT_EQ(MarshalIntegerAt(Bytes{0x02, 0x01}, 1), std::nullopt);  // ends inside
}

}  // namespace
}  // namespace tessaric
