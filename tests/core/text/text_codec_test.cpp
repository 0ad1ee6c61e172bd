// GBK, UTF-16 and UTF-8 conversions of the codec, the instance's operation table, and round
// trips over random input.

#include "text/text_codec.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "codec_test_support.h"

namespace tessaric {
namespace {

using testing::Gbk;
using testing::Hex;
using testing::HexText;
using testing::Spaced;

// The expected bytes in these tests depend on the exact table, for example the euro sign at 0x80,
// and the test helpers open the same tables by their full names. A converter name that resolved to
// another GBK or Big5 variant would shift those results.
TEST(TextCodecConverters, NamesResolveToTheWindowsTables) {
    for (const auto& [name, table] : {std::pair{kGbkConverterName, "windows-936-2000"},
                                      {kBig5ConverterName, "windows-950-2000"}}) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(name, &status);
        // Stops here on failure, because the calls below need an open converter.
        ASSERT_TRUE(U_SUCCESS(status)) << name;
        // ICU reports the canonical name even when the converter was opened by an alias, which is
        // what makes this comparison meaningful.
        EXPECT_STREQ(ucnv_getName(converter, &status), table);
        ucnv_close(converter);
    }
}

// Texts to bytes: GbkToUtf16, AnsiToUtf16, GbkToUtf8.
struct TextToBytesCase {
    const char* label;
    // A pointer to member lets one loop run several operations, provided they share this signature
    // and are const.
    Bytes (TextCodec::*operation)(std::string_view) const;
    // Held as std::string so that a text with a zero byte inside keeps its full length on the way
    // to the codec.
    std::string text;
    Bytes expected;
};

// The three operations differ in how they end. GbkToUtf8 appends one zero byte and GbkToUtf16 a
// zero code unit, even for empty input, while AnsiToUtf16 appends nothing. The input ends at its
// first zero byte, so A 00 B gives just 41 00 from GbkToUtf8.
TEST(TextCodec, TextsToBytes) {
    const std::string liuBei = HexText("C1 F5 B1 B8");  // 刘备
    const std::vector<TextToBytesCase> cases = {
        {"GbkToUtf8 刘备", &TextCodec::GbkToUtf8, liuBei, Hex("E5 88 98 E5 A4 87 00")},
        {"GbkToUtf8 A", &TextCodec::GbkToUtf8, "A", Hex("41 00")},
        {"GbkToUtf8 empty", &TextCodec::GbkToUtf8, "", Hex("00")},
        {"GbkToUtf8 ends at a zero byte", &TextCodec::GbkToUtf8, std::string("A\0B", 3),
         Hex("41 00")},
        {"GbkToUtf16 刘备", &TextCodec::GbkToUtf16, liuBei, Hex("18 52 07 59 00 00")},
        {"GbkToUtf16 empty", &TextCodec::GbkToUtf16, "", Hex("00 00")},
        {"GbkToUtf16 euro is 0x80 in code page 936", &TextCodec::GbkToUtf16, "\x80",
         Hex("AC 20 00 00")},
        {"GbkToUtf16 mixed widths", &TextCodec::GbkToUtf16, "a" + liuBei + "b",
         Hex("61 00 18 52 07 59 62 00 00 00")},
        {"AnsiToUtf16 刘备 has no terminator", &TextCodec::AnsiToUtf16, liuBei, Hex("18 52 07 59")},
        {"AnsiToUtf16 empty", &TextCodec::AnsiToUtf16, "", Bytes{}},
        {"AnsiToUtf16 ends at a zero byte", &TextCodec::AnsiToUtf16, std::string("\0A", 2),
         Bytes{}},
    };
    const TextCodec codec;
    for (const auto& c : cases) {
        // Both sides are turned into spaced hex so that a mismatch prints readable bytes. The
        // parentheses around the member access are required, since a call binds tighter than the
        // .* operator.
        EXPECT_EQ(Spaced((codec.*c.operation)(c.text)), Spaced(c.expected)) << c.label;
    }
}

// Byte arrays to texts: Utf16ToGbk, Utf8ToGbk.
struct BytesToTextCase {
    const char* label;
    std::string (TextCodec::*operation)(ByteView) const;
    Bytes bytes;
    std::string expected;
};

// Conversion to GBK gives up at the first character it cannot express and returns what it has so
// far. The bytes 41 00 00 AC 42 00 are A, U+AC00 and B, and since GBK has no U+AC00 the result is
// A, with B lost. An unpaired surrogate and a zero code unit end the text in the same way, and an
// odd last byte is left out.
TEST(TextCodec, BytesToTexts) {
    const std::string liuBei = HexText("C1 F5 B1 B8");
    const std::vector<BytesToTextCase> cases = {
        {"Utf16ToGbk 刘备", &TextCodec::Utf16ToGbk, Hex("18 52 07 59"), liuBei},
        {"Utf16ToGbk with terminator", &TextCodec::Utf16ToGbk, Hex("18 52 07 59 00 00"), liuBei},
        {"Utf16ToGbk euro", &TextCodec::Utf16ToGbk, Hex("AC 20"), "\x80"},
        {"Utf16ToGbk character GBK lacks, then A", &TextCodec::Utf16ToGbk, Hex("00 AC 41 00"), ""},
        {"Utf16ToGbk stops before a character GBK lacks", &TextCodec::Utf16ToGbk,
         Hex("41 00 00 AC 42 00"), "A"},
        {"Utf16ToGbk stops at an unpaired surrogate", &TextCodec::Utf16ToGbk,
         Hex("41 00 00 D8 42 00"), "A"},
        {"Utf16ToGbk stops at a zero code unit", &TextCodec::Utf16ToGbk, Hex("41 00 00 00 42 00"),
         "A"},
        {"Utf16ToGbk odd length drops the last byte", &TextCodec::Utf16ToGbk, Hex("41 00 42"), "A"},
        {"Utf16ToGbk empty", &TextCodec::Utf16ToGbk, Bytes{}, ""},
        {"Utf16ToGbk one byte", &TextCodec::Utf16ToGbk, Hex("41"), ""},
        {"Utf8ToGbk 刘备 with terminator", &TextCodec::Utf8ToGbk, Hex("E5 88 98 E5 A4 87 00"),
         liuBei},
        {"Utf8ToGbk stops at a character GBK lacks", &TextCodec::Utf8ToGbk,
         Hex("E5 88 98 EA B0 80 E5 A4 87"), HexText("C1 F5")},
        {"Utf8ToGbk empty", &TextCodec::Utf8ToGbk, Bytes{}, ""},
    };
    const TextCodec codec;
    for (const auto& c : cases) {
        EXPECT_EQ(Spaced((codec.*c.operation)(c.bytes)), Spaced(c.expected)) << c.label;
    }
}

// Byte arrays to byte arrays: Utf8ToUtf16, Utf16ToUtf8.
struct BytesToBytesCase {
    const char* label;
    Bytes (TextCodec::*operation)(ByteView) const;
    Bytes bytes;
    Bytes expected;
};

// Between the two Unicode forms nothing ends the text early: zero units pass through, no
// terminator is added, and malformed input becomes U+FFFD, which is EF BF BD in UTF-8 and FD FF in
// UTF-16LE. The truncated sequence E5 88 yields one such character for its two bytes. The pair 3D
// D8 00 DE is D83D DE00, that is U+1F600, or F0 9F 98 80.
TEST(TextCodec, Utf8AndUtf16) {
    const std::vector<BytesToBytesCase> cases = {
        {"Utf16ToUtf8 刘备 without terminator", &TextCodec::Utf16ToUtf8, Hex("18 52 07 59"),
         Hex("E5 88 98 E5 A4 87")},
        {"Utf16ToUtf8 odd length ignores the last byte", &TextCodec::Utf16ToUtf8,
         Hex("18 52 07 59 41"), Hex("E5 88 98 E5 A4 87")},
        {"Utf16ToUtf8 zero code unit gives a zero byte", &TextCodec::Utf16ToUtf8,
         Hex("41 00 00 00 42 00"), Hex("41 00 42")},
        {"Utf16ToUtf8 surrogate pair", &TextCodec::Utf16ToUtf8, Hex("3D D8 00 DE"),
         Hex("F0 9F 98 80")},
        {"Utf16ToUtf8 unpaired surrogate is substituted", &TextCodec::Utf16ToUtf8,
         Hex("00 D8 41 00"), Hex("EF BF BD 41")},
        {"Utf16ToUtf8 empty", &TextCodec::Utf16ToUtf8, Bytes{}, Bytes{}},
        {"Utf16ToUtf8 one byte", &TextCodec::Utf16ToUtf8, Hex("41"), Bytes{}},
        {"Utf8ToUtf16 刘备", &TextCodec::Utf8ToUtf16, Hex("E5 88 98 E5 A4 87"), Hex("18 52 07 59")},
        {"Utf8ToUtf16 keeps zero bytes, adds no terminator", &TextCodec::Utf8ToUtf16,
         Hex("41 00 42"), Hex("41 00 00 00 42 00")},
        {"Utf8ToUtf16 four-byte sequence", &TextCodec::Utf8ToUtf16, Hex("F0 9F 98 80"),
         Hex("3D D8 00 DE")},
        {"Utf8ToUtf16 invalid byte is substituted", &TextCodec::Utf8ToUtf16, Hex("41 FF 42"),
         Hex("41 00 FD FF 42 00")},
        {"Utf8ToUtf16 truncated sequence at the end", &TextCodec::Utf8ToUtf16, Hex("41 E5 88"),
         Hex("41 00 FD FF")},
        {"Utf8ToUtf16 empty", &TextCodec::Utf8ToUtf16, Bytes{}, Bytes{}},
    };
    const TextCodec codec;
    for (const auto& c : cases) {
        EXPECT_EQ(Spaced((codec.*c.operation)(c.bytes)), Spaced(c.expected)) << c.label;
    }
}

TEST(TextCodec, InvalidGbkIsSubstitutedNotDropped) {
    const TextCodec codec;
    // A lead byte at the end, and a lead byte before a byte that cannot trail it: each gives
    // one substitute character, and the ASCII byte beside it survives.
    struct Case {
        std::string text;
        // Index of the code unit, not of the byte, where the ASCII character should land.
        std::size_t asciiUnit;
        char ascii;
    };
    for (const auto& c : {Case{"A\x81", 0, 'A'}, Case{"\x81 ", 1, ' '}}) {
        const Bytes utf16 = codec.GbkToUtf16(c.text);
        // Two characters and a terminator make three code units, or six bytes. This must stop the
        // test on failure because the lines below index up to byte 5.
        ASSERT_EQ(utf16.size(), 6u) << Spaced(utf16);
        EXPECT_EQ(utf16[4] | utf16[5], 0) << Spaced(utf16);
        EXPECT_EQ(utf16[2 * c.asciiUnit], c.ascii) << Spaced(utf16);
        EXPECT_EQ(utf16[2 * c.asciiUnit + 1], 0) << Spaced(utf16);
        // The two characters occupy units 0 and 1, so subtracting from 1 gives the one that is not
        // ASCII.
        const std::size_t other = 1 - c.asciiUnit;
        // The shift binds tighter than the OR, so this joins the low and high bytes into one code
        // unit. Only a nonzero value is required; which substitute character is used is left open.
        EXPECT_NE(utf16[2 * other] | utf16[2 * other + 1] << 8, 0) << Spaced(utf16);
    }
}

// Every operation the locator uses, on names as the roster writes them.
TEST(TextCodec, GbkAndUtf8RoundTripOnNames) {
    const TextCodec codec;
    for (const std::u8string_view name : {u8"刘备", u8"赵云", u8"诸葛亮", u8"夏侯惇", u8"A1"}) {
        const std::string gbk = Gbk(name);
        Bytes utf8(name.begin(), name.end());
        // GbkToUtf8 ends its result with a zero byte, so the expected array needs one too. The
        // same array then shows that Utf8ToGbk does not carry the terminator into the text.
        utf8.push_back(0);
        EXPECT_EQ(Spaced(codec.GbkToUtf8(gbk)), Spaced(utf8));
        EXPECT_EQ(Spaced(codec.Utf8ToGbk(utf8)), Spaced(gbk));
    }
}

// Appends the UTF-8 and UTF-16LE forms of a code point, written out by hand.
void AppendEncoded(char32_t cp, Bytes& utf8, Bytes& utf16) {
    // The caller must pass a valid code point: surrogates and values above U+10FFFF are not
    // checked here. Writing the forms without ICU gives the random test a second opinion on the
    // codec's results.
    if (cp < 0x80) {
        utf8.push_back(static_cast<std::uint8_t>(cp));
    } else if (cp < 0x800) {
        // Two bytes carry 5 and 6 bits. U+00E9 gives C0 | 3 = C3 and 80 | 29 = A9.
        utf8.push_back(static_cast<std::uint8_t>(0xC0 | cp >> 6));
        utf8.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits. U+4E2D splits into 4, 38 and 2D, giving E4 B8 AD.
        utf8.push_back(static_cast<std::uint8_t>(0xE0 | cp >> 12));
        utf8.push_back(static_cast<std::uint8_t>(0x80 | (cp >> 6 & 0x3F)));
        utf8.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    } else {
        // Four bytes carry 3, 6, 6 and 6 bits. U+1F600 splits into 0, 1F, 18 and 0, giving F0 9F
        // 98 80.
        utf8.push_back(static_cast<std::uint8_t>(0xF0 | cp >> 18));
        utf8.push_back(static_cast<std::uint8_t>(0x80 | (cp >> 12 & 0x3F)));
        utf8.push_back(static_cast<std::uint8_t>(0x80 | (cp >> 6 & 0x3F)));
        utf8.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    }
    // Writes the low byte first, the order the codec uses for UTF-16, so 0x4E2D becomes 2D 4E.
    auto unit = [&utf16](unsigned u) {
        utf16.push_back(static_cast<std::uint8_t>(u & 0xFF));
        utf16.push_back(static_cast<std::uint8_t>(u >> 8));
    };
    if (cp < 0x10000) {
        unit(cp);
    } else {
        // Taking off 0x10000 leaves 20 bits, split ten and ten between the surrogates. For U+1F600
        // the rest is F600, whose halves 3D and 200 give D83D and DE00.
        unit(0xD800 + ((cp - 0x10000) >> 10));
        unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
}

TEST(TextCodec, Utf8AndUtf16AgreeOnRandomValidText) {
    std::mt19937 random(20240607);
    // Chooses the encoded length first, one to four UTF-8 bytes with equal chance. Drawing
    // straight from all code points would give four-byte characters nearly every time.
    std::uniform_int_distribution<int> width(0, 3);
    std::uniform_int_distribution<int> length(0, 40);
    const TextCodec codec;
    for (int round = 0; round < 300; ++round) {
        Bytes utf8, utf16;
        for (int n = length(random); n > 0; --n) {
            // The two arrays are read with the same index, so index 2 means 0x800 to 0xFFFF. The
            // first range starts at 0, as both conversions under test keep zero characters.
            static const char32_t kUpper[] = {0x7F, 0x7FF, 0xFFFF, 0x10FFFF};
            static const char32_t kLower[] = {0x0, 0x80, 0x800, 0x10000};
            const int w = width(random);
            char32_t cp = std::uniform_int_distribution<char32_t>(kLower[w], kUpper[w])(random);
            // Surrogates are not characters on their own and the codec would substitute them, so
            // the comparison would fail. The replacement lies in the same three-byte range.
            if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0x4E2D;
            AppendEncoded(cp, utf8, utf16);
        }
        ASSERT_EQ(Spaced(codec.Utf16ToUtf8(utf16)), Spaced(utf8));
        ASSERT_EQ(Spaced(codec.Utf8ToUtf16(utf8)), Spaced(utf16));
    }
}

// Random GBK texts of ASCII and two-byte characters that the table maps both ways.
std::vector<std::string> ValidGbkCharacters() {
    std::vector<std::string> characters;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-936-2000", &status);
    // By default ICU substitutes what it cannot map and still reports success. With the stop
    // callbacks an unmapped pair shows up as a failed status and can be left out.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // The steps sample 42 lead bytes and 28 trail bytes, 1176 pairs in all. Wider steps could drop
    // the result below the 1000 characters that the round-trip test demands.
    for (int lead = 0x81; lead <= 0xFE; lead += 3) {
        for (int trail = 0x40; trail <= 0xFE; trail += 7) {
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            UChar unit[4];
            // ICU calls return at once when the status already holds an error, so one bad pair
            // would otherwise rule out all the pairs after it.
            status = U_ZERO_ERROR;
            const int32_t n = ucnv_toUChars(converter, unit, 4, bytes, 2, &status);
            if (U_FAILURE(status) || n != 1) continue;
            char back[4];
            // Converting back is needed because two byte pairs can map to one character. Only the
            // pair that ICU itself writes for that character survives a round trip.
            const int32_t m = ucnv_fromUChars(converter, back, 4, unit, 1, &status);
            if (U_SUCCESS(status) && m == 2 && back[0] == bytes[0] && back[1] == bytes[1]) {
                // The length is given explicitly, as the two-byte array has no terminator.
                characters.emplace_back(bytes, 2);
            }
        }
    }
    ucnv_close(converter);
    return characters;
}

std::string RandomGbkText(std::mt19937& random, const std::vector<std::string>& characters,
                          bool withBackslash) {
    std::string text;
    for (int n = std::uniform_int_distribution<int>(0, 30)(random); n > 0; --n) {
        if (random() % 3 == 0) {
            // Starts at 1 because a zero byte ends the text for the codec, and the rest would be
            // missing after a round trip.
            char c = static_cast<char>(std::uniform_int_distribution<int>(1, 0x7F)(random));
            // This covers only the single-byte backslash. A two-byte character may still have 0x5C
            // as its second byte.
            if (c == '\\' && !withBackslash) c = 'x';
            text += c;
        } else {
            // The list must not be empty, or the remainder would divide by zero.
            text += characters[random() % characters.size()];
        }
    }
    return text;
}

TEST(TextCodec, GbkTextsRoundTripThroughUtf8AndUtf16) {
    const auto characters = ValidGbkCharacters();
    // Guards the random picks against an empty list, and the test against too small a sample to
    // mean anything.
    ASSERT_GT(characters.size(), 1000u);
    std::mt19937 random(7);
    const TextCodec codec;
    for (int round = 0; round < 300; ++round) {
        const std::string text = RandomGbkText(random, characters, true);
        const Bytes utf8 = codec.GbkToUtf8(text);
        ASSERT_FALSE(utf8.empty());
        ASSERT_EQ(utf8.back(), 0);
        ASSERT_EQ(Spaced(codec.Utf8ToGbk(utf8)), Spaced(text));
        // GbkToUtf16 ends with a zero code unit and AnsiToUtf16 does not, yet both must come back
        // as the same text, since Utf16ToGbk accepts either form.
        ASSERT_EQ(Spaced(codec.Utf16ToGbk(codec.GbkToUtf16(text))), Spaced(text));
        ASSERT_EQ(Spaced(codec.Utf16ToGbk(codec.AnsiToUtf16(text))), Spaced(text));
    }
}

// Records which operations of the table a composite reaches, and marks their results so that
// a composite that bypasses the instance is caught.
class RecordingCodec : public TextCodec {
  public:
    // Mutable because the overrides are const and still have to log. The names are kept in call
    // order, which the test compares.
    mutable std::vector<std::string> calls;

    Bytes AnsiToUtf16(std::string_view text) const override {
        calls.push_back("AnsiToUtf16");
        // The qualified name calls the base version directly. An unqualified call would dispatch
        // back to this override and recurse without end.
        return TextCodec::AnsiToUtf16(text);
    }
    Bytes GbkToUtf16(std::string_view text) const override {
        calls.push_back("GbkToUtf16");
        return TextCodec::GbkToUtf16(text);
    }
    std::string Utf16ToGbk(ByteView utf16) const override {
        calls.push_back("Utf16ToGbk");
        return TextCodec::Utf16ToGbk(utf16);
    }
    Bytes Utf8ToUtf16(ByteView utf8) const override {
        calls.push_back("Utf8ToUtf16");
        return TextCodec::Utf8ToUtf16(utf8);
    }
    Bytes Utf16ToUtf8(ByteView utf16) const override {
        calls.push_back("Utf16ToUtf8");
        return TextCodec::Utf16ToUtf8(utf16);
    }
    std::string SimplifiedToTraditional(std::string_view text) const override {
        calls.push_back("SimplifiedToTraditional");
        return TextCodec::SimplifiedToTraditional(text);
    }
    std::string TraditionalToSimplified(std::string_view text) const override {
        calls.push_back("TraditionalToSimplified");
        return TextCodec::TraditionalToSimplified(text);
    }
    std::string Big5ToGbk(std::string_view big5) const override {
        calls.push_back("Big5ToGbk");
        return TextCodec::Big5ToGbk(big5);
    }
    std::string GbkToBig5(std::string_view text) const override {
        calls.push_back("GbkToBig5");
        return TextCodec::GbkToBig5(text);
    }
};

TEST(TextCodec, CompositesCallTheirPartsThroughTheInstance) {
    struct Case {
        const char* label;
        std::function<void(const TextCodec&)> run;
        // Names in the order expected. The comparison is exact, so a missing, extra or swapped
        // call fails: GbkToUtf8 must reach GbkToUtf16 first, then Utf16ToUtf8, and nothing else
        // that is recorded.
        std::vector<std::string> parts;
    };
    const std::vector<Case> cases = {
        {"GbkToUtf8", [](const TextCodec& c) { c.GbkToUtf8("A"); }, {"GbkToUtf16", "Utf16ToUtf8"}},
        {"Utf8ToGbk",
         [](const TextCodec& c) { c.Utf8ToGbk(Hex("41")); },
         {"Utf8ToUtf16", "Utf16ToGbk"}},
        {"EscapesToGbk", [](const TextCodec& c) { c.EscapesToGbk("\\u41"); }, {"Utf16ToGbk"}},
        {"AnsiToEscapes", [](const TextCodec& c) { c.AnsiToEscapes("A"); }, {"AnsiToUtf16"}},
        {"GbkToPercentU", [](const TextCodec& c) { c.GbkToPercentU("A"); }, {"GbkToUtf16"}},
        {"PercentUToGbk", [](const TextCodec& c) { c.PercentUToGbk("%u0041"); }, {"Utf16ToGbk"}},
        {"Big5ToSimplifiedGbk",
         [](const TextCodec& c) { c.Big5ToSimplifiedGbk("A"); },
         {"Big5ToGbk", "TraditionalToSimplified"}},
        {"GbkToTraditionalBig5",
         [](const TextCodec& c) { c.GbkToTraditionalBig5("A"); },
         {"SimplifiedToTraditional", "GbkToBig5"}},
    };
    for (const auto& c : cases) {
        // A new recorder for each case, so calls from the previous one do not leak into the list.
        RecordingCodec codec;
        c.run(codec);
        EXPECT_EQ(codec.calls, c.parts) << c.label;
    }
}

TEST(TextCodec, CloneAndDestroy) {
    const TextCodec codec;
    const std::unique_ptr<TextCodec> copy = codec.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), &codec);
    EXPECT_EQ(Spaced(copy->GbkToUtf8(HexText("C1 F5 B1 B8"))), Spaced(Hex("E5 88 98 E5 A4 87 00")));
    // The unique_ptr still owns the copy after this call and deletes it when the test ends, so
    // Destroy must leave an object that can still be deleted.
    copy->Destroy();
    // The original must go on working, which would fail if the copy shared state with it that
    // Destroy tears down.
    EXPECT_EQ(Spaced(codec.GbkToUtf8("A")), Spaced(Hex("41 00")));
}

}  // namespace
}  // namespace tessaric
