#include "text/utf8_text.h"

#include <algorithm>

namespace tessaric {
namespace {

// The length of the UTF-8 sequence at `at`, or 0 when none begins there.
std::size_t Utf8SequenceAt(ByteView bytes, std::size_t at) {
    const std::uint8_t lead = bytes[at];
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((bytes[at + i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (bytes[at + i] & 0x3F);
    }
    // overlong forms, surrogates and values past U+10FFFF are not UTF-8
    constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

bool IsUtf8(ByteView bytes) {
    // most texts of a save are ASCII: those bytes are read once, without decoding
    std::size_t at = 0;
    while (at < bytes.size() && bytes[at] < 0x80) ++at;
    while (at < bytes.size()) {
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
