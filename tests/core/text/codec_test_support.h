#pragma once
// Small helpers for the codec tests: hex notation for bytes, and a strict ICU conversion of
// UTF-8 literals into code-page bytes for inputs that are easier to read as Chinese.

#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "marshal/save_image.h"

namespace tessaric::testing {

// "E5 88 98" (spaces optional) as bytes.
inline Bytes Hex(std::string_view digits) {
    auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return c - 'A' + 10;
    };
    Bytes bytes;
    std::string_view::size_type i = 0;
    while (i < digits.size()) {
        if (digits[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(value(digits[i]) * 16 + value(digits[i + 1])));
        i += 2;
    }
    return bytes;
}

inline std::string HexText(std::string_view digits) {
    const Bytes bytes = Hex(digits);
    return std::string(bytes.begin(), bytes.end());
}

inline Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string TextOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Bytes as "E5 88 98", for readable failure messages.
inline std::string Spaced(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (!out.empty()) out += ' ';
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}
inline std::string Spaced(const Bytes& bytes) { return Spaced(TextOf(bytes)); }

// A UTF-8 literal in a code page ("windows-936-2000", "windows-950-2000"); the test fails when
// a character has no form there.
inline std::string InCodePage(std::u8string_view utf8, const char* codePage) {
    UErrorCode status = U_ZERO_ERROR;
    UChar units[256];
    int32_t unitCount = 0;
    u_strFromUTF8(units, 256, &unitCount, reinterpret_cast<const char*>(utf8.data()),
                  static_cast<int32_t>(utf8.size()), &status);
    UConverter* converter = ucnv_open(codePage, &status);
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    char out[512];
    const int32_t length = ucnv_fromUChars(converter, out, sizeof out, units, unitCount, &status);
    ucnv_close(converter);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return U_SUCCESS(status) ? std::string(out, static_cast<std::size_t>(length)) : std::string();
}
inline std::string Gbk(std::u8string_view utf8) { return InCodePage(utf8, "windows-936-2000"); }
inline std::string Big5(std::u8string_view utf8) { return InCodePage(utf8, "windows-950-2000"); }

}  // namespace tessaric::testing
