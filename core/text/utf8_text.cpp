#include "text/utf8_text.h"

#include <algorithm>

namespace tessaric {
namespace {

// The length of the UTF-8 sequence at `at`, or 0 when none begins there. The lead byte tells the
// length and the range of the second byte that keeps out overlong forms, surrogates and values
// past U+10FFFF; every byte after the second is 80..BF.
inline std::size_t Utf8SequenceAt(ByteView bytes, std::size_t at) {
    const std::uint8_t lead = bytes[at];
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (length > bytes.size() - at || bytes[at + 1] < low || bytes[at + 1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((bytes[at + i] & 0xC0) != 0x80) return 0;
    }
    return length;
}

}  // namespace

bool IsUtf8(ByteView bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        // most texts of a save are ASCII: those bytes are read without decoding
        if (bytes[at] < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = Utf8SequenceAt(bytes, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

namespace {

// The UTF-8 of the bytes, at most `maxCharacters` characters, each byte that is not part of
// UTF-8 written by `invalid` (and counted one character).
template <class WriteInvalid>
std::string Utf8Text(ByteView bytes, std::size_t maxCharacters, bool* cut, WriteInvalid invalid) {
    std::string text;
    text.reserve(std::min(bytes.size(), maxCharacters));
    std::size_t at = 0;
    for (std::size_t characters = 0; at < bytes.size() && characters < maxCharacters;
         ++characters) {
        const std::size_t length = Utf8SequenceAt(bytes, at);
        if (length == 0) {
            invalid(text, bytes[at]);
            ++at;
        } else {
            text.append(AsText(bytes.subspan(at, length)));
            at += length;
        }
    }
    if (cut != nullptr) *cut = at < bytes.size();
    return text;
}

}  // namespace

std::string EscapedText(ByteView bytes, std::size_t maxCharacters, bool* cut) {
    return Utf8Text(bytes, maxCharacters, cut, [](std::string& text, std::uint8_t byte) {
        constexpr char kHex[] = "0123456789ABCDEF";
        text += "\\x";
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    });
}

std::string ReplacedText(ByteView bytes, std::size_t maxCharacters) {
    return Utf8Text(bytes, maxCharacters, nullptr,
                    [](std::string& text, std::uint8_t) { text += "\xEF\xBF\xBD"; });
}

}  // namespace tessaric
