// The codec's further conversions: percent, URL and base64 forms, JavaScript and "%u" escapes,
// simplified and traditional Chinese, Big5.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "codec_test_support.h"
#include "text/text_codec.h"

namespace tessaric {
namespace {

using testing::Big5;
using testing::BytesOf;
using testing::Gbk;
using testing::Hex;
using testing::HexText;
using testing::Spaced;
using testing::TextOf;

// U+4E2D, with neither byte zero in UTF-16.
const std::string kZhong = HexText("D6 D0");  // 中
// U+4E00, whose low byte is zero in UTF-16. It serves as the awkward case for AnsiToEscapes, which
// ends its output at such a unit.
const std::string kYi = HexText("D2 BB");     // 一

// Encoding turns one byte into three characters, a prefix and two upper-case digits, where the
// flag picks % or = as the prefix. Decoding takes groups of three by position alone, so it needs
// no flag: x4E?2D falls into x4E and ?2D and gives 4E 2D.
TEST(PercentBytes, EncodeAndDecode) {
    const TextCodec codec;
    EXPECT_EQ(TextOf(codec.PercentEncodeBytes(Hex("0A FF"), true)), "%0A%FF");
    EXPECT_EQ(TextOf(codec.PercentEncodeBytes(Hex("0A FF"), false)), "=0A=FF");
    EXPECT_EQ(TextOf(codec.PercentEncodeBytes(Hex("00 7F 80"), true)), "%00%7F%80");
    EXPECT_TRUE(codec.PercentEncodeBytes(Bytes{}, true).empty());

    struct Case {
        const char* input;
        Bytes expected;
    };
    for (const auto& c : {
             Case{"%0A%FF", Hex("0A FF")},
             Case{"=0A=FF", Hex("0A FF")},
             Case{"x4E?2D", Hex("4E 2D")},        // the first byte of a group is not examined
             Case{"%4e%2d", Hex("4E 2D")},        // lower-case digits read as hex
             Case{"%0A%F", Hex("0A")},            // a last partial group is ignored
             Case{"%ZZ%4G%G4", Hex("00 40 04")},  // a non-hex character counts as the digit 0
             Case{"", Bytes{}},
         }) {
        EXPECT_EQ(Spaced(codec.PercentDecodeBytes(BytesOf(c.input))), Spaced(c.expected))
            << c.input;
    }
}

TEST(PercentBytes, RoundTripOverRandomBytes) {
    std::mt19937 random(11);
    const TextCodec codec;
    for (int round = 0; round < 200; ++round) {
        Bytes bytes(random() % 64);
        // Zero bytes are allowed here, as these operations work on arrays with a length and not on
        // texts that end at a zero.
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        for (const bool percent : {true, false}) {
            const Bytes encoded = codec.PercentEncodeBytes(bytes, percent);
            // The threefold size holds for both prefixes, so a buffer for the encoded form can be
            // sized in advance.
            ASSERT_EQ(encoded.size(), bytes.size() * 3);
            ASSERT_EQ(Spaced(codec.PercentDecodeBytes(encoded)), Spaced(bytes));
        }
    }
}

TEST(Url, EncodeDecodeTable) {
    const TextCodec codec;
    struct Case {
        const char* label;
        std::string (TextCodec::*operation)(std::string_view) const;
        // Held as std::string because one input has a zero byte inside, which a plain C string
        // would cut off before the codec saw it.
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"space and plus", &TextCodec::UrlEncode, "a b+c", "a%20b%2Bc"},
        {"tilde", &TextCodec::UrlEncode, "~", "%7E"},
        {"kept characters", &TextCodec::UrlEncode, "*,-./09:@AZ_az", "*,-./09:@AZ_az"},
        {"neighbours of kept ranges", &TextCodec::UrlEncode, ")+;?[^`{",
         "%29%2B%3B%3F%5B%5E%60%7B"},
        {"control code and GBK", &TextCodec::UrlEncode, "\x01" + kZhong, "%01%D6%D0"},
        {"ends at zero byte", &TextCodec::UrlEncode, std::string("a\0b", 3), "a"},
        {"empty", &TextCodec::UrlEncode, "", ""},
        {"address with scheme", &TextCodec::UrlEncodeAddress, "http://a b", "http://%61%20%62"},
        {"address byte below 16", &TextCodec::UrlEncodeAddress, "\x0A", "%A"},
        {"address keeps : and /", &TextCodec::UrlEncodeAddress, "http://x:8/p",
         "http://%78:%38/%70"},
        {"address scheme is case-sensitive", &TextCodec::UrlEncodeAddress, "HTTP://",
         "%48%54%54%50://"},
        {"address GBK", &TextCodec::UrlEncodeAddress, kZhong, "%D6%D0"},
        {"decode either case", &TextCodec::UrlDecode, "%4e%2D", "\x4E\x2D"},
        {"decode GBK", &TextCodec::UrlDecode, "a%D6%D0b", "a" + kZhong + "b"},
        {"decode keeps other characters", &TextCodec::UrlDecode, "a+b c", "a+b c"},
        {"decode % without hex digits", &TextCodec::UrlDecode, "%G1%4", "%G1%4"},
        {"decode % at the end", &TextCodec::UrlDecode, "100%", "100%"},
        {"decode zero byte ends the text", &TextCodec::UrlDecode, "a%00b", "a"},
        {"decode empty", &TextCodec::UrlDecode, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Spaced((codec.*c.operation)(c.input)), Spaced(c.expected)) << c.label;
    }
}

// The round trip holds only if UrlEncode escapes the percent sign itself; otherwise a text
// containing %41 would come back with an A in its place. UrlEncodeAddress is left out because its
// one-digit escapes cannot be undone.
TEST(Url, DecodeUndoesEncodeOnRandomTexts) {
    std::mt19937 random(3);
    const TextCodec codec;
    for (int round = 0; round < 200; ++round) {
        std::string text(random() % 48, ' ');
        // Yields 1 to 255, leaving out zero, which would end the text early.
        for (auto& c : text) c = static_cast<char>(1 + random() % 255);
        ASSERT_EQ(Spaced(codec.UrlDecode(codec.UrlEncode(text))), Spaced(text));
    }
}

TEST(Base64, Table) {
    const TextCodec codec;
    struct Case {
        std::string bytes;
        std::string base64;
    };
    // Each row is checked in both directions. The last one covers the two final characters of the
    // alphabet and a zero byte: FB FF 00 gives +/8A, and the single byte 01 gives AQ==.
    for (const auto& c : {Case{"abc", "YWJj"}, Case{"ab", "YWI="}, Case{"a", "YQ=="}, Case{"", ""},
                          Case{std::string("\xFB\xFF\x00\x01", 4), "+/8AAQ=="}}) {
        EXPECT_EQ(TextOf(codec.Base64Encode(BytesOf(c.bytes))), c.base64) << c.bytes;
        EXPECT_EQ(Spaced(codec.Base64Decode(BytesOf(c.base64))), Spaced(c.bytes)) << c.base64;
    }
    // Decoding rules beyond well-formed input.
    struct DecodeCase {
        const char* input;
        Bytes expected;
    };
    // In Y!J* the values are 24, 0, 9 and 0, whose 24 bits make 60 02 40. In the group of four
    // equals signs the digits count as 0 and the padding takes away two of the three bytes, which
    // leaves 00. One or two equals signs alone do not fill a group and give nothing.
    for (const auto& c : {
             DecodeCase{"YWJjY", Hex("61 62 63")},  // a last partial group is ignored
             DecodeCase{"Y!J*", Hex("60 02 40")},   // characters outside the alphabet count 0
             DecodeCase{"=", Bytes{}},
             DecodeCase{"==", Bytes{}},
             DecodeCase{"====", Hex("00")},
         }) {
        EXPECT_EQ(Spaced(codec.Base64Decode(BytesOf(c.input))), Spaced(c.expected)) << c.input;
    }
}

TEST(Base64, RoundTripOverRandomBytes) {
    std::mt19937 random(5);
    const TextCodec codec;
    for (int round = 0; round < 300; ++round) {
        Bytes bytes(random() % 100);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        const Bytes encoded = codec.Base64Encode(bytes);
        // Rounds up to whole groups of three: 4 bytes give 6 / 3 * 4 = 8 characters, padding
        // included.
        ASSERT_EQ(encoded.size(), (bytes.size() + 2) / 3 * 4);
        ASSERT_EQ(Spaced(codec.Base64Decode(encoded)), Spaced(bytes));
    }
}

// Reads text as the inside of a JavaScript string. A malformed or unknown escape loses only its
// backslash, so \x4 becomes x4, while a backslash at the very end stays. The result is GBK, so a
// zero character or one that GBK lacks ends it.
TEST(ScriptEscapes, CodeToText) {
    const TextCodec codec;
    struct Case {
        const char* label;
        std::string code;
        std::string text;
    };
    // The octal row expects three characters from escapes and a plain a: \101 is A, \60 is the
    // digit 0, and \7 stops before the a. Its expected text is split into two literals because a
    // C++ \x escape takes in all hex digits that follow, so an a directly after 07 would become
    // part of the number.
    const std::vector<Case> cases = {
        {"\\u escape", "\\u4E2D", kZhong},
        {"\\u lower-case digits", "\\u4e2dA", kZhong + "A"},
        {"\\u{} escape", "\\u{4E2D}", kZhong},
        {"\\u{} with leading zeros", "\\u{00000041}", "A"},
        {"\\u{} beyond U+10FFFF is not an escape", "\\u{110000}", "u{110000}"},
        {"\\x escape", "\\x41\\x62", "Ab"},
        {"single-character escapes", "\\n\\t\\r\\b\\f\\v", "\n\t\r\b\f\v"},
        {"quotes and backslash", "\\'\\\"\\\\", "'\"\\"},
        {"unescaped quotes stand for themselves", "it's \"x\"", "it's \"x\""},
        {"unknown escape drops the backslash", "\\q\\8\\%", "q8%"},
        {"legacy octal escapes", "\\101\\60\\7a",
         "A0\x07"
         "a"},
        {"line continuation LF", "a\\\nb", "ab"},
        {"line continuation CR LF", "a\\\r\nb", "ab"},
        {"\\0 ends the text", "a\\0b", "a"},
        {"malformed \\x keeps the rest", "\\x4", "x4"},
        {"malformed \\u keeps the rest", "\\u12G4", "u12G4"},
        {"backslash at the end stays", "end\\", "end\\"},
        {"euro", "\\u20AC", "\x80"},
        {"character GBK lacks ends the text", "A\\uAC00B", "A"},
        {"GBK characters pass through", kZhong + kYi, kZhong + kYi},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Spaced(codec.ScriptCodeToText(c.code)), Spaced(c.text)) << c.label;
    }
}

TEST(ScriptEscapes, TextToCode) {
    const TextCodec codec;
    struct Case {
        const char* label;
        std::string text;
        std::string code;
    };
    const std::vector<Case> cases = {
        {"ASCII letter", "A", "\\u41"},
        {"tab", "\t", "\\u09"},
        {"GBK character", kZhong, "\\u4E2D"},
        {"escapes are read first", "\\u4E2D\\n", "\\u4E2D\\u0A"},
        {"\\0 stays a code unit", "\\0", "\\u00"},
        {"three digits", "\\u0100", "\\u100"},
        {"surrogate pair as two code units", "\\u{1F600}", "\\uD83D\\uDE00"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codec.ScriptTextToCode(c.text), c.code) << c.label;
    }
}

// The codes that ScriptTextToCode writes have two or four digits for these characters (ASCII,
// and GBK characters from U+1000 up), which is exactly what EscapesToGbk reads back.
TEST(ScriptEscapes, EscapesToGbkUndoesTextToCodeOnRandomGbk) {
    std::mt19937 random(13);
    const TextCodec codec;
    // All six lie at U+1000 or above, so their codes have four digits. The character 一 may be
    // included because ScriptTextToCode, unlike AnsiToEscapes, does not stop at a low byte of
    // zero.
    const std::vector<std::string> characters = {kZhong,      kYi,         Gbk(u8"刘"),
                                                 Gbk(u8"備"), Gbk(u8"，"), "\x80"};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int n = static_cast<int>(random() % 20); n > 0; --n) {
            if (random() % 2) {
                char c = static_cast<char>(1 + random() % 127);
                // A backslash would be read as the start of an escape before encoding, so the text
                // that comes back could differ. The slash takes its place.
                text += c == '\\' ? '/' : c;
            } else {
                text += characters[random() % characters.size()];
            }
        }
        ASSERT_EQ(Spaced(codec.EscapesToGbk(codec.ScriptTextToCode(text))), Spaced(text));
    }
}

TEST(UnicodeEscapes, EscapesToGbkAndAnsiToEscapes) {
    const TextCodec codec;
    struct Case {
        const char* label;
        std::string (TextCodec::*operation)(std::string_view) const;
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"two and four digits, either case", &TextCodec::EscapesToGbk, "\\u4e2d\\U41",
         kZhong + "A"},
        {"empty pieces skipped", &TextCodec::EscapesToGbk, "\\u\\u4E2D\\u", kZhong},
        {"piece of another length ends the reading", &TextCodec::EscapesToGbk, "\\u4E2D\\u4\\u41",
         kZhong},
        {"text before the first escape", &TextCodec::EscapesToGbk, "abc\\u4E2D", ""},
        {"two-digit piece that is not hex", &TextCodec::EscapesToGbk, "\\u41\\uZZ\\u42", "A"},
        {"four-digit piece that is not hex", &TextCodec::EscapesToGbk, "\\u4E2G\\u41", ""},
        {"zero code unit ends the text", &TextCodec::EscapesToGbk, "\\u41\\u00\\u42", "A"},
        {"character GBK lacks ends the text", &TextCodec::EscapesToGbk, "\\u41\\uAC00\\u42", "A"},
        {"empty", &TextCodec::EscapesToGbk, "", ""},
        {"ASCII and GBK", &TextCodec::AnsiToEscapes, "A" + kZhong, "\\u41\\u4E2D"},
        {"stops at 一", &TextCodec::AnsiToEscapes, kZhong + kYi + "A", "\\u4E2D"},
        {"euro", &TextCodec::AnsiToEscapes, "A\x80", "\\u41\\u20AC"},
        {"empty ANSI", &TextCodec::AnsiToEscapes, "", ""},
    };
    for (const auto& c : cases) {
        // Compared as hex because the expected texts may hold GBK bytes that would be unreadable
        // in a failure message.
        EXPECT_EQ(Spaced((codec.*c.operation)(c.input)), Spaced(c.expected)) << c.label;
    }
    // 刀 is U+5200: any code unit whose low byte is zero ends the output, not only 一.
    EXPECT_EQ(codec.AnsiToEscapes(Gbk(u8"A刀B")), "\\u41");
}

TEST(UnicodeEscapes, EscapesRoundTrip) {
    const TextCodec codec;
    // The text avoids code units with a low byte of zero, since AnsiToEscapes would end there and
    // the rest would be lost. Adding a character such as 一 would break the round trip.
    const std::string text = Gbk(u8"刘备，字玄德。A1");
    EXPECT_EQ(Spaced(codec.EscapesToGbk(codec.AnsiToEscapes(text))), Spaced(text));
}

TEST(PercentU, BothWays) {
    const TextCodec codec;
    EXPECT_EQ(codec.GbkToPercentU(kZhong + "A"), "%u4E2D%u0041");
    EXPECT_EQ(codec.GbkToPercentU("\x80"), "%u20AC");
    EXPECT_EQ(codec.GbkToPercentU(""), "");
    struct Case {
        const char* label;
        std::string input;
        std::string expected;
    };
    for (const auto& c : {
             Case{"from GbkToPercentU", "%u4E2D%u0041", kZhong + "A"},
             Case{"lower-case digits", "%u4e2d", kZhong},
             Case{"no %u at all", "4E2D0041", kZhong + "A"},
             Case{"incomplete code unit dropped", "%u4E2D%u00", kZhong},
             Case{"odd digit dropped", "%u4E2D%u0", kZhong},
             Case{"pair that is not hex ends the reading", "%u4E2D%u00zz%u0041", kZhong},
             Case{"zero code unit ends the text", "%u0041%u0000%u0042", "A"},
             Case{"character GBK lacks ends the text", "%u0041%uAC00%u0042", "A"},
             Case{"empty", "", ""},
         }) {
        EXPECT_EQ(Spaced(codec.PercentUToGbk(c.input)), Spaced(c.expected)) << c.label;
    }
}

TEST(PercentU, RoundTripOverRandomGbk) {
    std::mt19937 random(17);
    const TextCodec codec;
    // The single characters % and u can come together by chance and form a literal %u. It survives
    // because both are written as escapes of their own, %u0025%u0075. The character 一 is included
    // too, as a low byte of zero does not end GbkToPercentU.
    const std::vector<std::string> characters = {kZhong, kYi, Gbk(u8"刘"), Gbk(u8"國"), Gbk(u8"。"),
                                                 "\x80", "%", "u",         "A",         " "};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int n = static_cast<int>(random() % 20); n > 0; --n) {
            text += characters[random() % characters.size()];
        }
        ASSERT_EQ(Spaced(codec.PercentUToGbk(codec.GbkToPercentU(text))), Spaced(text));
    }
}

// Input and output are both GBK, which holds simplified and traditional characters alike, so only
// the characters change and not the code page.
TEST(ChineseForms, SimplifiedAndTraditionalPairs) {
    const TextCodec codec;
    struct Pair {
        std::u8string_view simplified;
        std::u8string_view traditional;
    };
    for (const auto& p : {Pair{u8"国", u8"國"}, Pair{u8"体", u8"體"}, Pair{u8"发", u8"發"},
                          Pair{u8"刘备", u8"劉備"}, Pair{u8"三国演义", u8"三國演義"}}) {
        EXPECT_EQ(Spaced(codec.SimplifiedToTraditional(Gbk(p.simplified))),
                  Spaced(Gbk(p.traditional)));
        EXPECT_EQ(Spaced(codec.TraditionalToSimplified(Gbk(p.traditional))),
                  Spaced(Gbk(p.simplified)));
    }
    // Checked one way only, because 發 and 髮 share the simplified form 发. Going back from 发 gives
    // 發, so a text with 髮 does not survive a round trip.
    EXPECT_EQ(Spaced(codec.TraditionalToSimplified(Gbk(u8"髮"))), Spaced(Gbk(u8"发")));
}

// A two-byte character is replaced only by another two-byte one and otherwise stays, which keeps
// the length equal up to the first zero byte. Callers can therefore write a result over its source
// in a field of fixed size.
TEST(ChineseForms, LengthInBytesIsKept) {
    const TextCodec codec;
    struct Case {
        const char* label;
        std::string (TextCodec::*operation)(std::string_view) const;
        std::string input;
        std::string expected;
    };
    // A stray 0x81 is copied as a single byte and reading goes on with the next one. In 81 20
    // followed by 国 the space is kept and 国 is still converted, so one bad byte does not put the
    // following pairs out of step.
    const std::vector<Case> cases = {
        {"ASCII and punctuation stay", &TextCodec::SimplifiedToTraditional, Gbk(u8"A国，b体。\x01"),
         Gbk(u8"A國，b體。\x01")},
        {"characters that are the same stay", &TextCodec::SimplifiedToTraditional, kZhong + kYi,
         kZhong + kYi},
        // 鲃 maps to U+4C3E, which GBK lacks: it stays.
        {"mapped form without GBK form stays", &TextCodec::SimplifiedToTraditional,
         HexText("F7 84") + "A", HexText("F7 84") + "A"},
        // 儸 maps to U+3469, which GBK lacks: it stays.
        {"mapped form without GBK form stays back", &TextCodec::TraditionalToSimplified,
         HexText("83 AC"), HexText("83 AC")},
        {"euro and a stray lead byte stay", &TextCodec::TraditionalToSimplified,
         "\x80" + Gbk(u8"國") + "\x81", "\x80" + Gbk(u8"国") + "\x81"},
        {"lead byte before a byte that cannot trail it", &TextCodec::SimplifiedToTraditional,
         "\x81 " + Gbk(u8"国"), "\x81 " + Gbk(u8"國")},
        {"ends at a zero byte", &TextCodec::SimplifiedToTraditional,
         Gbk(u8"国") + std::string(1, '\0') + "x", Gbk(u8"國")},
        {"empty", &TextCodec::TraditionalToSimplified, "", ""},
    };
    for (const auto& c : cases) {
        const std::string result = (codec.*c.operation)(c.input);
        EXPECT_EQ(Spaced(result), Spaced(c.expected)) << c.label;
    }
}

TEST(Big5, SentenceBothWays) {
    const TextCodec codec;
    // The three forms are spelled out in hex so that the expected values do not come from the
    // codec being tested.
    const std::string big5 =
        HexText("BC 42 B3 C6 A1 41 A6 72 A5 C8 BC 77 A1 43");  // 劉備，字玄德。
    // Still traditional characters, but in GBK. It differs from the simplified form below only in
    // the first two characters, 84 A2 82 E4 against C1 F5 B1 B8.
    const std::string gbkTraditional = HexText("84 A2 82 E4 A3 AC D7 D6 D0 FE B5 C2 A1 A3");
    const std::string gbkSimplified = HexText("C1 F5 B1 B8 A3 AC D7 D6 D0 FE B5 C2 A1 A3");
    // Confirms the hand-written bytes against ICU first, so a slip in the hex is not mistaken for
    // a fault in the codec.
    ASSERT_EQ(big5, Big5(u8"劉備，字玄德。"));
    ASSERT_EQ(gbkSimplified, Gbk(u8"刘备，字玄德。"));

    // Big5ToGbk and GbkToBig5 change only the code page and keep the traditional characters. The
    // two composites below also change the characters, so they start or end with the simplified
    // form.
    EXPECT_EQ(Spaced(codec.Big5ToGbk(big5)), Spaced(gbkTraditional));
    EXPECT_EQ(Spaced(codec.GbkToBig5(gbkTraditional)), Spaced(big5));
    EXPECT_EQ(Spaced(codec.Big5ToSimplifiedGbk(big5)), Spaced(gbkSimplified));
    EXPECT_EQ(Spaced(codec.GbkToTraditionalBig5(gbkSimplified)), Spaced(big5));
}

TEST(Big5, MissingCharacterEndsTheText) {
    const TextCodec codec;
    struct Case {
        const char* label;
        std::string (TextCodec::*operation)(std::string_view) const;
        std::string input;
        std::string expected;
    };
    // The text 三国演义 shows why the order of steps in GbkToTraditionalBig5 matters. GbkToBig5 alone
    // writes A4 54 for 三 and stops at 国, while mapping to 國 first lets all four characters
    // through, eight bytes in total.
    const std::vector<Case> cases = {
        // 国 has no Big5 form.
        {"GbkToBig5 stops at 国", &TextCodec::GbkToBig5, Gbk(u8"三国演义"), HexText("A4 54")},
        {"GbkToTraditionalBig5 maps it first", &TextCodec::GbkToTraditionalBig5, Gbk(u8"三国演义"),
         HexText("A4 54 B0 EA BA 74 B8 71")},
        // Big5 A1 45 is U+2027, which GBK lacks.
        {"Big5ToGbk stops at a character GBK lacks", &TextCodec::Big5ToGbk,
         "A" + HexText("A1 45") + "B", "A"},
        {"euro both ways", &TextCodec::Big5ToGbk, HexText("A3 E1"), "\x80"},
        {"euro back", &TextCodec::GbkToBig5, "\x80", HexText("A3 E1")},
        {"Big5 empty", &TextCodec::Big5ToGbk, "", ""},
        {"GBK empty", &TextCodec::GbkToBig5, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Spaced((codec.*c.operation)(c.input)), Spaced(c.expected)) << c.label;
    }
}

// Random bytes through every operation: texts that come back never hold a zero byte, the
// lengths that the rules fix hold, and (under the sanitizers) nothing reads past its input.
TEST(AnyInput, ResultsAreWellFormed) {
    std::mt19937 random(23);
    const TextCodec codec;
    for (int round = 0; round < 400; ++round) {
        std::string raw(random() % 40, ' ');
        // The full byte range, zeros included, so that many inputs hold stray lead bytes and an
        // early end of text.
        for (auto& c : raw) c = static_cast<char>(random());
        // Bias some rounds towards the characters the escape readers look for.
        if (round % 2) {
            static const char kSpecial[] = "\\uUx%{}0123456789abcdefABCDEF=";
            for (auto& c : raw) {
                if (random() % 2) c = kSpecial[random() % (sizeof kSpecial - 1)];
            }
        }
        const Bytes bytes = BytesOf(raw);
        // The part of the input before its first zero byte, which is as far as the text operations
        // read. When there is none, find returns the largest possible size and the minimum falls
        // back to the full length.
        const std::string_view text(raw.data(), std::min(raw.size(), raw.find('\0')));

        // The position in this list is the number shown in the failure message, starting at 0 with
        // UrlEncode. Inserting a call in the middle renumbers those after it.
        const std::vector<std::string> texts = {
            codec.UrlEncode(raw),
            codec.UrlEncodeAddress(raw),
            codec.UrlDecode(raw),
            codec.ScriptCodeToText(raw),
            codec.ScriptTextToCode(raw),
            codec.EscapesToGbk(raw),
            codec.AnsiToEscapes(raw),
            codec.Utf16ToGbk(bytes),
            codec.Utf8ToGbk(bytes),
            codec.GbkToPercentU(raw),
            codec.PercentUToGbk(raw),
            codec.SimplifiedToTraditional(raw),
            codec.TraditionalToSimplified(raw),
            codec.Big5ToGbk(raw),
            codec.Big5ToSimplifiedGbk(raw),
            codec.GbkToBig5(raw),
            codec.GbkToTraditionalBig5(raw),
        };
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ASSERT_EQ(texts[i].find('\0'), std::string::npos)
                << "result " << i << " of " << Spaced(raw);
        }
        // Compared with the shortened text and not with the raw input, because conversion ends at
        // the first zero byte.
        ASSERT_EQ(codec.SimplifiedToTraditional(raw).size(), text.size()) << Spaced(raw);
        ASSERT_EQ(codec.TraditionalToSimplified(raw).size(), text.size()) << Spaced(raw);
        // The output may hold only a backslash, u, digits and upper-case hex letters, whatever
        // bytes went in. An empty result passes as well.
        ASSERT_EQ(codec.ScriptTextToCode(raw).find_first_not_of("\\u0123456789ABCDEF"),
                  std::string::npos);
        // Whole groups of three only: 10 bytes give 3, and the tenth is ignored.
        ASSERT_EQ(codec.PercentDecodeBytes(bytes).size(), bytes.size() / 3);
        // An upper bound and not an exact size, since padding in the input can take bytes off the
        // result.
        ASSERT_LE(codec.Base64Decode(bytes).size(), bytes.size() / 4 * 3);
        ASSERT_EQ(codec.GbkToUtf16(raw).size() % 2, 0u);
        ASSERT_EQ(codec.Utf8ToUtf16(bytes).size() % 2, 0u);
        const Bytes utf8 = codec.GbkToUtf8(raw);
        // Must come before the next line, because calling back on an empty array is undefined.
        // Even an empty input has to give the terminator.
        ASSERT_FALSE(utf8.empty());
        ASSERT_EQ(utf8.back(), 0);
        // The results of these last four calls are not examined. They run so that the sanitizers
        // can watch them on arbitrary input.
        codec.Utf16ToUtf8(bytes);
        codec.AnsiToUtf16(raw);
        codec.Base64Encode(bytes);
        // Switches between the two prefixes from round to round, with % in one round of three.
        codec.PercentEncodeBytes(bytes, round % 3 == 0);
    }
}

}  // namespace
}  // namespace tessaric
