/*
 * Checks CheckMarshalStructure, which walks the bytes of Marshal dumps laid end to end and reports
 * whether they are well formed, what fault was met and at which offset. Input comes from three
 * places: dumps made by a real Ruby process, byte strings spelled out by hand, and damaged copies
 * of real dumps. For hand-made and damaged input the tests gather a whole batch, send it through
 * Ruby's reader in one run, then compare the two answers index by index. The remaining tests work
 * out the right answer themselves, from dump sizes or from how the bytes were put together.
 */
#include "marshal/marshal_structure.h"

#include <gtest/gtest.h>

#include <QString>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fields/markers/marker_bytes.h"
#include "support/ruby_save.h"

namespace tessaric {
namespace {

// Used in two ways: BuildSamples requires it as a library, and RubyVerdicts runs it as a program
// with "verdicts" as its first argument.
const std::string kSamplesScript = FIXTURES_DIR "/marshal_samples.rb";

// Bytes written for reading: tokens apart by spaces; two hex digits are one byte, 'text' is its
// characters, any other token is its characters (type bytes: "[", "I", "l", "+" ...).
Bytes Notation(std::string_view notation) {
    Bytes out;
    std::size_t at = 0;
    while (at < notation.size()) {
        if (notation[at] == ' ') {
            ++at;
            continue;
        }
        // The split at spaces comes before quotes are looked at, so quoted text cannot hold a
        // space.
        std::size_t end = notation.find(' ', at);
        if (end == std::string_view::npos) end = notation.size();
        std::string_view token = notation.substr(at, end - at);
        at = end;
        // The casts matter: isxdigit is undefined for a negative char, which a byte above 0x7f may
        // be.
        if (token.size() == 2 && std::isxdigit(static_cast<unsigned char>(token[0])) &&
            std::isxdigit(static_cast<unsigned char>(token[1]))) {
            out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(token), nullptr, 16)));
            continue;
        }
        // The size test keeps a lone quote as a character; its front and back are the same quote,
        // and size() - 2 would wrap around.
        if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'') {
            token = token.substr(1, token.size() - 2);
        }
        out.insert(out.end(), token.begin(), token.end());
    }
    return out;
}

Bytes Join(const std::vector<Bytes>& parts) {
    Bytes joined;
    for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// The dumps of the Ruby objects, one after the other; each object is first checked to load back.
Bytes BuildSamples(const std::string& objects) {
    // The argument lands inside a Ruby array literal, so each expression parted by commas at the
    // top level becomes a dump of its own: "nil, true, false" gives three dumps, "[0, 1]" gives
    // one.
    return test::BuildSave("(require '" + kSamplesScript + "'; MarshalSamples.checked([" + objects +
                           "]))");
}

// How Ruby's Marshal.load reads each byte string as a sequence of 4.8 dumps: "ok",
// "structural: ..." or "other: ..." (see marshal_samples.rb).
std::vector<std::string> RubyVerdicts(const std::vector<Bytes>& blobs) {
    // Blobs may be empty or hold any byte, so no separator would do; each is preceded by its
    // length as four bytes, lowest first. A blob of 300 bytes (0x12c) starts with 2c 01 00 00.
    Bytes file;
    for (const Bytes& blob : blobs) {
        const auto size = static_cast<std::uint32_t>(blob.size());
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
        file.insert(file.end(), blob.begin(), blob.end());
    }
    const QString path = test::TempDir() + "/blobs.bin";
    test::WriteBytes(path, file);
    test::RubyProcess ruby({QString::fromStdString(kSamplesScript), "verdicts",
                            QString::fromStdString(test::RubyPath(path))});
    ruby.CloseWrite();
    // ADD_FAILURE does not stop the calling test, and the list returned here is empty. Callers
    // must therefore assert the number of verdicts before they index into it.
    if (!ruby.Finish(300000)) {
        ADD_FAILURE() << "ruby verdicts failed: " << ruby.StandardError().toStdString();
        return {};
    }
    std::vector<std::string> verdicts;
    std::istringstream lines(ruby.StandardOutput().toStdString());
    // One line answers one blob, in the order written, so verdict i belongs to blob i.
    for (std::string line; std::getline(lines, line);) verdicts.push_back(line);
    EXPECT_EQ(verdicts.size(), blobs.size());
    return verdicts;
}

// A verdict of "other: ..." satisfies neither of these two helpers. The hand-made cases count it
// as not loading; the mutation test draws no conclusion from it.
bool RubyLoads(const std::string& verdict) { return verdict == "ok"; }
bool RubyRefusesStructure(const std::string& verdict) { return verdict.starts_with("structural"); }

// Real dumps by Marshal.dump of every type the format has; each row names a byte run its dump
// must contain, so the row is known to exercise that type.
struct RealSample {
    const char* name;
    // Ruby expressions parted by commas, one dump each (see BuildSamples).
    const char* objects;
    // Looked for as one unbroken run anywhere in the joined dumps, so it may cross from one dump
    // into the next.
    const char* mustContain;  // in Notation()
};

TEST(MarshalStructure, RealDumpsOfEveryTypePass) {
    // Small integers are stored in one byte, shifted by 5 away from zero: 1 is 06, 122 is 7f, -1
    // is fa, -123 is 80. Beyond that a count byte comes first, negative for negative numbers, then
    // the low bytes in order: 256 is 02 00 01 and -257 is fe ff fe. From 2**30 up, and below
    // -(2**30), the value is dumped as a bignum, hence the separate row.
    const std::vector<RealSample> samples = {
        {"nil true false", "nil, true, false", "04 08 0 04 08 T 04 08 F"},
        {"fixnum 0 and one-byte forms", "[0, 1, -1, 122, -123]", "i 00 i 06 i fa i 7f i 80"},
        {"fixnum length forms",
         "[123, -124, 255, 256, -256, -257, 65535, 65536, -65537, 2**24, -(2**24) - 1, "
         "2**30 - 1, -(2**30)]",
         "i 01 7b i ff 84 i 01 ff i 02 00 01 i ff 00 i fe ff fe i 02 ff ff i 03 00 00 01 "
         "i fd ff ff fe i 04 00 00 00 01 i fc ff ff ff fe i 04 ff ff ff 3f i fc 00 00 00 c0"},
        {"bignum", "[2**30, -(2**31), 2**70, -(2**70), 2**64 - 1]", "l - 07 00 00 00 80"},
        {"float", "[1.5, -0.0, 1e100, Float::INFINITY, -Float::INFINITY, Float::NAN]",
         "f 08 'nan'"},
        {"string", "['', 'abc', \"\\xff\".b, 'x'.encode('UTF-16LE')]", "\" 06 ff"},
        {"symbol and symbol link", "[:abc, :abc, :def, :\"\\u00e9\"]", "; 00"},
        {"object link", "(s = 'x'; [s, s, [s]]), (a = []; a << a)", "@ 06 [ 06 @ 06"},
        {"array and hash", "[[1, [2]], {1 => 'a', :k => [nil], 'h' => {}}]", "{ 08"},
        {"hash with default", "(h = Hash.new(5); h[1] = 2; h)", "} 06 i 06 i 07 i 0a"},
        {"object", "Game_System.new, Errno::ENOENT.new", "o :"},
        {"struct", "Point.new(1, 'two'), Process::Tms.new(1, 2, 3, 4)", "S :"},
        {"user defined", "Dumped.new('abc'), Dumped.new(\"\\xff\".b)", "I u :"},
        {"user defined time", "Time.at(0, 5, in: '+09:00'), (t = Time.at(7); [t, t, t.dup])",
         "u : 09 'Time'"},
        {"user marshal", "Marshalled.new([1, 'x']), Rational(1, 3), Complex(1, 2)", "U :"},
        {"data", "Thread::Mutex.new", "d :"},
        {"extended", "(o = Object.new; o.extend(Tagged); o), (s = +'x'; s.extend(Tagged); s)",
         "e :"},
        {"class and module", "[String, Point, Kernel, Tagged]", "m 0b 'Kernel'"},
        {"regexp", "[/ab+c/i, /\\d+/m, Regexp.new(\"\\u00e9\")]", "I /"},
        {"user class", "[LabelString.new('q'), RowArray[1, 2], TallyHash[1, 2]]", "C :"},
        {"game save",
         "Game_System.new, Game_Party.new(items: {1 => 2}), "
         "Game_Actors.new([Game_Actor.new('a', [1, 2, 3, 4, 5, 6, 7, 8]), "
         "Game_Actor.new('b', [8, 7, 6, 5, 4, 3, 2, 1], level: 9)])",
         "'@actors'"},
    };
    for (const RealSample& sample : samples) {
        SCOPED_TRACE(sample.name);
        const Bytes bytes = BuildSamples(sample.objects);
        // Stops here if Ruby delivered nothing, since the checks below would then say nothing
        // about the sample.
        ASSERT_FALSE(bytes.empty());
        EXPECT_NE(FindBytes(bytes, Notation(sample.mustContain)), -1) << "sample misses its type";
        const StructureCheck check = CheckMarshalStructure(bytes);
        EXPECT_TRUE(check.ok) << FaultName(check.fault) << " at " << check.offset;
        // On success the offset is the end of the whole input, not the start of the last dump.
        EXPECT_EQ(check.offset, bytes.size());
        EXPECT_EQ(check.fault, StructureFault::kNone);
    }
}

// A save of three dumps: every prefix fails except those that end where a dump ends.
TEST(MarshalStructure, EveryPrefixFailsUnlessItEndsAtADumpBoundary) {
    const std::vector<Bytes> dumps = {
        BuildSamples("Game_Party.new(items: {1 => 2}, weapons: {3 => 1})"),
        BuildSamples("[Time.at(7), :a, :a, 'b', 2**70, 1.5, Point.new(1, 2), Dumped.new('c')]"),
        BuildSamples("(h = Hash.new('d'); h[:k] = [h, /x/]; h)"),
    };
    const Bytes save = Join(dumps);
    // Holds running totals: dumps of 10, 20 and 5 bytes give 10, 30 and 35. Zero is left out, so
    // the empty prefix is expected to fail.
    std::set<std::size_t> boundaries;
    std::size_t end = 0;
    for (const Bytes& dump : dumps) boundaries.insert(end += dump.size());

    // Runs up to and including the full size, so the undamaged save is tried as well.
    for (std::size_t n = 0; n <= save.size(); ++n) {
        const StructureCheck check = CheckMarshalStructure(ByteView(save).first(n));
        EXPECT_EQ(check.ok, boundaries.contains(n)) << "prefix of " << n << " bytes";
        // The check must not report a position beyond the bytes it was given, even where a length
        // inside them promises more.
        EXPECT_LE(check.offset, n);
        EXPECT_EQ(check.fault == StructureFault::kNone, check.ok);
    }
}

TEST(MarshalStructure, BytesAfterTheLastDumpFail) {
    const Bytes save = BuildSamples("Game_System.new, [1, 'two']");
    // The cases below prove something about the added bytes only if the save passes without them.
    ASSERT_TRUE(CheckMarshalStructure(save).ok);
    const auto withExtra = [&save](const char* extra) {
        Bytes longer = save;
        const Bytes more = Notation(extra);
        longer.insert(longer.end(), more.begin(), more.end());
        return longer;
    };
    // These cover stray bytes, a bare or partial version, an array missing its one element, and a
    // complete third dump followed by a stray byte or by the start of a fourth.
    for (const char* extra : {"0", "00", "04", "04 08", "04 08 [ 06", "04 08 0 0", "04 08 0 04"}) {
        SCOPED_TRACE(extra);
        const StructureCheck check = CheckMarshalStructure(withExtra(extra));
        EXPECT_FALSE(check.ok);
        // The fault must lie in the added part; an earlier offset would blame the sound dumps.
        EXPECT_GE(check.offset, save.size());
    }
    EXPECT_TRUE(CheckMarshalStructure(withExtra("04 08 0")).ok) << "a further complete dump";
}

// Hand-made dumps whose answer turns on how the reader counts its tables; Ruby's Marshal.load
// gives the same answer for every one.
struct HandMadeCase {
    const char* name;
    const char* notation;  // see Notation()
    bool ok;
    // Not read when ok is true: the expected offset is then the size of the input, and the rows
    // put 0 here.
    std::size_t offset;  // where the check stops when it fails
};

TEST(MarshalStructure, LinksAndLengthsAgreeWithRubysReader) {
    // Link numbers use the same shifted integers, so "@ 00" means object 0 and "@ 06" object 1. In
    // "04 08 [ 06 @ 06" the array is object 0 and nothing is object 1, so the check stops at the
    // '@', offset 4. A bad link or type is reported at its type byte, a bad length at the length
    // itself, and an integer cut short at the end of the input.
    const std::vector<HandMadeCase> cases = {
        {"array links to itself", "04 08 [ 06 @ 00", true, 0},
        {"object link with an empty table", "04 08 @ 00", false, 2},
        {"object link one past the table", "04 08 [ 06 @ 06", false, 4},
        {"wrapped string is one object", "04 08 [ 07 I \" 06 'a' 06 : 06 'ET' @ 06", true, 0},
        {"wrapped string is only one object", "04 08 [ 07 I \" 06 'a' 06 : 06 'ET' @ 07", false,
         13},
        {"symbols are not objects", "04 08 [ 07 : 06 'a' @ 06", false, 7},
        {"fixnums are not objects", "04 08 [ 07 i 06 @ 06", false, 6},
        {"true is not an object", "04 08 [ 07 T @ 06", false, 5},
        {"floats are objects", "04 08 [ 07 f 06 '1' @ 06", true, 0},
        {"bignums are objects", "04 08 [ 07 l + 06 01 00 @ 06", true, 0},
        {"symbol link back", "04 08 [ 07 : 06 'a' ; 00", true, 0},
        {"symbol link with no symbols", "04 08 ; 00", false, 2},
        {"symbol link past the table", "04 08 [ 07 : 06 'a' ; 06", false, 7},
        {"class name by symbol link", "04 08 [ 07 o : 0b 'Object' 00 o ; 00 00", true, 0},
        {"struct registers before its members", "04 08 S : 0a 'Point' 07 : 06 x @ 00 : 06 y 0",
         true, 0},
        {"struct is only one object", "04 08 S : 0a 'Point' 07 : 06 x @ 06 : 06 y 0", false, 14},
        {"user-defined object registers after its variables",
         "04 08 [ 07 I u : 0b 'Dumped' 08 'abc' 06 : 06 E @ 06", false, 22},
        {"user-defined object registered once its variables are read",
         "04 08 [ 07 I u : 0b 'Dumped' 08 'abc' 06 : 06 E @ 00 @ 06", true, 0},
        {"user marshal registers before its data", "04 08 U : 0f 'Marshalled' @ 00", true, 0},
        {"object registers before its variables", "04 08 o : 0b 'Object' 06 : 07 '@a' @ 00", true,
         0},
        {"hash default links to the hash", "04 08 } 00 @ 00", true, 0},
        {"class and module are objects", "04 08 [ 08 c 0b 'String' m 0b 'Kernel' @ 07", true, 0},
        {"old module reference", "04 08 M 0f 'Comparable'", true, 0},
        {"each dump has its own symbols", "04 08 : 06 'a' 04 08 ; 00", false, 7},
        {"each dump has its own objects", "04 08 \" 06 'a' 04 08 @ 00", false, 7},
        {"symbol link with instance variables", "04 08 o : 0b 'Object' 06 I ; 00 i 06", false, 13},
        {"negative instance variable count", "04 08 o : 0b 'Object' fa", true, 0},
        {"nested instance variable wrappers", "04 08 I I \" 06 'a' 00 00", true, 0},
        {"user class around a string", "04 08 C : 0b 'String' \" 06 'a'", true, 0},
        {"user class around a fixnum", "04 08 C : 0b 'String' i 06", false, 11},
        {"module with instance variables", "04 08 I M 0f 'Comparable' 06 : 06 'ET'", false, 3},
        {"negative string length", "04 08 \" fa", false, 3},
        {"negative array length", "04 08 [ fa", false, 3},
        {"negative bignum length", "04 08 l + fa", false, 4},
        {"string longer than the data", "04 08 \" 0a 'abc'", false, 3},
        {"array longer than the data", "04 08 [ 0a '000'", false, 3},
        {"unknown type byte", "04 08 x", false, 2},
        {"ends inside an integer", "04 08 i 02 01", false, 5},
        {"byte after the dump", "04 08 0 00", false, 3},
    };
    // Built up front so that one Ruby process can judge them together.
    std::vector<Bytes> blobs;
    for (const HandMadeCase& c : cases) blobs.push_back(Notation(c.notation));
    const std::vector<std::string> verdicts = RubyVerdicts(blobs);
    ASSERT_EQ(verdicts.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const StructureCheck check = CheckMarshalStructure(blobs[i]);
        EXPECT_EQ(check.ok, cases[i].ok) << FaultName(check.fault);
        EXPECT_EQ(check.offset, cases[i].ok ? blobs[i].size() : cases[i].offset)
            << FaultName(check.fault);
        // Tests the table itself against Ruby, so a wrong expectation in a row shows up even when
        // the check agrees with it.
        EXPECT_EQ(RubyLoads(verdicts[i]), cases[i].ok) << "Ruby: " << verdicts[i];
    }
}

// Stricter than Ruby's reader on purpose: a save is 4.8 dumps and nothing else.
TEST(MarshalStructure, NotASequenceOfVersion48Dumps) {
    // Ruby is not asked here, because its answer may rightly differ. A wrong or incomplete version
    // is reported at the start of its dump, so the second dump in the last row fails at 3; a
    // version with nothing after it fails at 2, where the value should begin.
    const std::vector<HandMadeCase> cases = {
        {"empty", "", false, 0},
        {"older minor version", "04 07 0", false, 0},
        {"newer minor version", "04 09 0", false, 0},
        {"other major version", "05 08 0", false, 0},
        {"only a version byte", "04", false, 0},
        {"only the version", "04 08", false, 2},
        {"text", "'hello,world'", false, 0},
        {"second dump of another version", "04 08 0 04 07 0", false, 3},
    };
    for (const HandMadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const StructureCheck check = CheckMarshalStructure(Notation(c.notation));
        EXPECT_FALSE(check.ok);
        EXPECT_EQ(check.offset, c.offset) << FaultName(check.fault);
        EXPECT_NE(check.fault, StructureFault::kNone);
    }
}

// Any depth of nesting is followed, however the levels are built, without running out of stack:
// the whole nesting is well formed, and the same bytes one short end early.
TEST(MarshalStructure, NestingOfAnyDepthIsFollowed) {
    // Enough to exhaust a reader that calls itself once per level: at just 50 bytes a call, 200000
    // calls need 10 MB, more than the 8 MB stack usual on Linux.
    constexpr int kLevels = 200000;
    const auto repeat = [](const char* unit, int times) {
        const Bytes level = Notation(unit);
        Bytes out;
        for (int i = 0; i < times; ++i) out.insert(out.end(), level.begin(), level.end());
        return out;
    };
    // Some rows nest purely on the way in, others leave work for the way out. Two levels of hash
    // keys read "{ 06 { 06 0 T T": the inner hash is the key of the outer one, and each T is the
    // value still owed to a level. Wrappers likewise owe one variable count each, here 00. For
    // symbol variables, the first 0 belongs to the innermost name, and the repeated ones to the
    // levels around it.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"arrays", Join({Notation("04 08"), repeat("[ 06", kLevels), Notation("i 06")})},
        {"hash defaults", Join({Notation("04 08"), repeat("} 00", kLevels), Notation("0")})},
        {"hash keys",
         Join({Notation("04 08"), repeat("{ 06", kLevels), Notation("0"), repeat("T", kLevels)})},
        {"instance variable wrappers", Join({Notation("04 08"), repeat("I", kLevels),
                                             Notation("\" 06 'a'"), repeat("00", kLevels)})},
        {"strings with variables in variables",
         Join({Notation("04 08"), repeat("I \" 06 'a' 06 : 06 'x'", kLevels), Notation("0")})},
        {"extended", Join({Notation("04 08"), repeat("e : 06 'M'", kLevels), Notation("0")})},
        {"user classes",
         Join({Notation("04 08"), repeat("C : 06 'L' } 00", kLevels), Notation("0")})},
        {"objects",
         Join({Notation("04 08"), repeat("o : 06 'O' 06 : 06 'v'", kLevels), Notation("0")})},
        {"marshalled data",
         Join({Notation("04 08"), repeat("U : 06 'U'", kLevels), Notation("0")})},
        {"symbol instance variables",
         Join({Notation("04 08 o : 0b 'Object' 06"), repeat("I : 06 'a' 06", kLevels),
               Notation(": 06 'b' 0"), repeat("0", kLevels)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StructureCheck whole = CheckMarshalStructure(c.bytes);
        EXPECT_TRUE(whole.ok) << FaultName(whole.fault) << " at " << whole.offset;
        // The last byte is always one the nesting still needs. In the rows that close their levels
        // it belongs to the outermost one, so the reader must come back up through the whole depth
        // before it can notice the loss.
        const ByteView cut = ByteView(c.bytes).first(c.bytes.size() - 1);
        const StructureCheck early = CheckMarshalStructure(cut);
        EXPECT_FALSE(early.ok);
        EXPECT_EQ(early.fault, StructureFault::kEndsEarly);
        EXPECT_EQ(early.offset, cut.size());
    }
}

// Every one-byte change and every one-byte deletion of a real two-dump save, judged by this
// check and by Ruby's reader: what Ruby loads passes, and what Ruby refuses for its structure
// (too short, bad link, unknown type, negative length, not 4.8) fails.
TEST(MarshalStructure, MutatedSavesAgreeWithRubysReader) {
    // Repeating :sym and s makes the dump hold symbol and object links, which mutations can then
    // send astray. The second dump adds a version and a boundary in mid-save, and symbols that
    // must be counted afresh.
    const Bytes save = Join({
        BuildSamples("[Game_System.new('v'), :sym, :sym, (s = 'shared'), s, 1.5, 300, "
                     "Point.new(1, 'two'), Dumped.new('abc'), Marshalled.new([nil, true]), "
                     "/a+b/, {1 => [false]}, (h = Hash.new(0); h[:k] = 2; h), "
                     "LabelString.new('q'), String, Kernel, Thread::Mutex.new, "
                     "(o = Object.new; o.extend(Tagged); o)]"),
        BuildSamples("[:sym, 'x']"),
    });
    // The first eight are integers at the edges of the one-byte form, such as 7f for 122, 80 for
    // -123 and fa for -1; the others are type bytes. A change can thus alter a length or a link,
    // or turn one type into another.
    const std::vector<std::uint8_t> values = {
        0x00, 0x05, 0x06, 0x07, 0x0a, 0x7f, 0x80, 0xfa, '0', 'T', 'i', '"', ':', ';', '@', 'I',
        '[',  '{',  '}',  'o',  'u',  'U',  'S',  'l',  'f', '/', 'C', 'e', 'c', 'm', 'M', 'd'};
    std::vector<Bytes> mutants;
    for (std::size_t at = 0; at < save.size(); ++at) {
        for (std::uint8_t value : values) {
            // Writing the same value would leave the save undamaged.
            if (value == save[at]) continue;
            Bytes changed = save;
            changed[at] = value;
            mutants.push_back(std::move(changed));
        }
        // A deletion shifts what follows, so lengths no longer match their contents. With 32
        // values, each position yields 32 or 33 mutants; a save of 300 bytes gives nearly 10,000,
        // all held in memory for a single Ruby run.
        Bytes shorter = save;
        shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(at));
        mutants.push_back(std::move(shorter));
    }
    const std::vector<std::string> verdicts = RubyVerdicts(mutants);
    ASSERT_EQ(verdicts.size(), mutants.size());
    // Counted because mutants with any other verdict are skipped below: if Ruby answered "other"
    // throughout, the loop would compare nothing and still pass.
    int loaded = 0;
    int refused = 0;
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        const StructureCheck check = CheckMarshalStructure(mutants[i]);
        if (RubyLoads(verdicts[i])) {
            ++loaded;
            EXPECT_TRUE(check.ok) << "mutant " << i << ": " << FaultName(check.fault) << " at "
                                  << check.offset;
        } else if (RubyRefusesStructure(verdicts[i])) {
            ++refused;
            EXPECT_FALSE(check.ok) << "mutant " << i << ", Ruby: " << verdicts[i];
        }
    }
    // Both sides of the comparison are well represented.
    EXPECT_GT(loaded, 100);
    EXPECT_GT(refused, 1000);
}

}  // namespace
}  // namespace tessaric
