// The structure page's edits on saves Ruby wrote: each edit written by the core and made by Ruby
// on the loaded objects and dumped again, compared byte for byte.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>

#include "support/spliced.h"
#include "support/structure_oracle.h"
#include "tree/value_parsing.h"

namespace tessaric {
namespace {

using test::ChildPath;
using test::EditPlan;
using R = StructureRefusal::Reason;

// The index looks into `bytes` and does not outlive them, which is why the tests keep each save in
// a named variable beside its index. A save that cannot be indexed names its fault in the failure.
MarshalIndex IndexOf(const Bytes& bytes) {
    IndexedStructure indexed = IndexMarshalStructure(bytes);
    EXPECT_TRUE(indexed.index.has_value()) << FaultName(indexed.check.fault);
    return std::move(*indexed.index);
}

// The core's bytes for the plan, or its refusal.
StructureRefusal Apply(const MarshalIndex& index, const EditPlan& plan, Bytes& bytes) {
    // Starts from a copy of the indexed bytes, so a refusal can be checked by comparing `bytes`
    // with the save: they must still be equal.
    bytes = Bytes(index.Bytes().begin(), index.Bytes().end());
    return test::WriteInto(bytes, [&](std::vector<Splice>& splices) {
        return StructureEditSplices(index, plan.edits(), splices);
    });
}

test::RubyEdits& Ruby() {
    // Made on first use and then shared by the tests of this file, which keeps them from each
    // setting up Ruby anew.
    static test::RubyEdits ruby;
    return ruby;
}

// Bytes as Ruby's String#inspect shows them, for a readable difference.
std::string Shown(ByteView bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        // The backslash is escaped as well, so a \x04 in the text is always a byte and never four
        // stored characters. Printable ASCII stays readable, such as the type letters of a dump.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text += static_cast<char>(byte);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            text += escape;
        }
    }
    return text;
}

// The core's bytes equal Ruby's edit of the same objects, dumped again.
void ExpectSameAsRuby(const MarshalIndex& index, const EditPlan& plan) {
    Bytes edited;
    // The ASSERT leaves this helper on a refusal, before Ruby is asked; the plan's JSON in the
    // message tells which edit it was.
    ASSERT_FALSE(Apply(index, plan, edited).Refused()) << plan.Json();
    // Ruby gets the unedited bytes and the plan, not the core's result, so the two sides meet only
    // in the final comparison.
    const Bytes expected = Ruby().Edited(index.Bytes(), plan);
    EXPECT_EQ(Shown(edited), Shown(expected)) << plan.Json();
}

// Paths in the tests count on this layout: dump 1 is the party, its child {4} is @items and {5} is
// @weapons. The Game_System behind it shows whether a later dump moved intact.
const std::string kParty =
    "[Game_System.new, Game_Party.new(items: {1 => 2, 7 => 1}, weapons: {14 => 1, 161 => 3, 54 "
    "=> 2}), Game_System.new(\"after\")]";
// Links of every kind: a string, an array and a heap float used twice; equal flonums.
const std::string kLinked =
    "s = \"共享\"; a = [1, s, 2.5]; big = 1e300; [[a, s, {1 => s, 2 => a, \"k\" => 1.5}, "
    "[1.5, big, big, 1.0, 1.0, 0.0, -0.0], Game_System.new(s)]]";

// A plan names a place by the dump's number and a path of child positions; for a hash a position
// stands for a whole entry. The third argument of Add is the element to go in front of, where none
// means the end, and the fourth is the key, which a hash needs and an array goes without.
TEST(StructureEdits, WritesWhatRubyWritesForTheSameEdit) {
    const struct {
        const char* name;
        std::string save;
        std::function<void(EditPlan&)> edit;
    } cases[] = {
        {"a new @items key", kParty,
         [](EditPlan& p) { p.Add(1, {4}, std::nullopt, std::int32_t{33}, std::int32_t{99}); }},
        {"a removed @weapons entry", kParty, [](EditPlan& p) { p.Remove(1, {5}, 1); }},
        {"an add and a remove in one save", kParty,
         [](EditPlan& p) {
             // The three kinds of edit meet in one dump: entry 0 of @items goes, @weapons gains
             // the key 7, and an integer before both grows to 100000. Their splices must not
             // disturb one another's offsets.
             p.Remove(1, {4}, 0);
             p.Add(1, {5}, std::nullopt, std::int32_t{7}, std::int32_t{1});
             p.Set(1, {2}, std::int32_t{100000});
         }},
        {"a string before later links", kLinked,
         [](EditPlan& p) { p.Add(0, {0}, 1, std::nullopt, std::string("新")); }},
        {"strings, nil and booleans at both ends", kLinked,
         [](EditPlan& p) {
             // This and the next add aim at the same element 0, so their order in the result has
             // to be the one Ruby gives.
             p.Add(0, {}, 0, std::nullopt, std::string(""));
             p.Add(0, {}, 0, std::nullopt, Nil{});
             p.Add(0, {}, std::nullopt, std::nullopt, true);
             p.Add(0, {2}, std::nullopt, std::string("新键"), std::string("值"));
         }},
        {"a removed element between a link and its target", kLinked,
         [](EditPlan& p) { p.Remove(0, {0}, 2); }},
        {"floats: a flonum becomes a link, a link a float", kLinked,
         [](EditPlan& p) {
             // equal to a later 1.0, which becomes a link to it; the heap float's link after
             // it takes its value in full
             p.Set(0, {3, 1}, 1.0);
             // {3, 4} is the second 1.0, stored as a link to {3, 3}. A link to a float can be
             // changed as if the float stood there, without changing its target.
             p.Set(0, {3, 4}, -0.25);  // a link to a float, changed like a float
             p.Set(0, {3, 0}, 1.5);    // a link to an equal flonum: it stays one
         }},
        {"floats Ruby writes in full", kLinked,
         [](EditPlan& p) {
             p.Set(0, {3, 3}, std::nan(""));
             p.Set(0, {3, 5}, HUGE_VAL);
             p.Set(0, {3, 6}, 123456.789e10);
             // {0, 2} is the 2.5 inside `a`. Once it is 1.5 it comes before the 1.5 in the hash,
             // and the first of equal flonums is the one written in full.
             p.Set(0, {0, 2}, 1.5);  // before the first 1.5: the later one links to it
         }},
        {"removed floats that links refer to", kLinked,
         [](EditPlan& p) {
             // Place 1 is the first `big` and place 2 its link; place 3 is the first 1.0 and place
             // 4 its link. Removing the targets is allowed for floats, and the links left behind
             // must then carry the value in full. Both positions count the array as it was saved,
             // so the first removal does not shift the second.
             p.Remove(0, {3}, 1);
             p.Remove(0, {3}, 3);
         }},
        {"a dump without E gains one, later symbols renumbered", "[[1, nil, Game_System.new]]",
         [](EditPlan& p) { p.Add(0, {}, 1, std::nullopt, std::string("文")); }},
        {"the first writing of symbols removed", "[[Game_System.new(\"一\"), Game_System.new]]",
         [](EditPlan& p) { p.Remove(0, {}, 0); }},
        {"the first string removed, a new one added", "[[\"甲\", \"乙\", :sym, \"丙\"]]",
         [](EditPlan& p) {
             // The first string also holds the first writing of the symbol E, which later strings
             // only point to. With it gone, the string that now comes first must write E in full,
             // here the added one in front of 乙.
             p.Remove(0, {}, 0);
             p.Add(0, {}, 1, std::nullopt, std::string("丁"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes save = test::BuildSave(c.save);
        const MarshalIndex index = IndexOf(save);
        // A plan belongs to one index, because its paths are resolved to nodes of that index.
        EditPlan plan(index);
        c.edit(plan);
        ExpectSameAsRuby(index, plan);
    }
}

TEST(StructureEdits, SeveralDumpsEditedAtOnce) {
    const Bytes save = test::BuildSave(kParty + ".push([\"x\", 1])");
    const MarshalIndex index = IndexOf(save);
    EditPlan plan(index);
    // The plan touches four dumps, and not in their order in the file: 0, 1, 3, then 2. Each
    // Marshal dump numbers its objects and symbols by itself, so an edit in one must leave the
    // numbers in the others alone.
    plan.Set(0, {0}, std::string("系统"));
    plan.Remove(1, {0}, 2);
    plan.Add(3, {}, 0, std::nullopt, std::string("前"));
    plan.Set(2, {1}, std::int32_t{-7});
    ExpectSameAsRuby(index, plan);
}

TEST(StructureEdits, RefusesEditsRubyCouldNotReadOrTheGameWouldNotExpect) {
    // The string is written in full at {0, 1}, inside `a`; the ones at {1, 0} and {2} are links to
    // it. A refusal names the first link that would lose its target, hence Array/[1]/[0].
    const std::string linked = "s = \"共享\"; a = [1, s]; [[a, [s], s]]";
    const struct {
        const char* name;
        std::string save;
        std::function<void(EditPlan&)> edit;
        StructureRefusal refusal;
    } cases[] = {
        {"an existing key",
         kParty,
         [](EditPlan& p) { p.Add(1, {4}, std::nullopt, std::int32_t{7}, std::int32_t{1}); },
         {R::kKeyExists, "7"}},
        {"a key added twice",
         kParty,
         [](EditPlan& p) {
             // The first add of 8 is fine by itself; the key is refused because another add in the
             // same plan holds it too.
             p.Add(1, {4}, std::nullopt, std::int32_t{8}, std::int32_t{1});
             p.Add(1, {4}, std::nullopt, std::int32_t{8}, std::int32_t{2});
         },
         {R::kKeyExists, "8"}},
        {"a string key among integers",
         kParty,
         [](EditPlan& p) { p.Add(1, {4}, std::nullopt, std::string("7"), std::int32_t{1}); },
         {R::kKeysNotStrings, {}}},
        {"a float as a new value",
         kParty,
         [](EditPlan& p) { p.Add(1, {0}, std::nullopt, std::nullopt, 1.5); },
         {R::kFloatAdded, {}}},
        {"an element without a key in a hash",
         kParty,
         [](EditPlan& p) { p.Add(1, {4}, std::nullopt, std::nullopt, std::int32_t{1}); },
         {R::kHashNeedsKey, {}}},
        {"the target of a later link",
         linked,
         [](EditPlan& p) { p.Remove(0, {0}, 1); },
         {R::kReferenced, "Array/[1]/[0]"}},
        {"a value holding a link's target",
         linked,
         [](EditPlan& p) { p.Remove(0, {}, 0); },
         {R::kReferenced, "Array/[1]/[0]"}},
        {"an object",
         kParty,
         [](EditPlan& p) { p.Add(0, {}, std::nullopt, std::nullopt, std::int32_t{1}); },
         {R::kCannotAddHere, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = test::BuildSave(c.save);
        const MarshalIndex index = IndexOf(bytes);
        EditPlan plan(index);
        c.edit(plan);
        Bytes edited;
        EXPECT_EQ(Apply(index, plan, edited), c.refusal);
        EXPECT_EQ(edited, bytes);  // nothing half-written
        // The check for a single edit must give the same answer as writing the whole plan. A case
        // holds either removals or adds, and the last of them is the one that is asked about.
        if (!plan.edits().removes.empty()) {
            EXPECT_EQ(RemovalRefusal(index, plan.edits().removes.back()), c.refusal);
        } else {
            EXPECT_EQ(AddRefusal(index, plan.edits(), plan.edits().adds.back()), c.refusal);
        }
    }
    // a link's target may go together with the link
    const Bytes together = test::BuildSave("s = \"共享\"; [[s, [s], 1]]");
    const MarshalIndex index = IndexOf(together);
    EditPlan plan(index);
    // The string at place 0 is the target of the link inside place 1. Removed alone it would be
    // refused; here no link is left that needs it, and only the 1 remains.
    plan.Remove(0, {}, 0);
    plan.Remove(0, {}, 1);
    ExpectSameAsRuby(index, plan);
}

// Of many adds the first that fails a check is refused, with that check's reason and detail, as
// when each add is checked in turn: an add whose key a kept entry holds, or another add holds
// before or after it, is refused before a later add that fails another check.
TEST(StructureEdits, RefusesTheFirstOfManyAddsThatFails) {
    using namespace std::string_literals;
    // where an add goes: the party's @items {1 => 2, 7 => 1} and @weapons {14 => 1, 161 => 3,
    // 54 => 2}, a hash of string keys {"a" => 1, "b" => 2}, an object (which takes none)
    enum Where { kItems, kWeapons, kTexts, kObject };
    // In the order of Where, whose values serve as positions in this array. Dump 3 is the string
    // hash pushed behind the party's save, and the empty path is its root.
    const std::pair<std::size_t, ChildPath> places[] = {{1, {4}}, {1, {5}}, {3, {}}, {0, {}}};
    struct Added {
        Where where;
        std::optional<StructureValue> key;
        // The value matters only where a case tests a float, so the others leave it at 1.
        StructureValue value = std::int32_t{1};
    };
    const auto items = [](std::initializer_list<std::int32_t> keys) {
        std::vector<Added> adds;
        for (const std::int32_t key : keys) adds.push_back({kItems, key});
        return adds;
    };
    // 200 different keys, 100 to 299, and then 100 again: the refusal must name the first add
    // although its repetition comes 200 adds later.
    std::vector<Added> many;
    for (std::int32_t key = 100; key < 300; ++key) many.push_back({kItems, key});
    many.push_back({kItems, 100});
    // A repeated key counts against its first add. In 12, 7, 12 the answer is therefore 12,
    // although 7 is the key already in the hash; in 7, 12, 12 the add of 7 comes first and is the
    // one refused. An empty refusal means that the plan must be written as Ruby does.
    const struct {
        const char* name;
        std::vector<Added> adds;
        StructureRefusal refusal;
        bool sevenRemoved = false;  // @items' entry 7 removed first
    } cases[] = {
        {"new keys in mixed order",
         {{kItems, 9}, {kWeapons, 2}, {kItems, 3}, {kTexts, "c"s}, {kItems, -5}},
         {}},
        {"a key repeated after a float: its first add",
         {{kItems, 8}, {kItems, 9, 1.5}, {kItems, 8}},
         {R::kKeyExists, "8"}},
        {"a float before a repeated key",
         {{kItems, 9, 1.5}, {kItems, 8}, {kItems, 8}},
         {R::kFloatAdded, {}}},
        {"a kept key after new ones", items({11, 10, 7}), {R::kKeyExists, "7"}},
        {"a repeated key around a kept one", items({12, 7, 12}), {R::kKeyExists, "12"}},
        {"a kept key before a repeated one", items({7, 12, 12}), {R::kKeyExists, "7"}},
        {"descending keys, one repeated", items({5, 4, 3, 2, 4}), {R::kKeyExists, "4"}},
        {"many keys, the first repeated last", many, {R::kKeyExists, "100"}},
        {"two hashes in turn, a key repeated in the first",
         {{kItems, 20}, {kWeapons, 14}, {kItems, 20}},
         {R::kKeyExists, "20"}},
        {"two hashes in turn, a kept key in the second",
         {{kItems, 21}, {kWeapons, 14}, {kItems, 20}},
         {R::kKeyExists, "14"}},
        {"a key of another kind before a repeated key",
         {{kItems, "x"s}, {kItems, 30}, {kItems, 30}},
         {R::kKeysNotStrings, {}}},
        {"a repeated key before a key of another kind",
         {{kItems, 30}, {kItems, "x"s}, {kItems, 30}},
         {R::kKeyExists, "30"}},
        {"a kept string key", {{kTexts, "c"s}, {kTexts, "a"s}}, {R::kKeyExists, "a"}},
        {"a repeated string key among integer ones",
         {{kTexts, "d"s}, {kItems, 31}, {kTexts, "c"s}, {kTexts, "d"s}},
         {R::kKeyExists, "d"}},
        {"an add to an object after a kept key",
         {{kItems, 7}, {kObject, std::nullopt}},
         {R::kKeyExists, "7"}},
        {"an add to an object before a kept key",
         {{kObject, std::nullopt}, {kItems, 7}},
         {R::kCannotAddHere, {}}},
        {"a kept key removed is free once", items({7, 40, 7}), {R::kKeyExists, "7"}, true},
    };
    const Bytes bytes = test::BuildSave(kParty + ".push({\"a\" => 1, \"b\" => 2})");
    const MarshalIndex index = IndexOf(bytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditPlan plan(index);
        // Entry 1 of {1 => 2, 7 => 1} is the key 7. With it gone one add of 7 would pass, but the
        // case adds it twice, so 7 is refused as a repeated key and not as a kept one.
        if (c.sevenRemoved) plan.Remove(1, {4}, 1);
        for (const Added& add : c.adds) {
            const auto& [dump, path] = places[add.where];
            plan.Add(dump, path, std::nullopt, add.key, add.value);
        }
        // Without a refusal the bytes are compared as well, which also checks the order in which
        // new keys follow the old ones in each hash.
        if (!c.refusal.Refused()) {
            ExpectSameAsRuby(index, plan);
            continue;
        }
        Bytes edited;
        EXPECT_EQ(Apply(index, plan, edited), c.refusal);
        EXPECT_EQ(edited, bytes);  // nothing half-written
    }
}

// Floats as Ruby's Marshal.dump writes them, for values of every size and random bits.
TEST(StructureEdits, WritesFloatsAsRubyDoes) {
    std::vector<std::uint64_t> bits;
    // The list reaches both ends of the range, the smallest subnormal and the largest finite
    // double, and has neighbours such as 0.001 and 0.0001 or 1e15 and 1e16, where a short text may
    // change between plain and exponent form.
    for (const double value : {1.5, -0.25, 100.0, 15.0, 0.001, 0.0001, 1e-5, 1e15, 1e16,
                               123456789.123, 1.0 / 3, 5e-324, 1.7976931348623157e308, -0.0}) {
        bits.push_back(std::bit_cast<std::uint64_t>(value));
    }
    // A fixed seed makes each run test the same bit patterns.
    std::mt19937_64 random(20);
    for (int i = 0; i < 300; ++i) {
        const std::uint64_t value = random();
        // Many bit patterns are NaN, which Marshal writes as one and the same text, so they would
        // add nothing to the comparison.
        if (!std::isnan(std::bit_cast<double>(value))) bits.push_back(value);
    }
    std::string ruby = "[[";
    for (const std::uint64_t value : bits) {
        // The bits travel as a decimal integer that Ruby packs into eight little-endian bytes and
        // reads back as a double. No decimal float text lies between, so Ruby holds exactly the
        // value under test.
        ruby += "[" + std::to_string(value) + "].pack(\"Q<\").unpack1(\"E\"), ";
    }
    const Bytes save = test::BuildSave(ruby + "]]");
    const MarshalIndex index = IndexOf(save);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        const MarshalNode node = *test::NodeAt(index, 0, {i});
        const double value = std::bit_cast<double>(bits[i]);
        if (index.Type(node) != 'f') continue;  // an equal flonum before it: a link
        const ByteView stored = index.Payload(node);
        EXPECT_EQ(FloatText(value), std::string(stored.begin(), stored.end())) << value;
    }

    const struct {
        const char* typed;
        std::optional<double> value;
    } typed[] = {{"1.5", 1.5},
                 {"-0.25", -0.25},
                 {"inf", HUGE_VAL},
                 {"-inf", -HUGE_VAL},
                 {"1e300", 1e300},
                 {"-0", -0.0},
                 {"nan", std::nan("")},
                 {"", std::nullopt},
                 {"1.5x", std::nullopt},
                 {"infinity", std::nullopt},
                 {"1e999", std::nullopt},
                 {"0x10", std::nullopt}};
    for (const auto& t : typed) {
        SCOPED_TRACE(t.typed);
        // The 0.5 is the value being replaced and makes the text be read as a float. Infinity has
        // to be typed as inf or -inf: 1e999, which overflows, is refused instead of turning into
        // it.
        const ParsedValue parsed = ParseValue(0.5, t.typed);
        ASSERT_EQ(parsed.value.has_value(), t.value.has_value());
        if (t.value) {
            // Compared as bits, because -0.0 == 0.0 would hide a lost sign and NaN is not equal to
            // itself.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(std::get<double>(*parsed.value)),
                      std::bit_cast<std::uint64_t>(*t.value));
        }
    }
}

// Several values of one dump changed at once, growing and shrinking: the very bytes Ruby writes
// for the changed values.
TEST(StructureEdits, WritesEveryValueEditInTheFormRubyWrites) {
    const Bytes bytes = test::BuildSave("[[5, \"旧\", true, -3, 1000000, 2.5], \"after\"]");
    const MarshalIndex index = IndexOf(bytes);
    // Each text belongs to the value at the same place. 5 to 1000000 grows from one byte to four,
    // a length byte and three of the number, and 1000000 to 7 shrinks back, so the splices in one
    // dump shift in both directions.
    const char* typed[] = {"1000000", "新的名字", "false", "-200", "7", "-0.125"};
    StructureEdits edits;
    for (std::size_t i = 0; i < std::size(typed); ++i) {
        ParsedEdit parsed = ParseEdit(index, *test::NodeAt(index, 0, {i}), typed[i]);
        ASSERT_TRUE(parsed.edit) << typed[i];
        edits.values.push_back(*parsed.edit);
    }
    SaveImage image = bytes;
    EXPECT_FALSE(test::WriteInto(image, [&](std::vector<Splice>& splices) {
                     return StructureEditSplices(index, edits, splices);
                 }).Refused());
    // Compared with a save built from the new values directly, with \"after\" as a second dump to
    // show that what follows is whole.
    EXPECT_EQ(image,
              test::BuildSave("[[1000000, \"新的名字\", false, -200, 7, -0.125], \"after\"]"));
}

// New text in a string of each encoding: a UTF-8 or US-ASCII string takes any text and is
// UTF-8 after, as Ruby's String#replace makes it; a string of another encoding, binary data
// among them, keeps its encoding and takes ASCII text only, saying why it refuses other text.
TEST(StructureEdits, NewTextInAStringOfEachEncoding) {
    const Bytes bytes = test::BuildSave(
        "[[\"abc\", \"abc\".force_encoding(\"US-ASCII\"), \"abc\".b, "
        "\"abc\".encode(\"Shift_JIS\"), \"abc\".encode(\"EUC-JP\"), "
        "\"abc\".encode(\"UTF-16LE\")]]");
    const MarshalIndex index = IndexOf(bytes);
    const struct {
        const char* encoding;
        R refusal;  // of text that is not ASCII; none: taken
        bool asciiTaken;
    } cases[] = {
        {"UTF-8", R::kNone, true},
        {"US-ASCII", R::kNone, true},
        {"ASCII-8BIT", R::kEncodingTakesAscii, true},
        {"Shift_JIS", R::kEncodingTakesAscii, true},
        {"EUC-JP", R::kEncodingTakesAscii, true},
        // ASCII is not written as ASCII: no text at all
        {"UTF-16LE", R::kEncodingTakesNoText, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.encoding);
        const MarshalNode node = *test::NodeAt(index, 0, {i});
        for (const std::string typed : {"xyz", "关羽"}) {
            SCOPED_TRACE(typed);
            const ParsedEdit parsed = ParseEdit(index, node, typed);
            // Non-ASCII text passes only where nothing is refused. In ASCII-8BIT, for instance,
            // xyz is taken and 关羽 is refused, while UTF-16LE refuses both with the same reason.
            const bool taken = c.refusal == R::kNone || (typed == "xyz" && c.asciiTaken);
            const StructureRefusal expected =
                taken ? StructureRefusal{} : StructureRefusal{c.refusal, c.encoding};
            // A refusal carries the encoding's name as its detail, so the reason alone is not
            // enough to match.
            EXPECT_EQ(parsed.refusal, expected);
            if (!taken) continue;
            EditPlan plan(index);
            // Text that is taken is also written and compared, which covers the change of a
            // US-ASCII string to UTF-8.
            plan.Set(0, {i}, typed);
            ExpectSameAsRuby(index, plan);
        }
    }
}

// An E that is neither true nor false names no encoding (Ruby reads the string as binary): ASCII
// text is taken, and only the text's bytes change. (Ruby itself would drop such an E when it
// dumps the string again, edited or not: no Ruby edit writes this save.)
TEST(StructureEdits, AnEThatIsNoFlagLeavesTheStringBinary) {
    // Written by hand, as Ruby would put a true, a false or an encoding's name there: the value
    // behind E is a hash.
    const Bytes bytes = {0x04, 0x08, '[',  0x06, 'I', '"',  0x08, 'a',  'b', 'c',
                         0x06, ':',  0x06, 'E',  '{', 0x06, 'i',  0x06, 'T'};
    const MarshalIndex index = IndexOf(bytes);
    EXPECT_EQ(ParseEdit(index, *test::NodeAt(index, 0, {0}), "关羽").refusal,
              (StructureRefusal{R::kEncodingTakesAscii, "ASCII-8BIT"}));
    EditPlan plan(index);
    plan.Set(0, {0}, std::string("12345"));
    Bytes edited;
    EXPECT_FALSE(Apply(index, plan, edited).Refused());
    // Apart from the text only its length byte differs: Marshal stores small lengths plus five, so
    // three characters give 0x08 and five give 0x0A. The hash behind E is kept byte for byte.
    EXPECT_EQ(edited, (Bytes{0x04, 0x08, '[', 0x06, 'I', '"', 0x0A, '1', '2',  '3', '4',
                             '5',  0x06, ':', 0x06, 'E', '{', 0x06, 'i', 0x06, 'T'}));
    EXPECT_TRUE(IndexMarshalStructure(edited).check.ok);
}

// An added integer beyond a Fixnum's range is written as Ruby writes it, a Bignum, which counts
// among the dump's objects: the links after it are renumbered.
TEST(StructureEdits, AddsIntegersBeyondAFixnumAsRubyDoes) {
    const Bytes bytes = test::BuildSave("[(s = \"共享\"; [[1, s], {1 => 2}, s])]");
    const MarshalIndex index = IndexOf(bytes);
    // The values stand on both sides of the bounds: 2**30 and -2**30 - 1 are the first beyond a
    // Fixnum, the two INT32 limits the farthest, and 2**30 - 1 the last that is still written as a
    // plain integer and takes no object number.
    for (const std::int32_t value : {std::int32_t{1} << 30, -(std::int32_t{1} << 30) - 1, INT32_MAX,
                                     INT32_MIN, (std::int32_t{1} << 30) - 1}) {
        SCOPED_TRACE(value);
        EditPlan plan(index);
        // Goes in front of the string that the last element links to, so a Bignum here moves the
        // number of the link's target as well as the links behind it.
        plan.Add(0, {0}, 0, std::nullopt, value);
        // The same integer is key and value, so both places of an entry must be able to hold a
        // Bignum.
        plan.Add(0, {1}, std::nullopt, value, value);
        ExpectSameAsRuby(index, plan);
    }
}

// Ruby writes an array's 'I' in front of its class's name, but reads it behind the name too: the
// variables still follow the elements, and an element added at the end goes in front of them.
TEST(StructureEdits, AddsInFrontOfTheVariablesBehindAClassName) {
    // C :Array I [ "x" ] with @a = 1
    const Bytes save = {0x04, 0x08, 'C',  ':', 0x0A, 'A', 'r',  'r', 'a', 'y', 'I', '[',
                        0x06, '"',  0x06, 'x', 0x06, ':', 0x07, '@', 'a', 'i', 0x06};
    const MarshalIndex index = IndexOf(save);
    EditPlan plan(index);
    // Without an element to go in front of, the add means the end of the elements, which here is
    // not the end of the array's bytes: the variable @a follows.
    plan.Add(0, {}, std::nullopt, std::nullopt, std::int32_t{7});
    Bytes edited;
    ASSERT_FALSE(Apply(index, plan, edited).Refused());
    const QString path = test::TempDir() + "/class_then_variables.sav";
    test::WriteBytes(path, edited);
    EXPECT_EQ(test::RunFixture("save_builder.rb",
                               "a = Marshal.load(File.binread(ARGV[0])); "
                               "print a.inspect, ' ', a.instance_variable_get(:@a)",
                               {path}),
              "[\"x\", 7] 1");
}

// Adds and removals are aimed at an array's elements or a hash's entries; one aimed at anything
// else, an instance variable or a hash's default value, is refused and writes nothing.
TEST(StructureEdits, RefusesAddsAndRemovalsAimedAtWhatIsNoElement) {
    const Bytes bytes = test::BuildSave(
        "[(a = [1, 2]; a.instance_variable_set(:@note, 3); h = Hash.new(5); h[1] = 2; [a, h])]");
    const MarshalIndex index = IndexOf(bytes);
    const MarshalNode array = *test::NodeAt(index, 0, {0});
    const MarshalNode hash = *test::NodeAt(index, 0, {1});
    // Child positions go on past the elements: the array has 1 and 2 at places 0 and 1, and its
    // variable at 2. The hash has its only entry at 0 and the default value at 1.
    const MarshalNode variable = *test::NodeAt(index, 0, {0, 2});
    const MarshalNode defaultValue = *test::NodeAt(index, 0, {1, 1});
    // Confirms that the paths led to the variable and the default value; otherwise the refusals
    // below could come from some other node.
    ASSERT_EQ(index.Type(variable), 'i');
    ASSERT_EQ(index.IntegerValue(variable), 3);
    ASSERT_EQ(index.IntegerValue(defaultValue), 5);
    const struct {
        const char* name;
        StructureEdits edits;
        R refusal;
    } cases[] = {
        {"an array's instance variable removed",
         {{}, {}, {{array, variable}}},
         R::kCannotRemoveHere},
        {"a hash's default value removed", {{}, {}, {{hash, defaultValue}}}, R::kCannotRemoveHere},
        {"an element added before an instance variable",
         {{}, {{1, array, variable, std::nullopt, std::int32_t{9}}}, {}},
         R::kCannotAddHere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const ElementRemove& remove : c.edits.removes) {
            // Asked for each edit by itself first and for the whole set after that, since both
            // ways have to refuse.
            EXPECT_EQ(RemovalRefusal(index, remove).reason, c.refusal);
        }
        for (const ElementAdd& add : c.edits.adds) {
            EXPECT_EQ(AddRefusal(index, c.edits, add).reason, c.refusal);
        }
        SaveImage image = bytes;
        EXPECT_TRUE(test::WriteInto(image, [&](std::vector<Splice>& splices) {
                        return StructureEditSplices(index, c.edits, splices);
                    }).Refused());
        EXPECT_EQ(image, bytes);
    }
}

TEST(StructureEdits, RefusesTypedTextRubyWouldNotReadBack) {
    const Bytes bytes = test::BuildSave("[[5, true, :name, 1.5]]");
    const MarshalIndex index = IndexOf(bytes);
    // The first number picks the element whose type decides how the text is read: 1 is an integer
    // but no boolean, and 2 is accepted for a float. A symbol takes no text at all.
    const struct {
        std::size_t value;
        const char* typed;
        bool accepted;
    } cases[] = {
        {0, "1073741823", true},  {0, "-1073741824", true},
        {0, "1073741824", false}, {0, "-1073741825", false},
        {0, "12a", false},        {0, "", false},
        {1, "false", true},       {1, "1", false},
        {2, "other", false},      {3, "2", true},
        {3, "two", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const ParsedEdit parsed = ParseEdit(index, *test::NodeAt(index, 0, {c.value}), c.typed);
        EXPECT_EQ(parsed.edit.has_value(), c.accepted);
        // A text gives either an edit or a refusal, never both and never neither.
        EXPECT_EQ(parsed.refusal.Refused(), !c.accepted);
    }
}

// Random sequences of adds, removes and value changes on saves rich in links, each compared
// with Ruby's own edit of the same objects.
TEST(StructureEdits, RandomEditsMatchRuby) {
    const std::string saves[] = {
        kLinked,
        "x = \"x\"; f = 0.5; g = 2.0**200; [Game_System.new(x), [[x, f, g, [f, g, x]], {1 => "
        "[x], 2 => f}, [nil, true, false, :sym, \"末\", -1, 300, f]], Game_Party.new(items: {1 "
        "=> 2}, weapons: {14 => x})]",
        "t = \"t\"; b = [t, 3]; h = {\"a\" => b, \"b\" => t}; [[b, h, [h, b, 1.25, 1.25], "
        "Game_Actor.new(\"张飞\", [1, 2, 3, 4, 5, 6, 7, 8]), Game_Actor.new(t, b)], {5 => [], 6 "
        "=> {}}]",
    };
    std::mt19937 random(2026);
    // The count must be at least 1: with 0 the upper bound would wrap around to the largest
    // size_t. Callers check for children before they pick one.
    const auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    const std::string texts[] = {"", "a", "关羽", "共享", "t"};
    // Several of these are also in the saves, so a change can make floats equal that were not, or
    // part equal ones, and with that make or break links.
    const double floats[] = {0.5, 1.5, 1.25, 2.5, 1.0, 0.0, -0.0, 1e300, 3.0e-200, -7.75};
    // Floats are left out because an added float is refused. The integers run from -200 to 199 and
    // so take one or two bytes with either sign.
    const auto newValue = [&]() -> StructureValue {
        switch (pick(5)) {
            case 0:
                return static_cast<std::int32_t>(pick(400)) - 200;
            case 1:
                return texts[pick(std::size(texts))];
            case 2:
                return true;
            case 3:
                return false;
            default:
                return Nil{};
        }
    };
    for (const std::string& save : saves) {
        const Bytes bytes = test::BuildSave(save);
        const MarshalIndex index = IndexOf(bytes);
        // every value below a dump's root by its path, not inside strings' own variables
        struct Place {
            std::size_t dump;
            ChildPath path;
            MarshalNode node;
            std::size_t children;
        };
        std::vector<Place> places;
        for (std::size_t dump = 0; dump < index.Dumps().size(); ++dump) {
            std::vector<Place> stack{{dump, {}, index.Dumps()[dump].Root(), 0}};
            while (!stack.empty()) {
                // A copy, because pushing the children onto the stack below may move its elements.
                Place place = stack.back();
                stack.pop_back();
                const std::uint8_t type = index.Type(place.node);
                // Only arrays, hashes and objects are opened. A link is listed as a place but not
                // followed, so its target appears under its own path alone and the walk ends even
                // when values contain each other.
                if (type == '[' || type == '{' || type == 'o') {
                    MarshalIndex::ChildReader reader = index.Children(place.node);
                    while (const std::optional<MarshalChild> child = reader.Next()) {
                        ChildPath path = place.path;
                        // The counter gives each child its position and is left holding the number
                        // of children, so the place is stored only after its children were read.
                        path.push_back(place.children++);
                        stack.push_back({dump, path, child->value, 0});
                    }
                }
                places.push_back(place);
            }
        }
        for (int sequence = 0; sequence < 40; ++sequence) {
            EditPlan plan(index);
            std::vector<std::pair<std::size_t, ChildPath>> removed;  // nothing goes below these
            std::vector<MarshalNode> changed;
            // True for the place itself and for what lies under it: with {0, 2} in the list, {0,
            // 2} and {0, 2, 1} match, but {0} and {0, 3} do not. The length is compared first, as
            // std::equal would otherwise read past a shorter path.
            const auto below = [&removed](const Place& place) {
                return std::any_of(removed.begin(), removed.end(), [&place](const auto& r) {
                    return r.first == place.dump && place.path.size() >= r.second.size() &&
                           std::equal(r.second.begin(), r.second.end(), place.path.begin());
                });
            };
            const std::size_t edits = 1 + pick(6);
            // Many picks are thrown away, as refused or in conflict with earlier ones, so the
            // attempts are limited: a sequence may end with fewer edits than drawn, or with none.
            for (std::size_t attempt = 0;
                 attempt < 50 && plan.edits().values.size() + plan.edits().adds.size() +
                                         plan.edits().removes.size() <
                                     edits;
                 ++attempt) {
                const Place& place = places[pick(places.size())];
                if (below(place)) continue;
                const std::uint8_t type = index.Type(place.node);
                if (IsEditable(index, place.node) && !place.path.empty()) {
                    if (std::find(changed.begin(), changed.end(), place.node) != changed.end()) {
                        continue;
                    }
                    // The new value must be of the kind the node already has. An editable link,
                    // '@', is one to a float, so it gets a float as well.
                    StructureValue value;
                    if (type == 'i') value = static_cast<std::int32_t>(pick(100000)) - 50;
                    if (type == 'T' || type == 'F') value = pick(2) == 0;
                    if (type == 'f' || type == '@') value = floats[pick(std::size(floats))];
                    if (type == '"') value = texts[pick(std::size(texts))];
                    plan.Set(place.dump, place.path, value);
                    changed.push_back(place.node);
                    removed.push_back({place.dump, place.path});  // nothing below it either
                } else if (IsResizable(index, place.node) && pick(2) == 0) {
                    const bool hash = type != '[';
                    std::optional<StructureValue> key;
                    if (hash) {
                        // Integer keys come from 0 to 7 only, so they often meet a key that is
                        // there; such adds are refused below and another place is tried.
                        key = pick(2) == 0 ? StructureValue(static_cast<std::int32_t>(pick(8)))
                                           : StructureValue(texts[pick(std::size(texts))]);
                    }
                    std::optional<std::size_t> before;
                    // A position is drawn among the children, which may include an instance
                    // variable; AddRefusal turns that down. A hash takes new entries at its end,
                    // so it gets no position.
                    if (!hash && place.children > 0 && pick(2) == 0) before = pick(place.children);
                    // Tried on a copy, so a refused add leaves the plan as it was.
                    EditPlan trial = plan;
                    trial.Add(place.dump, place.path, before, key, newValue());
                    if (AddRefusal(index, trial.edits(), trial.edits().adds.back()).Refused()) {
                        continue;
                    }
                    plan = trial;
                } else if (IsResizable(index, place.node) && place.children > 0) {
                    const std::size_t at = pick(place.children);
                    ChildPath element = place.path;
                    element.push_back(at);
                    // Skips an element that is itself changed or removed already, since one plan
                    // must not aim two edits at the same bytes.
                    if (std::any_of(places.begin(), places.end(), [&](const Place& other) {
                            return other.dump == place.dump && other.path == element &&
                                   below(other);
                        })) {
                        continue;
                    }
                    EditPlan trial = plan;
                    trial.Remove(place.dump, place.path, at);
                    if (RemovalRefusal(index, trial.edits().removes.back()).Refused()) continue;
                    // nothing already changed inside it
                    const MarshalNode elementNode = *test::NodeAt(index, place.dump, element, true);
                    const std::size_t end = index.End(*test::NodeAt(index, place.dump, element));
                    // Nodes are told apart by offset: one lies inside the element if it starts at
                    // or after the element's first byte and before its end, which is excluded.
                    const auto inside = [&](MarshalNode node) {
                        return node.offset >= elementNode.offset && node.offset < end;
                    };
                    // Looks for the three kinds of edit within the element: a changed value, a
                    // removed element and a collection that was added to. Removing what surrounds
                    // them would leave those edits without a place. The opposite order, an edit
                    // below something removed, is stopped by `below`.
                    if (std::any_of(changed.begin(), changed.end(), inside) ||
                        std::any_of(plan.edits().removes.begin(), plan.edits().removes.end(),
                                    [&](const ElementRemove& r) { return inside(r.element); }) ||
                        std::any_of(
                            plan.edits().adds.begin(), plan.edits().adds.end(),
                            [&](const ElementAdd& add) { return inside(add.collection); })) {
                        continue;
                    }
                    plan = trial;
                    removed.push_back({place.dump, element});
                }
            }
            // The save and the plan are named in full, because the standard leaves the numbers
            // drawn by uniform_int_distribution to each library: the seed alone need not lead to
            // the same sequence elsewhere.
            SCOPED_TRACE(save + " " + plan.Json());
            ExpectSameAsRuby(index, plan);
        }
    }
}

}  // namespace
}  // namespace tessaric
