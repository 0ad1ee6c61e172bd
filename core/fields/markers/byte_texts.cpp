/*
 * Turns bytes into decimal or hexadecimal text and back, with no error reported: bad input becomes
 * zeros or is dropped. Both hexadecimal readers share HexDigitValue but treat its -1 differently,
 * one counting it as a 0 digit, the other giving up on the whole text. Bytes written by
 * BytesToHexText and read by HexTextToBytes come back without their zeros.
 */
#include "fields/markers/byte_texts.h"

#include <charconv>

namespace tessaric {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

Bytes DecimalTextToBytes(std::string_view text) {
    Bytes bytes;
    if (text.empty()) return bytes;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view element = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        unsigned value = 0;
        // Stops at the first character that is no digit, so "12x" gives 12; value stays 0 when
        // nothing parses or the number overflows.
        std::from_chars(element.data(), element.data() + element.size(), value);
        bytes.push_back(static_cast<std::uint8_t>(value));
        // Tested after the push, so a closing comma adds an element: "5," gives 05 00.
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return bytes;
}

std::string JoinDecimalText(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces) {
        if (piece.empty()) continue;
        if (!text.empty()) text += ',';
        text += piece;
    }
    return text;
}

std::string BytesToHexText(ByteView bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text += kHexDigits[b >> 4];
        text += kHexDigits[b & 0x0F];
    }
    return text;
}

Bytes HexTextToBytes(std::string_view text) {
    Bytes bytes;
    bytes.reserve(text.size() / 2 + 1);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        // An odd last digit is a byte by itself: "691" gives 69 01.
        for (std::size_t j = i; j < std::min(i + 2, text.size()); ++j) {
            value = value * 16 + std::max(HexDigitValue(text[j]), 0);
        }
        if (value != 0) bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

std::string HexText(std::uint32_t value) {
    if (value == 0) return "0";
    std::string digits;
    while (value != 0) {
        // The lowest digit comes off first, so each goes in front: 26 gives "A", then "1A".
        digits.insert(digits.begin(), kHexDigits[value & 0x0F]);
        value >>= 4;
    }
    return digits;
}

std::int32_t HexTextToInteger(std::string_view text) {
    if (text.substr(0, 2) == "0x") text.remove_prefix(2);
    if (text.empty()) return 0;
    std::uint32_t value = 0;
    for (const char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0) return 0;
        // Past eight digits the highest are shifted out; "FFFFFFFF" ends as -1.
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace tessaric
