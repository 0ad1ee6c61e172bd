#include "marshal/marshal_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/index_oracle.h"
#include "support/ruby_save.h"

namespace tessaric {
namespace {

const std::string kSamplesScript = FIXTURES_DIR "/marshal_samples.rb";

// The dumps of the Ruby objects (marshal_samples.rb loaded), one after the other.
Bytes BuildSamples(const std::string& objects) {
    return test::BuildSave("(require '" + kSamplesScript + "'; MarshalSamples.checked([" + objects +
                           "]))");
}

std::string Text(ByteView bytes) { return {bytes.begin(), bytes.end()}; }

MarshalIndex IndexOf(ByteView bytes) {
    IndexedStructure indexed = IndexMarshalStructure(bytes);
    EXPECT_TRUE(indexed.check.ok) << FaultName(indexed.check.fault) << " at "
                                  << indexed.check.offset;
    EXPECT_TRUE(indexed.index.has_value());
    return indexed.index ? std::move(*indexed.index) : MarshalIndex{};
}

std::vector<MarshalChild> ChildrenOf(const MarshalIndex& index, MarshalNode node) {
    std::vector<MarshalChild> children;
    MarshalIndex::ChildReader reader = index.Children(node);
    while (const std::optional<MarshalChild> child = reader.Next()) children.push_back(*child);
    return children;
}

// A string's encoding as Ruby names it, from the variables its 'I' gives it.
std::string EncodingOf(const MarshalIndex& index, MarshalNode string) {
    for (const MarshalChild& child : ChildrenOf(index, string)) {
        const std::string name = Text(index.SymbolName(*child.key));
        if (name == "E") return index.Type(child.value) == 'T' ? "UTF-8" : "US-ASCII";
        if (name == "encoding") return Text(index.Payload(child.value));
    }
    return "ASCII-8BIT";
}

// The value as tests/fixtures/describe_save.rb prints what Marshal.load makes of it, for the
// types the game's saves hold (strings without quotes, backslashes or '#').
std::string Describe(const MarshalIndex& index, MarshalNode node) {
    const auto join = [&](auto&& each) {
        std::string text;
        for (const MarshalChild& child : ChildrenOf(index, node)) {
            if (!text.empty()) text += ", ";
            text += each(child);
        }
        return text;
    };
    switch (index.Type(node)) {
        case '0':
            return "nil";
        case 'T':
            return "true";
        case 'F':
            return "false";
        case 'i':
            return std::to_string(index.IntegerValue(node));
        case ':':
        case ';':
            return ":" + Text(index.SymbolName(node));
        case '@':
            return Describe(index, index.LinkTarget(node).value());
        case '"':
            return EncodingOf(index, node) + ":\"" + Text(index.Payload(node)) + "\"";
        case '[':
            return "[" + join([&](const MarshalChild& c) { return Describe(index, c.value); }) +
                   "]";
        case '{':
            return "{" + join([&](const MarshalChild& c) {
                       return Describe(index, *c.key) + "=>" + Describe(index, c.value);
                   }) +
                   "}";
        case 'o':
            return Text(index.ClassName(node)) + "(" + join([&](const MarshalChild& c) {
                       return Text(index.SymbolName(*c.key)) + "=" + Describe(index, c.value);
                   }) +
                   ")";
        default:
            return "(type " + std::string(1, static_cast<char>(index.Type(node))) + ")";
    }
}

std::string DescribeDumps(const MarshalIndex& index) {
    std::string lines;
    for (std::size_t i = 0; i < index.Dumps().size(); ++i) {
        lines += std::to_string(i) + ": " + Describe(index, index.Dumps()[i].Root()) + "\n";
    }
    return lines;
}

TEST(MarshalIndex, ReadsEveryDumpAsRubyLoadsIt) {
    const char* const samples[] = {
        "Game_System.new, Game_Party.new(items: {1 => 2}, weapons: {3 => 1, 54 => 2}, "
        "gold: 123456, battle_members: [2, 3])",
        "Game_Actors.new([Game_Actor.new('刘备', [1, 2, 3, 4, 5, 6, 7, 8], level: 9), "
        "Game_Actor.new('关羽', [8, 7, 6, 5, 4, 3, 2, 1], level: 40)]), :after",
        "(s = 'shared'; a = [1, 2]; [s, s, a, a, {s => a}, :sym, :sym, nil, true, false])",
        "[0, 1, -1, 122, -123, 123, -124, 255, 256, -256, -257, 65535, 65536, -65537, 2**24, "
        "-(2**24) - 1, 2**30 - 1, -(2**30)]",
        "['', 'abc', 'abc'.b, 'abc'.force_encoding('US-ASCII'), 'x'.encode('Shift_JIS'), '长']",
        "[[[]], {}, {'k' => {'j' => [nil]}}, (1..40).map { |i| \"s#{i}\" }, "
        "(1..30).to_h { |i| [i, [i, 'v']] }]",
    };
    for (const char* sample : samples) {
        SCOPED_TRACE(sample);
        const Bytes bytes = BuildSamples(sample);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(DescribeDumps(IndexOf(bytes)), test::DescribeSave(bytes));
    }
}

// What holds for the index of any well-formed save: each value's children stand one after the
// other, with only the counts of variable lists between them and after the last; a link names an
// object read before it; the objects of a dump are values of object types, in the order they stand
// except those that register after their variables. Returns the number of values of object types
// met, links not followed.
std::size_t ExpectConsistent(const MarshalIndex& index, MarshalNode node, std::size_t end) {
    const std::size_t nodeEnd = index.End(node);
    EXPECT_GT(nodeEnd, node.offset);
    EXPECT_LE(nodeEnd, end);
    std::size_t objects = test::IsObjectType(index.Type(node)) ? 1 : 0;
    if (const std::optional<MarshalNode> target = index.LinkTarget(node)) {
        EXPECT_LT(target->offset, node.offset);
        EXPECT_TRUE(test::IsObjectType(index.Type(*target)));
    }
    std::size_t next = 0;
    for (const MarshalChild& child : ChildrenOf(index, node)) {
        const std::size_t begin = child.key.value_or(child.value).offset;
        if (next == 0) {
            EXPECT_GT(begin, node.offset);
        } else {
            EXPECT_TRUE(begin >= next && test::OnlyCounts(index.Bytes(), next, begin))
                << "only counts between children";
        }
        if (child.key) {
            const std::size_t keyEnd = index.End(*child.key);
            EXPECT_EQ(child.value.offset, keyEnd);
            if (index.Type(*child.key) != ':' && index.Type(*child.key) != ';') {
                objects += ExpectConsistent(index, *child.key, nodeEnd);  // a hash's key
            }
        }
        objects += ExpectConsistent(index, child.value, nodeEnd);
        next = index.End(child.value);
    }
    if (next != 0) {
        EXPECT_TRUE(test::OnlyCounts(index.Bytes(), next, nodeEnd))
            << "only counts after the last child";
    }
    return objects;
}

void ExpectConsistent(const MarshalIndex& index, bool everyObjectReachable = true) {
    std::size_t previousEnd = 0;
    for (const MarshalIndex::Dump& dump : index.Dumps()) {
        EXPECT_EQ(dump.begin, previousEnd);
        EXPECT_EQ(index.End(dump.Root()), dump.end);
        const std::size_t objects = ExpectConsistent(index, dump.Root(), dump.end);
        if (everyObjectReachable) {
            EXPECT_EQ(objects, index.Objects(dump).size());
        }
        std::uint32_t previous = 0;
        for (const MarshalNode object : index.Objects(dump)) {
            EXPECT_TRUE(test::IsObjectType(index.Type(object)));
            EXPECT_GE(object.offset, dump.begin + 2);
            EXPECT_LT(object.offset, dump.end);
            if (std::string_view("ucm").find(static_cast<char>(index.Type(object))) ==
                std::string_view::npos) {
                EXPECT_GT(object.offset + 1, previous);
                previous = object.offset + 1;
            }
        }
        previousEnd = dump.end;
    }
    EXPECT_EQ(previousEnd, index.Bytes().size());
}

TEST(MarshalIndex, ChildrenTileEveryValueOfEveryType) {
    const char* const samples[] = {
        "nil, true, false, [0, 1, -1, 300, -70000, 2**30 - 1]",
        "[2**30, -(2**31), 2**70, -(2**70)], [1.5, -0.0, Float::INFINITY, Float::NAN]",
        "['', 'abc', \"\\xff\".b, 'x'.encode('UTF-16LE'), 'x'.encode('Shift_JIS')]",
        "[:abc, :abc, :def, :\"\\u00e9\", :\"\\u00e9\"]",
        "(s = 'x'; [s, s, [s]]), (a = []; a << a)",
        "[[1, [2]], {1 => 'a', :k => [nil], 'h' => {}}], (h = Hash.new(5); h[1] = 2; h)",
        "Game_System.new, Errno::ENOENT.new, Point.new(1, 'two'), Process::Tms.new(1, 2, 3, 4)",
        "Dumped.new('abc'), Dumped.new(\"\\xff\".b), Marshalled.new([1, 'x']), Rational(1, 3)",
        "Time.at(0, 5, in: '+09:00'), (t = Time.at(7); [t, t, t.dup])",
        "Thread::Mutex.new, (o = Object.new; o.extend(Tagged); o), "
        "(s = +'x'; s.extend(Tagged); s)",
        "[String, Point, Kernel, Tagged], [/ab+c/i, /\\d+/m, Regexp.new(\"\\u00e9\")]",
        "[LabelString.new('q'), RowArray[1, 2], TallyHash[1, 2]]",
        "Game_Party.new(items: {1 => 2}), Game_Actors.new([Game_Actor.new('a', [1, 2, 3, 4, 5, "
        "6, 7, 8]), Game_Actor.new('b', [8, 7, 6, 5, 4, 3, 2, 1], level: 9)])",
        "(1..200).map { |i| [i, \"s#{i}\" * (i % 7), {i => [i]}] }",
    };
    for (const char* sample : samples) {
        SCOPED_TRACE(sample);
        const Bytes bytes = BuildSamples(sample);
        ASSERT_FALSE(bytes.empty());
        ExpectConsistent(IndexOf(bytes));
    }
}

// Values of every type, with what the index tells of each.
TEST(MarshalIndex, TypesNamesPayloadsAndChildren) {
    const Bytes bytes = BuildSamples(
        "[Dumped.new('abc'), Point.new(1, 'two'), LabelString.new('q'), RowArray[1, 2], "
        "Marshalled.new([1, 'x']), Thread::Mutex.new, (o = Object.new; o.extend(Tagged); o), "
        "String, Kernel, /ab+c/i, 1.5, (h = Hash.new(5); h[1] = 2; h), 2**70]");
    const MarshalIndex index = IndexOf(bytes);
    const std::vector<MarshalChild> values = ChildrenOf(index, index.Dumps()[0].Root());
    ASSERT_EQ(values.size(), 13u);
    struct Expected {
        char type;
        const char* className;
        const char* payload;
        std::size_t children;
    };
    const Expected expected[] = {
        {'u', "Dumped", "abc", 1},     // the payload's encoding
        {'S', "Point", "", 2},         // x, y
        {'"', "LabelString", "q", 1},  // E
        {'[', "RowArray", "", 2},      //
        {'U', "Marshalled", "", 1},    // the data
        {'d', "Thread::Mutex", "", 1},
        {'o', "Object", "", 0},
        {'c', "", "String", 0},
        {'m', "", "Kernel", 0},
        {'/', "", "ab+c", 1},
        {'f', "", "1.5", 0},
        {'}', "", "", 2},  // the pair and the default
        {'l', "", "", 0},
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        const MarshalNode value = values[i].value;
        EXPECT_FALSE(values[i].key.has_value());
        EXPECT_EQ(index.Type(value), expected[i].type);
        EXPECT_EQ(Text(index.ClassName(value)), expected[i].className);
        EXPECT_EQ(Text(index.Payload(value)), expected[i].payload);
        EXPECT_EQ(ChildrenOf(index, value).size(), expected[i].children);
    }
    const std::vector<MarshalChild> point = ChildrenOf(index, values[1].value);
    EXPECT_EQ(Text(index.SymbolName(*point[0].key)), "x");
    EXPECT_EQ(index.IntegerValue(point[0].value), 1);
    EXPECT_EQ(Text(index.SymbolName(*point[1].key)), "y");
    EXPECT_EQ(Text(index.Payload(point[1].value)), "two");
    const std::vector<MarshalChild> hash = ChildrenOf(index, values[11].value);
    EXPECT_EQ(index.IntegerValue(*hash[0].key), 1);
    EXPECT_EQ(index.IntegerValue(hash[0].value), 2);
    EXPECT_FALSE(hash[1].key.has_value());
    EXPECT_EQ(index.IntegerValue(hash[1].value), 5);
    const std::vector<MarshalChild> data = ChildrenOf(index, values[4].value);
    EXPECT_EQ(index.Type(data[0].value), '[');
}

TEST(MarshalIndex, IntegersInEveryForm) {
    const std::vector<std::pair<std::int64_t, int>> integers = {
        {0, 1},
        {1, 1},
        {-1, 1},
        {122, 1},
        {-123, 1},
        {123, 2},
        {-124, 2},
        {255, 2},
        {256, 3},
        {-256, 2},
        {-257, 3},
        {65535, 3},
        {65536, 4},
        {-65537, 4},
        {1 << 24, 5},
        {-(1 << 24) - 1, 5},
        {(1 << 30) - 1, 5},
        {-(1 << 30), 5},
    };
    std::string list = "[";
    for (const auto& [value, length] : integers) list += std::to_string(value) + ",";
    list.back() = ']';
    const Bytes bytes = BuildSamples(list);
    const MarshalIndex index = IndexOf(bytes);
    const std::vector<MarshalChild> values = ChildrenOf(index, index.Dumps()[0].Root());
    ASSERT_EQ(values.size(), integers.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const MarshalNode value = values[i].value;
        EXPECT_EQ(index.Type(value), 'i');
        EXPECT_EQ(index.IntegerValue(value), integers[i].first);
        EXPECT_EQ(index.IntegerLength(value), integers[i].second) << integers[i].first;
        EXPECT_EQ(index.End(value), value.offset + 1 + integers[i].second);
    }
}

// A 'u' object is registered after the objects among its variables: a Time's zone string
// comes first, so the link to the Time is the object after it.
TEST(MarshalIndex, LinksNameTheObjectsRubyShares) {
    const Bytes bytes = BuildSamples("(t = Time.at(7).utc; z = 'z'; [t, z, t, z])");
    const MarshalIndex index = IndexOf(bytes);
    const std::vector<MarshalChild> values = ChildrenOf(index, index.Dumps()[0].Root());
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(index.Type(values[0].value), 'u');
    EXPECT_EQ(Text(index.ClassName(values[0].value)), "Time");
    EXPECT_EQ(index.Type(values[2].value), '@');
    EXPECT_EQ(index.LinkTarget(values[2].value), values[0].value);
    EXPECT_EQ(index.LinkTarget(values[3].value), values[1].value);
    EXPECT_EQ(index.LinkTarget(values[1].value), std::nullopt);
    // the Time's variables hold the zone, an object of its own
    const std::vector<MarshalChild> time = ChildrenOf(index, values[0].value);
    ASSERT_EQ(time.size(), 1u);
    EXPECT_EQ(Text(index.SymbolName(*time[0].key)), "zone");
    EXPECT_EQ(index.Type(time[0].value), '"');
    const std::span<const MarshalNode> objects = index.Objects(index.Dumps()[0]);
    ASSERT_EQ(objects.size(), 4u);  // the array, the zone, the Time, 'z'
    EXPECT_EQ(objects[1], time[0].value);
    EXPECT_EQ(objects[2], values[0].value);
}

// An 'I' may give a value an empty list of variables (a count of 0 or below): the count is part
// of the value, and no child.
TEST(MarshalIndex, EmptyVariableListsBelongToTheirValue) {
    const Bytes bytes = {0x04, 0x08, '[',  0x08,              // an array of three:
                         'I',  '[',  0x06, 'i',  0x06, 0x00,  // [1], no variables
                         'I',  '"',  0x06, 'a',  0xfa,        // "a", a count of -1
                         'i',  0x07};                         // 2
    const MarshalIndex index = IndexOf(bytes);
    const std::vector<MarshalChild> values = ChildrenOf(index, index.Dumps()[0].Root());
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].value.offset, 4u);
    EXPECT_EQ(index.End(values[0].value), 10u);
    EXPECT_EQ(values[1].value.offset, 10u);
    EXPECT_EQ(index.End(values[1].value), 15u);
    EXPECT_EQ(index.IntegerValue(values[2].value), 2);
    const std::vector<MarshalChild> inner = ChildrenOf(index, values[0].value);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(index.IntegerValue(inner[0].value), 1);
    EXPECT_TRUE(ChildrenOf(index, values[1].value).empty());
    ExpectConsistent(index);
}

// A name may stand behind several 'I' (Ruby never writes it, but reads it): it reads one list of
// variables, where a value reads one for each 'I'.
TEST(MarshalIndex, NamesBehindSeveralWrappersReadOneVariableList) {
    const Bytes bytes = {
        0x04, 0x08, '[',  0x07,                                          // an array of two:
        'o',  ':',  0x0b, 'O',  'b', 'j',  'e',  'c',  't',  0x06,       // an Object with
        'I',  'I',  ':',  0x07, '@', 'a',  0x06, ':',  0x06, 'E',  'T',  // @a =
        'I',  'I',  ':',  0x06, 'b', 0x06, ';',  0x07, 'F',  0x00,       // :b, two lists
        'i',  0x07};                                                     // 2
    const MarshalIndex index = IndexOf(bytes);
    EXPECT_EQ(DescribeDumps(index), "0: [Object(@a=:b), 2]\n");
    EXPECT_EQ(DescribeDumps(index), test::DescribeSave(bytes));
    const std::vector<MarshalChild> values = ChildrenOf(index, index.Dumps()[0].Root());
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(index.End(values[0].value), 35u);
    const std::vector<MarshalChild> variables = ChildrenOf(index, values[0].value);
    ASSERT_EQ(variables.size(), 1u);
    EXPECT_EQ(index.End(*variables[0].key), 25u);
    EXPECT_TRUE(ChildrenOf(index, *variables[0].key).empty());
    ExpectConsistent(index);
}

// A nesting 10,000 levels deep, as Ruby writes and reads it: arrays, hashes, objects and
// hash defaults around a string. Every level holds the next as its only child and, like it,
// ends at the last byte.
TEST(MarshalIndex, ReadsANestingTenThousandLevelsDeep) {
    const Bytes bytes = BuildSamples(
        "(d = 'deepest'; 10000.times { |i| d = case i % 4 when 0 then [d] when 1 then {i => d} "
        "when 2 then (o = Object.new; o.instance_variable_set(:@v, d); o) "
        "else Hash.new(d) end }; d)");
    const MarshalIndex index = IndexOf(bytes);
    ASSERT_EQ(index.Dumps().size(), 1u);
    MarshalNode node = index.Dumps()[0].Root();
    int levels = 0;
    for (; index.Type(node) != '"'; ++levels) {
        ASSERT_EQ(index.End(node), bytes.size()) << "level " << levels;
        const std::vector<MarshalChild> children = ChildrenOf(index, node);
        ASSERT_EQ(children.size(), 1u) << "level " << levels;
        node = children[0].value;
    }
    EXPECT_EQ(levels, 10000);
    EXPECT_EQ(Text(index.Payload(node)), "deepest");
    EXPECT_EQ(index.End(node), bytes.size());
    EXPECT_EQ(index.Objects(index.Dumps()[0]).size(), 10001u);
}

TEST(MarshalIndex, NoIndexForASaveThatFailsTheCheck) {
    const Bytes bytes = BuildSamples("Game_System.new, Game_Party.new");
    for (const std::size_t cut :
         {std::size_t{0}, std::size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
        const ByteView part = ByteView(bytes).first(cut);
        const IndexedStructure indexed = IndexMarshalStructure(part);
        const StructureCheck check = CheckMarshalStructure(part);
        EXPECT_FALSE(indexed.check.ok);
        EXPECT_EQ(indexed.check.offset, check.offset);
        EXPECT_EQ(indexed.check.fault, check.fault);
        EXPECT_FALSE(indexed.index.has_value());
    }
}

// Every one-byte change and deletion of a real save: the walk that indexes gives the check's
// answer, and wherever the bytes pass, an index that holds together.
TEST(MarshalIndex, MutatedSavesGiveTheChecksAnswerAndAConsistentIndex) {
    const Bytes save = BuildSamples(
        "[Game_System.new('v'), :sym, :sym, (s = 'shared'), s, 1.5, 300, Point.new(1, 'two'), "
        "Dumped.new('abc'), Marshalled.new([nil, true]), /a+b/, {1 => [false]}, "
        "(h = Hash.new(0); h[:k] = 2; h), LabelString.new('q'), String, Kernel, "
        "(o = Object.new; o.extend(Tagged); o), (1..30).to_a]");
    const std::uint8_t values[] = {0x00, 0x05, 0x06, 0x07, 0x0a, 0x7f, 0x80, 0xfa, '0', 'T', 'i',
                                   '"',  ':',  ';',  '@',  'I',  '[',  '{',  '}',  'o', 'u', 'U',
                                   'S',  'l',  'f',  '/',  'C',  'e',  'c',  'm',  'M', 'd'};
    int passed = 0;
    for (std::size_t at = 0; at < save.size(); ++at) {
        std::vector<Bytes> mutants;
        for (const std::uint8_t value : values) {
            if (value == save[at]) continue;
            mutants.push_back(save);
            mutants.back()[at] = value;
        }
        mutants.push_back(save);
        mutants.back().erase(mutants.back().begin() + static_cast<std::ptrdiff_t>(at));
        for (const Bytes& mutant : mutants) {
            const IndexedStructure indexed = IndexMarshalStructure(mutant);
            const StructureCheck check = CheckMarshalStructure(mutant);
            ASSERT_EQ(indexed.check.ok, check.ok) << "byte " << at;
            ASSERT_EQ(indexed.check.offset, check.offset) << "byte " << at;
            ASSERT_EQ(indexed.index.has_value(), check.ok);
            if (!check.ok) continue;
            ++passed;
            SCOPED_TRACE(at);
            // Objects may hide in a symbol's variables, which are not listed.
            ExpectConsistent(*indexed.index, false);
        }
    }
    EXPECT_GT(passed, 200);
}

// Passing over children lands where reading them one by one does, for every place to pass to:
// in arrays and hashes of every length around the marks, with and without a default, with lists
// inside their elements (whose marks stand between the outer list's) and variables after them.
TEST(MarshalIndex, SkipBeforeLandsWhereReadingChildByChildDoes) {
    const Bytes bytes = BuildSamples(
        "(0..3).to_a, (1..256).to_a, (1..257).map { |i| \"s#{i}\" }, (1..700).to_a, "
        "(1..600).map { |i| [i] * (i % 3 == 0 ? 300 : 1) }, "
        "(1..700).to_h { |i| [i, \"v#{i}\"] }, (h = Hash.new(0); (1..515).each { |i| h[i] = i }; "
        "h), "
        "RowArray.new((1..300).to_a), Game_Party.new(items: (1..900).to_h { |i| [i, i] })");
    const MarshalIndex index = IndexOf(bytes);
    int compared = 0;
    for (const MarshalIndex::Dump& dump : index.Dumps()) {
        std::vector<MarshalNode> lists = {dump.Root()};
        for (const MarshalChild& child : ChildrenOf(index, dump.Root())) {
            lists.push_back(child.value);  // the party's @items
        }
        for (const MarshalNode list : lists) {
            // where each child of a reader read one by one ends
            std::vector<std::size_t> ends;
            MarshalIndex::ChildReader reader = index.Children(list);
            while (reader.Next()) ends.push_back(reader.End());
            const std::size_t begin = list.offset;
            const std::size_t end = index.End(list);
            for (std::size_t offset = begin; offset <= end; offset += 1 + (end - begin) / 97) {
                MarshalIndex::ChildReader skipping = index.Children(list);
                const std::uint64_t passed = skipping.SkipBefore(offset);
                const auto expected = static_cast<std::uint64_t>(
                    std::upper_bound(ends.begin(), ends.end(), offset) - ends.begin());
                // a reader passes over its own list only, not the variables after it
                ASSERT_LE(passed, expected) << "at " << offset;
                std::vector<std::size_t> rest;
                while (skipping.Next()) rest.push_back(skipping.End());
                ASSERT_EQ(std::vector<std::size_t>(
                              ends.begin() + static_cast<std::ptrdiff_t>(passed), ends.end()),
                          rest)
                    << "at " << offset;
                if (passed == expected) ++compared;
            }
        }
    }
    EXPECT_GT(compared, 500);
}

// An edit inside one number or string moves the offsets behind it and leaves the index otherwise
// as it was: the index of the edited bytes, compared whole. Any other edit is left to indexing
// the bytes whole. Each edit is Ruby's own, the same object dumped with one thing changed.
TEST(MarshalIndex, AnEditInsideOneNumberOrStringMovesTheOffsetsBehindIt) {
    struct Case {
        std::string changed;  // merged into the hash below
        bool inPlace;
    };
    const std::vector<Case> cases = {
        {"gold: 501", true},       // the same length
        {"gold: 70000", true},     // longer
        {"gold: 0", true},         // shorter
        {"gold: -2**30", true},    // the longest form
        {"name: '关云长'", true},  // a longer string
        {"name: ''", true},        // an empty one
        {"rate: 2.25", true},      // a float
        {"big: 2**90", true},      // a bignum of more words
        {"items: {1 => 4, 2 => 99}", true},
        {"items: {1 => 99, 2 => 3}", true},  // integers side by side
        {"list: [2, 1] + (3..600).to_a", true},
        {"list: (1..80).to_a + (81..100).to_a.reverse.map { _1 * 1000 } + (101..600).to_a",
         true},  // over an element's mark
        {"pair: [70, 'x']", true},
        {"pair: ['x', 70000]", false},  // a string among them
        {"gold: '500'", false},         // another type
        {"name: '关羽'.b", false},      // the string's encoding
        {"label: :villain", false},     // a symbol
        {"items: {1 => 3}", false},     // an entry fewer
        {"list: (1..601).to_a", false},
        {"note: 'n' * 90", true},          // a long string longer
        {"note: 'n' * 10", false},         // no longer over 64 bytes: its recorded end goes
        {"rate: 2.25, gold: 501", false},  // two values
    };
    // the strings shared by the last two entries are links behind every change
    const std::string party =
        "(s = 'shared'; {name: '关羽', gold: 500, rate: 1.5, big: 2**70, label: :hero, "
        "items: {1 => 3, 2 => 99}, list: (1..600).to_a, pair: [70000, 'x'], note: 'n' * 70, s: s, "
        "again: [s, s]})";
    std::string changes;
    for (const Case& c : cases) changes += "{" + c.changed + "}, ";
    const Bytes before = BuildSamples("*[" + changes + "].map { " + party + " }");
    const Bytes after = BuildSamples("*[" + changes + "].map { |c| " + party + ".merge(c) }");
    const MarshalIndex beforeIndex = IndexOf(before);
    const MarshalIndex afterIndex = IndexOf(after);
    ASSERT_EQ(beforeIndex.Dumps().size(), cases.size());
    ASSERT_EQ(afterIndex.Dumps().size(), cases.size());
    for (std::size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(cases[n].changed);
        // the save with the n-th dump edited
        const MarshalIndex::Dump& old = beforeIndex.Dumps()[n];
        const MarshalIndex::Dump& edit = afterIndex.Dumps()[n];
        Bytes edited(before.begin(), before.begin() + old.begin);
        edited.insert(edited.end(), after.begin() + edit.begin, after.begin() + edit.end);
        edited.insert(edited.end(), before.begin() + old.end, before.end());

        const std::optional<MarshalIndex> moved =
            beforeIndex.Edited(edited, FindChangedRange(before, edited));
        EXPECT_EQ(moved.has_value(), cases[n].inPlace);
        if (moved) {
            EXPECT_TRUE(*moved == IndexOf(edited));
            EXPECT_EQ(moved->Bytes().data(), edited.data());
        }
    }
}

// Four bytes per object and eight per long value that holds others: far under the bytes of a
// save whose bulk is one dumped payload, and under the bytes of one of many small values.
TEST(MarshalIndex, SmallNextToTheBytes) {
    const Bytes payload = BuildSamples(
        "Game_Party.new, [Dumped.new('m' * 1_000_000), Game_Actor.new('刘备', [1] * 8)]");
    EXPECT_LT(IndexOf(payload).MemoryBytes() * 1000, payload.size());
    const Bytes small = BuildSamples("(1..50_000).flat_map { |i| [\"s#{i}\", i] }");
    const MarshalIndex index = IndexOf(small);
    EXPECT_EQ(index.Objects(index.Dumps()[0]).size(), 50'001u);
    EXPECT_LT(index.MemoryBytes(), small.size() / 2);
}

}  // namespace
}  // namespace tessaric
