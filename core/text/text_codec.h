#pragma once
// The one place where encodings meet: GBK (every text the window shows), UTF-16LE, UTF-8 (the
// generals' names inside a save), Big5, simplified and traditional Chinese, and a set of escape
// forms (percent, URL, base64, JavaScript "\u", "%u").
//
// A text is a std::string of code-page bytes that cannot hold a zero byte: a text given to an
// operation ends at its first zero byte, and a text an operation returns never holds one.
// A byte array (Bytes) may hold any bytes. UTF-16 in a byte array is little-endian, two bytes a
// code unit, with no byte-order mark; an odd length is read as its first length/2 code units.
// The system ANSI code page is code page 936 (GBK) everywhere.
//
// No operation reports an error: a conversion that cannot run gives an empty result, and
// invalid input sequences are replaced by ICU's default substitution.
//
// Every operation is virtual. Composite operations reach their parts through the instance, so an
// override of a part is seen by every operation built on it.

#include <memory>
#include <string>
#include <string_view>

#include "marshal/save_image.h"

namespace tessaric {

class TextCodec {
  public:
    TextCodec() = default;
    TextCodec(const TextCodec&) = default;
    TextCodec& operator=(const TextCodec&) = default;

    // Told once, as the window closes, before the instance is released: where a converter that
    // holds resources of its own lets them go. This one holds none.
    virtual void Destroy();
    // A new instance that behaves exactly as this one.
    virtual std::unique_ptr<TextCodec> Clone() const;

    // Every byte as "%XX" (percent set) or "=XX" (percent clear), upper-case hex.
    virtual Bytes PercentEncodeBytes(ByteView bytes, bool percent) const;
    // Groups of three bytes; the first of each is skipped, the next two are read as hex
    // digits (either case; any other character counts as the digit 0). length/3 bytes result.
    virtual Bytes PercentDecodeBytes(ByteView bytes) const;
    // Bytes other than * , - . / 0-9 : @ A-Z _ a-z become "%XX".
    virtual std::string UrlEncode(std::string_view text) const;
    // After an optional leading "http://", bytes other than ':' and '/' become "%" and
    // their hex digits without leading zero ("%A" for 0x0A).
    virtual std::string UrlEncodeAddress(std::string_view text) const;
    // "%" and two hex digits (either case) give one byte; a "%" not followed by two hex
    // digits is copied as it stands; a decoded zero byte ends the text.
    virtual std::string UrlDecode(std::string_view text) const;
    // Standard base64 (RFC 4648 alphabet, "=" fill).
    virtual Bytes Base64Encode(ByteView bytes) const;
    // Four characters give three bytes, characters outside the alphabet ("=" included)
    // count as 0, a last partial group is ignored, a trailing "=" or "==" drops one or two bytes.
    virtual Bytes Base64Decode(ByteView bytes) const;
    // The text read as the body of a single-quoted JavaScript string literal, its
    // escapes replaced by the characters they denote, in GBK.
    virtual std::string ScriptCodeToText(std::string_view text) const;
    // The text read as in slot 9, each UTF-16 code unit written as "\u" and its code in
    // upper-case hex without leading zeros but with at least two digits ("\u4E2D", "\u41").
    virtual std::string ScriptTextToCode(std::string_view text) const;
    // "\uXX" and "\uXXXX" escapes (either case) to GBK; the first piece that is not
    // two or four hex digits ends the reading.
    virtual std::string EscapesToGbk(std::string_view text) const;
    // Each UTF-16 code unit as "\u", the high byte's two hex digits when it is not
    // zero, then the low byte's; the first code unit whose low byte is zero ends the output.
    virtual std::string AnsiToEscapes(std::string_view text) const;

    // UTF-16LE of an ANSI (code page 936) text, no terminator; "" gives no bytes.
    virtual Bytes AnsiToUtf16(std::string_view text) const;
    // UTF-16LE of a GBK text followed by one zero code unit.
    virtual Bytes GbkToUtf16(std::string_view text) const;
    // GBK of the code units; a character without a GBK form, or a zero code unit,
    // ends the text.
    virtual std::string Utf16ToGbk(ByteView utf16) const;
    // UTF-16LE of all the UTF-8 bytes, no terminator added.
    virtual Bytes Utf8ToUtf16(ByteView utf8) const;
    // UTF-8 of all the code units; a zero code unit gives a zero byte.
    virtual Bytes Utf16ToUtf8(ByteView utf16) const;
    // Utf16ToUtf8(GbkToUtf16(text)): the UTF-8 bytes of the text and one zero byte.
    virtual Bytes GbkToUtf8(std::string_view text) const;
    // Utf16ToGbk(Utf8ToUtf16(utf8)).
    virtual std::string Utf8ToGbk(ByteView utf8) const;

    // Every UTF-16 code unit of the GBK text as "%uXXXX".
    virtual std::string GbkToPercentU(std::string_view text) const;
    // Every "%u" removed, the rest read as hex pairs (either case), two pairs a code
    // unit, high byte first, to GBK; the first pair that is not two hex digits ends the reading.
    virtual std::string PercentUToGbk(std::string_view text) const;
    // Simplified Chinese characters replaced by their traditional forms where the form
    // has a GBK encoding of the same length; the result has the input's length in bytes.
    virtual std::string SimplifiedToTraditional(std::string_view text) const;
    // The same from traditional to simplified.
    virtual std::string TraditionalToSimplified(std::string_view text) const;
    // Big5 (code page 950) to GBK; a character without a GBK form ends the text.
    virtual std::string Big5ToGbk(std::string_view big5) const;
    // Big5ToGbk, then TraditionalToSimplified.
    virtual std::string Big5ToSimplifiedGbk(std::string_view big5) const;
    // GBK to Big5; a character without a Big5 form ends the text.
    virtual std::string GbkToBig5(std::string_view text) const;
    // SimplifiedToTraditional, then GbkToBig5.
    virtual std::string GbkToTraditionalBig5(std::string_view text) const;

    // Declared after the operations so that they keep the first places of the table.
    virtual ~TextCodec() = default;
};

// The ICU converter names behind the code pages: windows-936-2000 and windows-950-2000.
inline constexpr const char* kGbkConverterName = "windows-936-2000";
inline constexpr const char* kBig5ConverterName = "windows-950-2000";

}  // namespace tessaric
