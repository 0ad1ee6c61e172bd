/*
 * Converts text between GBK, UTF-16LE, UTF-8 and Big5, and writes and reads several escape forms.
 * The file-local helpers do the work. ICU converters and transliterators are opened for a single
 * call and closed when it returns, so the codec holds no state and its operations need no order of
 * calls. UTF-16 is the hub: most text operations decode into code units, change them, and encode
 * back, often through the codec's own virtual operations. Code-page encoding turns a missing
 * character into a zero byte, and the cut at the first zero byte then ends the text there.
 */
#include "text/text_codec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>
#include <unicode/utrans.h>

#include <climits>
#include <cstdint>
#include <optional>

namespace tessaric {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A text ends at its first zero byte.
std::string_view TextOf(std::string_view text) {
    // The result is a view into the caller's storage, so it must not outlive the text passed in.
    const auto end = text.find('\0');
    return end == std::string_view::npos ? text : text.substr(0, end);
}

// Value of a hex digit of either case; -1 for any other character.
int HexValue(char32_t c) {
    // Where char is signed, a byte above 0x7F arrives here as a very large char32_t. It matches
    // none of the ranges and gives -1, so callers can pass raw text bytes without a cast.
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    return -1;
}

// Only the low eight bits count, so a 16-bit code unit has to be written as two calls, high byte
// first.
void AppendTwoHexDigits(std::string& out, unsigned value) {
    out += kHexDigits[(value >> 4) & 0xF];
    out += kHexDigits[value & 0xF];
}

// Upper-case hex digits of a value, no leading zeros, at least `minDigits` digits.
std::string HexNoLeadingZeros(unsigned value, int minDigits) {
    std::string digits;
    // The loop runs at least once, so that 0 gives "0" and not an empty string. Digits come out
    // lowest first and go in at the front: 0x4E2D yields D, 2, E, 4 and ends as "4E2D". Padding
    // follows, so 0xA with a minimum of 2 becomes "0A".
    do {
        digits.insert(digits.begin(), kHexDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
    return digits;
}

// --- UTF-16 code units in byte arrays ---------------------------------------------------

std::u16string UnitsOf(ByteView utf16) {
    // The halved size drops an odd last byte and keeps index 2 * i + 1 inside the array.
    std::u16string units(utf16.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(utf16[2 * i] | (utf16[2 * i + 1] << 8));
    }
    return units;
}

// Inverse of UnitsOf, low byte first whatever the byte order of the machine: 0x4E2D becomes 2D 4E.
Bytes BytesOf(std::u16string_view units) {
    Bytes bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// --- ICU code-page converters -------------------------------------------------------------

struct ConverterCloser {
    // Ties the ICU handle to the unique_ptr, so every early return in the functions below still
    // closes the converter.
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A failed open gives a null pointer. Callers pass it on unchecked, because Decode and Encode
// treat a null converter as a failed conversion.
Converter OpenConverter(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_FAILURE(status)) return nullptr;
    return Converter(converter);
}

// ICU takes lengths as int32_t, and a negative length would mean zero-terminated input. Larger
// sizes must therefore be refused before the cast.
bool FitsInt32(std::size_t size) { return size <= static_cast<std::size_t>(INT32_MAX); }

// Code-page bytes to UTF-16, counted first and then converted into a buffer of that size.
// Invalid sequences get ICU's default substitution, unless `strict` is set, in which case any
// invalid or unmapped sequence makes the conversion fail. nullopt when the conversion fails.
std::optional<std::u16string> Decode(UConverter* converter, std::string_view bytes,
                                     bool strict = false) {
    if (converter == nullptr || !FitsInt32(bytes.size())) return std::nullopt;
    if (bytes.empty()) return std::u16string();
    UErrorCode status = U_ZERO_ERROR;
    if (strict) {
        // The callback stays on the converter after this call, and the non-strict path does not
        // put the default back. A converter once used with `strict` keeps stopping on bad input,
        // so do not share one between both modes.
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    const auto length = static_cast<int32_t>(bytes.size());
    // With no buffer this call only measures. It reports U_BUFFER_OVERFLOW_ERROR whenever there is
    // something to write, so that one error is the normal outcome and is let through below.
    const int32_t count = ucnv_toUChars(converter, nullptr, 0, bytes.data(), length, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    std::u16string units(static_cast<std::size_t>(count), u'\0');
    // ICU functions return at once when the status already holds an error, so the expected
    // overflow must be cleared before the real conversion.
    status = U_ZERO_ERROR;
    // The buffer has exactly `count` units and no room for a terminator. ICU reports that as a
    // warning, which U_FAILURE does not count as an error.
    ucnv_toUChars(converter, units.data(), count, bytes.data(), length, &status);
    if (U_FAILURE(status)) return std::nullopt;
    return units;
}

// A character that the code page lacks (or an unpaired surrogate) becomes a zero byte, so a
// text read from the result ends right before it.
void ZeroForMissing(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                    UConverterCallbackReason reason, UErrorCode* status) {
    // ICU also calls this for reset, close and clone events. Those must write nothing, or stray
    // bytes would appear in the output.
    if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR) {
        *status = U_ZERO_ERROR;
        // The status arrives holding the conversion error and is cleared first: the write would do
        // nothing on a failing status, and an error left in place would stop the whole conversion.
        ucnv_cbFromUWriteBytes(args, "", 1, 0, status);
    }
}

// UTF-16 to code-page bytes, counted first and then converted. With `strict` any character
// that has no form in the code page makes the conversion fail; otherwise it becomes a zero
// byte. nullopt when the conversion fails.
std::optional<std::string> Encode(UConverter* converter, std::u16string_view units,
                                  bool strict = false) {
    if (converter == nullptr || !FitsInt32(units.size())) return std::nullopt;
    if (units.empty()) return std::string();
    UErrorCode status = U_ZERO_ERROR;
    if (strict) {
        // Both branches install a callback, so unlike in Decode the mode of an earlier call on the
        // same converter does not carry over.
        ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &status);
    } else {
        ucnv_setFromUCallBack(converter, ZeroForMissing, nullptr, nullptr, nullptr, &status);
    }
    if (U_FAILURE(status)) return std::nullopt;
    const auto length = static_cast<int32_t>(units.size());
    // Same two passes as in Decode. The callback runs in both of them, so the zero bytes it writes
    // are already part of `count`.
    const int32_t count = ucnv_fromUChars(converter, nullptr, 0, units.data(), length, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(count), '\0');
    status = U_ZERO_ERROR;
    ucnv_fromUChars(converter, bytes.data(), count, units.data(), length, &status);
    if (U_FAILURE(status)) return std::nullopt;
    return bytes;
}

// Code-page text to code-page text through UTF-16, terminator included: a character that the
// target lacks ends the text.
std::string Recode(const char* from, const char* to, std::string_view text) {
    // Neither converter is checked here: a null one makes Decode or Encode return nullopt, and the
    // result is then empty.
    const auto source = OpenConverter(from);
    const auto target = OpenConverter(to);
    auto units = Decode(source.get(), TextOf(text));
    if (!units) return {};
    units->push_back(u'\0');
    const auto bytes = Encode(target.get(), *units);
    if (!bytes) return {};
    // Cuts at the first zero byte, which is either the terminator added above or the place of a
    // character the target lacks. For "AxB" with x missing in the target, the bytes are A, 0, B, 0
    // and the result is "A".
    return std::string(TextOf(*bytes));
}

// --- simplified and traditional Chinese -------------------------------------------------

struct TransliteratorCloser {
    void operator()(UTransliterator* transliterator) const { utrans_close(transliterator); }
};
using Transliterator = std::unique_ptr<UTransliterator, TransliteratorCloser>;

// The id is passed with its length, and no rules are given, so ICU looks up one of its built-in
// transliterators. Null when there is none by that id.
Transliterator OpenTransliterator(std::u16string_view id) {
    UErrorCode status = U_ZERO_ERROR;
    UTransliterator* transliterator = utrans_openU(id.data(), static_cast<int32_t>(id.size()),
                                                   UTRANS_FORWARD, nullptr, 0, nullptr, &status);
    if (U_FAILURE(status)) return nullptr;
    return Transliterator(transliterator);
}

// In GBK a two-byte character starts with 0x81 to 0xFE. Its second byte runs from 0x40 to 0xFE
// without 0x7F, so it can look like an ASCII letter. That is why the text must be walked from its
// start and not searched for single bytes.
bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsGbkTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
}

// The GBK text mapped one character at a time. Only two-byte characters can change, and only
// into a character whose GBK form also has two bytes, so the length in bytes is kept.
std::string MapChineseCharacters(std::string_view text, std::u16string_view transliteratorId) {
    text = TextOf(text);
    const auto transliterator = OpenTransliterator(transliteratorId);
    // One converter serves the whole loop, always in strict mode for both directions.
    const auto gbk = OpenConverter(kGbkConverterName);
    if (!transliterator || !gbk) return {};

    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // ASCII, a lead byte at the very end, and a lead byte without a valid second byte are
        // copied as one byte. The walk then goes on at the next byte, so a broken pair does not
        // swallow the character after it.
        if (!IsGbkLeadByte(lead) || i + 1 >= text.size() ||
            !IsGbkTrailByte(static_cast<unsigned char>(text[i + 1]))) {
            out += text[i];
            ++i;
            continue;
        }
        const std::string_view character = text.substr(i, 2);
        i += 2;
        // Strict, so that a pair with no assigned character fails and is copied as it stands.
        // ICU's substitution would change the bytes.
        const auto units = Decode(gbk.get(), character, /*strict=*/true);
        if (!units || units->empty()) {
            out += character;
            continue;
        }
        std::u16string mapped = *units;
        // The transliterator edits the buffer in place and may lengthen the text, so eight spare
        // units are added. `length` keeps the real length apart from this capacity. A result that
        // still does not fit is reported as an error, and the original character is kept.
        mapped.resize(mapped.size() + 8);
        int32_t length = static_cast<int32_t>(units->size());
        int32_t limit = length;
        UErrorCode status = U_ZERO_ERROR;
        utrans_transUChars(transliterator.get(), mapped.data(), &length,
                           static_cast<int32_t>(mapped.size()), 0, &limit, &status);
        if (U_FAILURE(status)) {
            out += character;
            continue;
        }
        // ICU has updated `length` to the length of the mapped text; this cuts off the unused
        // spare units before encoding.
        mapped.resize(static_cast<std::size_t>(length));
        const auto encoded = Encode(gbk.get(), mapped, /*strict=*/true);
        // The mapped form is taken only if it encodes in GBK to two bytes again; otherwise the
        // original pair stays. This check is what keeps the byte length of the text.
        out += encoded && encoded->size() == character.size() ? *encoded : std::string(character);
    }
    return out;
}

// --- JavaScript string literals -------------------------------------------------------------

bool IsOctalDigit(char16_t c) { return c >= u'0' && c <= u'7'; }

// Reads `count` hex digits at `at`; nullopt when there are fewer or one is not a hex digit.
std::optional<unsigned> ReadHex(std::u16string_view s, std::size_t at, std::size_t count) {
    // The first test keeps the subtraction from wrapping around. With 5 units, `at` 3 and `count`
    // 4, only 2 units are left and the result is nullopt.
    if (at > s.size() || s.size() - at < count) return std::nullopt;
    unsigned value = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const int digit = HexValue(s[at + k]);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

void AppendCodePoint(std::u16string& out, unsigned codePoint) {
    // Values below 0x10000 go out as one unit, even a lone surrogate. Larger ones become a
    // surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give 0xD83D and whose
    // lower ten bits 0x200 give 0xDE00. Values above 0x10FFFF must be kept out by the caller.
    if (codePoint < 0x10000) {
        out += static_cast<char16_t>(codePoint);
    } else {
        codePoint -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
        out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
}

// The value of a single-quoted JavaScript string literal whose body is `body`, as the
// non-strict language reads it. Nothing in it ends the literal: a quote or a line break stands
// for itself. A "\x" or "\u" that is not followed by its hex digits is read like any other
// unknown escape (the backslash is dropped), and a backslash at the very end stands for itself.
std::u16string ReadScriptStringBody(std::u16string_view body) {
    std::u16string out;
    std::size_t i = 0;
    while (i < body.size()) {
        const char16_t c = body[i];
        if (c != u'\\') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= body.size()) {
            out += c;
            ++i;
            continue;
        }
        const char16_t e = body[i + 1];
        // Steps over the backslash and the escape character before the switch, so in each case `i`
        // already points at the first unit after them.
        i += 2;
        switch (e) {
            case u'n':
                out += u'\n';
                break;
            case u't':
                out += u'\t';
                break;
            case u'r':
                out += u'\r';
                break;
            case u'b':
                out += u'\b';
                break;
            case u'f':
                out += u'\f';
                break;
            case u'v':
                out += u'\v';
                break;
            case u'\r':
                // Line continuation; CR LF counts as one line break.
                if (i < body.size() && body[i] == u'\n') ++i;
                break;
            case u'\n':
            case u'\u2028':
            case u'\u2029':
                break;  // line continuation
            // When the two hex digits are missing, `i` stays just behind the "x" and what follows
            // is read as ordinary text: "\x4G" gives "x4G".
            case u'x': {
                if (const auto value = ReadHex(body, i, 2)) {
                    out += static_cast<char16_t>(*value);
                    i += 2;
                } else {
                    out += e;
                }
                break;
            }
            case u'u': {
                if (const auto value = ReadHex(body, i, 4)) {
                    out += static_cast<char16_t>(*value);
                    i += 4;
                    break;
                }
                // \u{X...}: one or more hex digits, at most U+10FFFF.
                if (i < body.size() && body[i] == u'{') {
                    std::size_t j = i + 1;
                    unsigned value = 0;
                    while (j < body.size() && HexValue(body[j]) >= 0) {
                        value = value * 16 + static_cast<unsigned>(HexValue(body[j]));
                        // Holding the value at 0x110000 stops a long run of digits from
                        // overflowing: the next step gives at least 0x1100000, which is again too
                        // large and is set back.
                        if (value > 0x10FFFF) value = 0x110000;  // too large; stays too large
                        ++j;
                    }
                    if (j > i + 1 && j < body.size() && body[j] == u'}' && value <= 0x10FFFF) {
                        AppendCodePoint(out, value);
                        i = j + 1;
                        break;
                    }
                }
                out += e;
                break;
            }
            default:
                if (IsOctalDigit(e)) {
                    // Legacy octal escape: \0 to \377, as many digits as keep it below 256.
                    unsigned value = e - u'0';
                    // A first digit of 4 to 7 allows only two digits, because three would pass
                    // 255. "\101" gives 65, while "\400" is read as "\40", value 32, followed by
                    // the character "0".
                    const std::size_t maxDigits = e <= u'3' ? 3 : 2;
                    std::size_t digits = 1;
                    while (digits < maxDigits && i < body.size() && IsOctalDigit(body[i])) {
                        value = value * 8 + (body[i] - u'0');
                        ++i;
                        ++digits;
                    }
                    out += static_cast<char16_t>(value);
                } else {
                    // \' \" \\ \8 \9 and every unknown escape: the character itself.
                    out += e;
                }
                break;
        }
    }
    return out;
}

}  // namespace

// --- slots 0 and 1 ----------------------------------------------------------------------------

void TextCodec::Destroy() {}

// The class has no data members, so the copy carries everything there is.
std::unique_ptr<TextCodec> TextCodec::Clone() const { return std::make_unique<TextCodec>(*this); }

// --- slots 2 to 8: percent, URL and base64 forms ---------------------------------------------

Bytes TextCodec::PercentEncodeBytes(ByteView bytes, bool percent) const {
    Bytes out;
    out.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        // The flag changes only the lead character: 0x0A becomes "%0A" or "=0A".
        out.push_back(percent ? '%' : '=');
        out.push_back(static_cast<std::uint8_t>(kHexDigits[byte >> 4]));
        out.push_back(static_cast<std::uint8_t>(kHexDigits[byte & 0xF]));
    }
    return out;
}

Bytes TextCodec::PercentDecodeBytes(ByteView bytes) const {
    Bytes out;
    out.reserve(bytes.size() / 3);
    // The bound keeps both digit positions inside the array and leaves out an incomplete last
    // group: 8 bytes give 2.
    for (std::size_t i = 0; i + 3 <= bytes.size(); i += 3) {
        const int high = HexValue(bytes[i + 1]);
        const int low = HexValue(bytes[i + 2]);
        out.push_back(static_cast<std::uint8_t>((high < 0 ? 0 : high) * 16 + (low < 0 ? 0 : low)));
    }
    return out;
}

std::string TextCodec::UrlEncode(std::string_view text) const {
    std::string out;
    for (const char c : TextOf(text)) {
        const auto byte = static_cast<unsigned char>(c);
        // The numbers are ASCII codes. "%" (37) is not among the kept ones, so a literal percent
        // sign becomes "%25" and UrlDecode returns the original text. A space becomes "%20", not
        // "+".
        const bool kept = byte == 42 || (byte >= 44 && byte <= 58) || (byte >= 64 && byte <= 90) ||
                          byte == 95 || (byte >= 97 && byte <= 122);
        if (kept) {
            out += c;
        } else {
            out += '%';
            AppendTwoHexDigits(out, byte);
        }
    }
    return out;
}

std::string TextCodec::UrlEncodeAddress(std::string_view text) const {
    constexpr std::string_view kScheme = "http://";
    text = TextOf(text);
    std::string out;
    // The match is case-sensitive and covers this prefix only. With any other scheme the letters
    // are escaped like the rest, and just its ":" and "/" stay.
    if (text.starts_with(kScheme)) {
        out += kScheme;
        text.remove_prefix(kScheme.size());
    }
    for (const char c : text) {
        if (c == ':' || c == '/') {
            out += c;
        } else {
            out += '%';
            // Letters and digits are escaped as well: "a" becomes "%61".
            out += HexNoLeadingZeros(static_cast<unsigned char>(c), 1);
        }
    }
    return out;
}

std::string TextCodec::UrlDecode(std::string_view text) const {
    text = TextOf(text);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Both digits must lie inside the text, so "%4" at the end is copied unchanged. "+" is not
        // turned into a space. The decoded byte is not read again: "%2541" gives "%41".
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            const int byte = HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]);
            if (byte == 0) break;  // a text ends at a zero byte
            out += static_cast<char>(byte);
            i += 3;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

Bytes TextCodec::Base64Encode(ByteView bytes) const {
    Bytes out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    // Missing bytes in the last group count as 0, so full groups of four characters are always
    // written and the fill is patched in afterwards.
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned b0 = bytes[i];
        const unsigned b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const unsigned b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const unsigned group = (b0 << 16) | (b1 << 8) | b2;
        for (int shift = 18; shift >= 0; shift -= 6) {
            out.push_back(static_cast<std::uint8_t>(kBase64Alphabet[(group >> shift) & 0x3F]));
        }
    }
    // A remainder means at least one group was written, so the indexes from the end are valid. The
    // single byte 0x4D first gives "TQAA" and then "TQ==".
    const std::size_t remainder = bytes.size() % 3;
    if (remainder == 1) {
        out[out.size() - 2] = '=';
        out[out.size() - 1] = '=';
    } else if (remainder == 2) {
        out[out.size() - 1] = '=';
    }
    return out;
}

Bytes TextCodec::Base64Decode(ByteView bytes) const {
    auto valueOf = [](std::uint8_t c) -> unsigned {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        // Unknown characters are not skipped: each takes its place in a group with the value 0,
        // and so does "=".
        return 0;
    };
    Bytes out;
    out.reserve(bytes.size() / 4 * 3);
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        const unsigned group = (valueOf(bytes[i]) << 18) | (valueOf(bytes[i + 1]) << 12) |
                               (valueOf(bytes[i + 2]) << 6) | valueOf(bytes[i + 3]);
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        out.push_back(static_cast<std::uint8_t>((group >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>(group & 0xFF));
    }
    // The "=" positions were decoded as zero bits and left surplus bytes at the end. "TQ==" gives
    // 4D 00 00 and drops 2, leaving 4D.
    std::size_t drop = 0;
    if (!bytes.empty() && bytes.back() == '=') {
        drop = bytes.size() >= 2 && bytes[bytes.size() - 2] == '=' ? 2 : 1;
    }
    // The comparison prevents wrap-around on short input: a lone "=" decodes to nothing, yet
    // `drop` is 1.
    out.resize(out.size() > drop ? out.size() - drop : 0);
    return out;
}

// --- slots 9 to 12: JavaScript and "\u" escapes -----------------------------------------------

std::string TextCodec::ScriptCodeToText(std::string_view text) const {
    std::u16string units = UnitsOf(GbkToUtf16(text));
    // GbkToUtf16 adds a terminator on success, so `units` is empty only when the conversion
    // failed. Left in, the zero unit would be read as part of the literal.
    if (!units.empty()) units.pop_back();  // the terminator
    // An escape such as "\0" puts a zero unit into the result, and Utf16ToGbk ends the text there.
    return Utf16ToGbk(BytesOf(ReadScriptStringBody(units)));
}

std::string TextCodec::ScriptTextToCode(std::string_view text) const {
    std::u16string units = UnitsOf(GbkToUtf16(text));
    if (!units.empty()) units.pop_back();  // the terminator
    std::string out;
    for (const char16_t unit : ReadScriptStringBody(units)) {
        out += "\\u";
        out += HexNoLeadingZeros(unit, 2);
    }
    return out;
}

std::string TextCodec::EscapesToGbk(std::string_view text) const {
    std::string upper(TextOf(text));
    // Folding ASCII letters to upper case lets one search for "\U" find both spellings of the
    // prefix.
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    std::u16string units;
    std::size_t start = 0;
    for (;;) {
        const std::size_t separator = upper.find("\\U", start);
        const std::string_view piece = std::string_view(upper).substr(
            start, separator == std::string::npos ? std::string::npos : separator - start);
        if (!piece.empty()) {
            std::optional<unsigned> value;
            if (piece.size() == 2 || piece.size() == 4) {
                const std::u16string wide(piece.begin(), piece.end());
                value = ReadHex(wide, 0, piece.size());
            }
            // Leaves the loop, not the method: the units collected so far are still converted.
            if (!value) break;
            units += static_cast<char16_t>(*value);
        }
        if (separator == std::string::npos) break;
        start = separator + 2;
    }
    return Utf16ToGbk(BytesOf(units));
}

std::string TextCodec::AnsiToEscapes(std::string_view text) const {
    const std::u16string units = UnitsOf(AnsiToUtf16(text));
    std::string out;
    for (const char16_t unit : units) {
        const unsigned high = unit >> 8;
        const unsigned low = unit & 0xFF;
        // This also stops at characters whose code merely ends in 00, such as U+4E00, and not only
        // at a zero unit.
        if (low == 0) break;
        out += "\\u";
        if (high != 0) AppendTwoHexDigits(out, high);
        AppendTwoHexDigits(out, low);
    }
    return out;
}

// --- slots 13 to 19: GBK, UTF-16 and UTF-8 ----------------------------------------------------

Bytes TextCodec::AnsiToUtf16(std::string_view text) const {
    text = TextOf(text);
    if (text.empty()) return {};
    const auto converter = OpenConverter(kGbkConverterName);
    const auto units = Decode(converter.get(), text);
    if (!units) return {};
    return BytesOf(*units);
}

Bytes TextCodec::GbkToUtf16(std::string_view text) const {
    const auto converter = OpenConverter(kGbkConverterName);
    auto units = Decode(converter.get(), TextOf(text));
    if (!units) return {};
    // Added even for an empty text, so success gives at least two bytes and an empty result means
    // failure. Callers that work on the units remove it again.
    units->push_back(u'\0');
    return BytesOf(*units);
}

std::string TextCodec::Utf16ToGbk(ByteView utf16) const {
    const auto converter = OpenConverter(kGbkConverterName);
    // Non-strict encoding turns a character without a GBK form into a zero byte, which the cut
    // below then takes as the end of the text.
    const auto bytes = Encode(converter.get(), UnitsOf(utf16));
    if (!bytes) return {};
    return std::string(TextOf(*bytes));
}

Bytes TextCodec::Utf8ToUtf16(ByteView utf8) const {
    if (utf8.empty() || !FitsInt32(utf8.size())) return {};
    const auto* source = reinterpret_cast<const char*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    int32_t count = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Measures first, as Decode does; 0xFFFD replaces each invalid sequence. The length is
    // explicit, so zero bytes inside the input are converted and do not end it.
    u_strFromUTF8WithSub(nullptr, 0, &count, source, length, 0xFFFD, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
    std::u16string units(static_cast<std::size_t>(count), u'\0');
    status = U_ZERO_ERROR;
    // `count` is passed twice: by value as the capacity and by address for the length written.
    u_strFromUTF8WithSub(units.data(), count, &count, source, length, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    return BytesOf(units);
}

Bytes TextCodec::Utf16ToUtf8(ByteView utf16) const {
    const std::u16string units = UnitsOf(utf16);
    // Returning early on no units avoids an ICU call without input; an unpaired surrogate in other
    // input becomes 0xFFFD and is no failure.
    if (units.empty() || !FitsInt32(units.size())) return {};
    const auto length = static_cast<int32_t>(units.size());
    int32_t count = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(nullptr, 0, &count, units.data(), length, 0xFFFD, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
    Bytes out(static_cast<std::size_t>(count));
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(reinterpret_cast<char*>(out.data()), count, &count, units.data(), length,
                       0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    return out;
}

Bytes TextCodec::GbkToUtf8(std::string_view text) const { return Utf16ToUtf8(GbkToUtf16(text)); }

std::string TextCodec::Utf8ToGbk(ByteView utf8) const { return Utf16ToGbk(Utf8ToUtf16(utf8)); }

// --- slots 20 and 21: "%u" escapes ------------------------------------------------------------

std::string TextCodec::GbkToPercentU(std::string_view text) const {
    std::u16string units = UnitsOf(GbkToUtf16(text));
    if (!units.empty()) units.pop_back();  // the terminator
    std::string out;
    for (const char16_t unit : units) {
        out += "%u";
        // Both bytes are always written, so "A" becomes "%u0041". PercentUToGbk joins all digits
        // and depends on this fixed width of four.
        AppendTwoHexDigits(out, unit >> 8);
        AppendTwoHexDigits(out, unit & 0xFF);
    }
    return out;
}

std::string TextCodec::PercentUToGbk(std::string_view text) const {
    text = TextOf(text);
    std::string digits;
    for (std::size_t i = 0; i < text.size();) {
        // Only the lower-case "%u" is removed. At the last character substr returns a single
        // character, which cannot match.
        if (text.substr(i, 2) == "%u") {
            i += 2;
        } else {
            digits += text[i];
            ++i;
        }
    }
    Bytes pairs;
    // Pairs are counted from the start of the joined digits, not from each prefix: "%u41%u42"
    // becomes "4142" and then the one unit 0x4142. An odd last digit is ignored.
    for (std::size_t i = 0; i + 2 <= digits.size(); i += 2) {
        const int high = HexValue(digits[i]);
        const int low = HexValue(digits[i + 1]);
        if (high < 0 || low < 0) break;
        pairs.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    std::u16string units;
    // A pair left without a partner is dropped, since a unit needs two.
    for (std::size_t i = 0; i + 2 <= pairs.size(); i += 2) {
        units += static_cast<char16_t>((pairs[i] << 8) | pairs[i + 1]);
    }
    units += u'\0';
    return Utf16ToGbk(BytesOf(units));
}

// --- slots 22 to 27: simplified and traditional Chinese, Big5 ---------------------------------

std::string TextCodec::SimplifiedToTraditional(std::string_view text) const {
    return MapChineseCharacters(text, u"Hans-Hant");
}

std::string TextCodec::TraditionalToSimplified(std::string_view text) const {
    return MapChineseCharacters(text, u"Hant-Hans");
}

std::string TextCodec::Big5ToGbk(std::string_view big5) const {
    // Goes straight to the ICU helpers, so an override of GbkToUtf16 or Utf16ToGbk does not affect
    // the Big5 conversions.
    return Recode(kBig5ConverterName, kGbkConverterName, big5);
}

std::string TextCodec::Big5ToSimplifiedGbk(std::string_view big5) const {
    // The character mapping works on GBK bytes, so the change of code page has to come first.
    return TraditionalToSimplified(Big5ToGbk(big5));
}

std::string TextCodec::GbkToBig5(std::string_view text) const {
    return Recode(kGbkConverterName, kBig5ConverterName, text);
}

std::string TextCodec::GbkToTraditionalBig5(std::string_view text) const {
    // The mapping must come first: Big5 lacks many simplified characters, and GbkToBig5 would end
    // the text at the first of them.
    return GbkToBig5(SimplifiedToTraditional(text));
}

}  // namespace tessaric
