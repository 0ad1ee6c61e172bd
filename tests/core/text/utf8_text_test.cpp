// Raw bytes read as UTF-8: which bytes are UTF-8 is ICU's word (U8_NEXT, which takes no overlong
// form, no surrogate and nothing past U+10FFFF), and what is not is replaced or escaped a byte at
// a time.

#include "text/utf8_text.h"

#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <string>

namespace tessaric {
namespace {

bool IcuReadsAsUtf8(ByteView bytes) {
    const auto length = static_cast<std::int32_t>(bytes.size());
    std::int32_t at = 0;
    while (at < length) {
        UChar32 code = 0;
        U8_NEXT(bytes.data(), at, length, code);
        if (code < 0) return false;
    }
    return true;
}

// Every text of one to three bytes, and every lead and second byte of four with the third and
// fourth taken from the bytes where the ranges of UTF-8 change.
TEST(Utf8Text, WhatIsUtf8IsWhatIcuReadsAsUtf8) {
    std::array<std::uint8_t, 4> bytes{};
    const auto agree = [&](std::size_t length) {
        const ByteView text(bytes.data(), length);
        if (IsUtf8(text) == IcuReadsAsUtf8(text)) return true;
        ADD_FAILURE() << "bytes " << std::hex << int{bytes[0]} << ' ' << int{bytes[1]} << ' '
                      << int{bytes[2]} << ' ' << int{bytes[3]} << " length " << length;
        return false;
    };
    for (int first = 0; first < 256; ++first) {
        bytes[0] = static_cast<std::uint8_t>(first);
        if (!agree(1)) return;
        for (int second = 0; second < 256; ++second) {
            bytes[1] = static_cast<std::uint8_t>(second);
            if (!agree(2)) return;
            for (int third = 0; third < 256; ++third) {
                bytes[2] = static_cast<std::uint8_t>(third);
                if (!agree(3)) return;
            }
        }
    }
    constexpr std::uint8_t kEdges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                       0xA0, 0xBF, 0xC0, 0xC2, 0xF4, 0xFF};
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            for (const std::uint8_t third : kEdges) {
                for (const std::uint8_t fourth : kEdges) {
                    bytes = {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second),
                             third, fourth};
                    if (!agree(4)) return;
                }
            }
        }
    }
}

TEST(Utf8Text, BytesNotUtf8AreReplacedOrEscapedOneByOne) {
    struct Case {
        const char* label;
        std::string bytes;
        std::string replaced;
        std::string escaped;
    };
    const Case cases[] = {
        {"ASCII and Chinese",
         "ab\xE5\x90\x8D"
         "1",
         "ab\xE5\x90\x8D"
         "1",
         "ab\xE5\x90\x8D"
         "1"},
        {"a sequence cut short", "\xE5\x90z", "\xEF\xBF\xBD\xEF\xBF\xBDz", "\\xE5\\x90z"},
        {"an overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\\xC0\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
         "\\xF4\\x90\\x80\\x80"},
        {"the last character", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        EXPECT_EQ(ReplacedText(AsBytes(test.bytes)), test.replaced);
        EXPECT_EQ(EscapedText(AsBytes(test.bytes)), test.escaped);
    }
    // a cut counts characters, an escaped byte one
    bool cut = false;
    EXPECT_EQ(EscapedText(AsBytes("\xFF\xE5\x90\x8D"
                                  "ab"),
                          2, &cut),
              "\\xFF\xE5\x90\x8D");
    EXPECT_TRUE(cut);
    EXPECT_EQ(ReplacedText(AsBytes("\xE5\x90\x8D\xE5\x90\x8D"), 1), "\xE5\x90\x8D");
}

}  // namespace
}  // namespace tessaric
