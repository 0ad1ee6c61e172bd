/*
 * Compares two ways of finding generals' records in a save: by the index of its Marshal structure
 * and by searching the bytes around a name. Saves are built from Ruby expressions, searched, and
 * checked for position, attributes and level; edits are then turned into splices, and the patched
 * bytes must equal a save built with the edited values. Results are lists in roster order, one for
 * each name, so a name's roster index selects its records. The structure needs a save that passes
 * its check; the byte search also works on a cut one but can miss records or misread levels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <limits>

#include "fields/markers/record_search.h"
#include "fields/markers/record_values.h"
#include "fields/structure/attribute_record.h"
#include "fields/structure/record_locator.h"
#include "marshal/marshal_index.h"
#include "support/generals_saves.h"
#include "support/spliced.h"
#include "tables/roster.h"

namespace tessaric {
namespace {

using test::Actor;
using test::ActorsDump;
using test::BuildGeneralsSave;
using test::DescribeSave;
using test::Params;
using test::ShortActor;
using test::WithFields;

// The attributes are the values from the third on; the first two belong to the same array but are
// not attributes. kC has a 0, which Marshal stores as the byte 00 rather than as the value plus 5.
const Params kA = {1, 2, 50, 60, 70, 80, 90, 99};
const Params kB = {3, 4, 11, 12, 13, 14, 15, 16};
const Params kC = {5, 6, 0, 100, 1, 7, 8, 9};
const Params kD = {7, 8, 21, 22, 23, 24, 25, 26};

std::vector<ByteView> RosterNames() {
    // The views point into the roster's own texts, and the roster's order is kept because the
    // results are looked up by RosterIndex.
    std::vector<ByteView> names;
    for (const std::string_view name : AttributeRoster()) names.push_back(AsBytes(name));
    return names;
}

// A name outside the roster gives the roster's size, which is no valid index into the results, so
// callers must pass roster names.
std::size_t RosterIndex(std::string_view name) {
    const auto& roster = AttributeRoster();
    return static_cast<std::size_t>(std::find(roster.begin(), roster.end(), name) - roster.begin());
}

// The attribute array's type byte, 1-based, of a record found either way.
int MarkerPosition(const RecordEntry& entry) { return entry.ImagePositionInPreWindow(entry.q); }
// The structure keeps a zero-based offset, the byte search a position within its window; both end
// up as 1-based positions in the image.
int MarkerPosition(const GeneralRecord& record) { return static_cast<int>(record.attributes) + 1; }

// The row that ReadAttributes returns also has the level, which is left out here because the two
// ways may find it differently.
template <typename Record>
std::array<std::optional<int>, kAttributeCount> Attributes(ByteView image, const Record& entry) {
    const AttributeRow row = ReadAttributes(image, entry);
    std::array<std::optional<int>, kAttributeCount> attributes;
    std::copy(row.begin(), row.begin() + kAttributeCount, attributes.begin());
    return attributes;
}

std::array<std::optional<int>, kAttributeCount> Attributes(const Params& params) {
    std::array<std::optional<int>, kAttributeCount> attributes;
    for (int k = 0; k < kAttributeCount; ++k) attributes[k] = params[k + 2];
    return attributes;
}

// The records of a save that passes the structure check, found both ways.
struct Found {
    Bytes image;
    std::vector<std::vector<GeneralRecord>> byStructure;
    std::vector<std::vector<RecordEntry>> byBytes;
};

Found FindBoth(const std::vector<std::string>& dumps) {
    Found found;
    found.image = BuildGeneralsSave(dumps);
    const IndexedStructure indexed = IndexMarshalStructure(found.image);
    EXPECT_TRUE(indexed.index.has_value()) << FaultName(indexed.check.fault);
    const std::vector<ByteView> names = RosterNames();
    // Without an index there is still one empty list for each name, so a failed check is reported
    // without later lookups leaving the vector.
    found.byStructure = indexed.index ? LocateRecordsByStructure(*indexed.index, names)
                                      : std::vector<std::vector<GeneralRecord>>(names.size());
    found.byBytes = LocateRecordsByBytes(found.image, names);
    return found;
}

// Every save the generals' tests build.
struct SaveCase {
    const char* what;
    std::vector<std::string> dumps;
};

std::string AfterSymbols(const std::string& actor) {
    return "GeneralsSamples.after_symbols(" + actor + ")";
}

const std::vector<SaveCase>& TestSaves() {
    const Params ones = {1, 2, 3, 4, 5, 6, 7, 8};
    // The cases reach the limits of the byte search: a fourth record lies beyond the three it
    // examines, 123 is the first value that takes an extra byte (69 01 7B, against 69 7F for 122),
    // and a name less than 100 bytes into the file shortens the window.
    static const std::vector<SaveCase> saves = {
        {"once", {ActorsDump({Actor("刘备", kA, 10)})}},
        {"three times",
         {ActorsDump({Actor("刘备", kA, 10), Actor("刘备", kB, 20), Actor("刘备", kC, 30)})}},
        {"four times",
         {ActorsDump({Actor("刘备", kA, 10), Actor("刘备", kB, 20), Actor("刘备", kC, 30),
                      Actor("刘备", kD, 40)})}},
        {"the name first in another dump",
         {"Game_System.new(" + test::RubyText("刘备") + ")",
          ActorsDump({Actor("关羽", kB), Actor("刘备", kA, 10)})}},
        {"among other generals",
         {ActorsDump({Actor("关羽", kB), Actor("刘备", kA, 10), Actor("张飞", kC)})}},
        {"a two-byte attribute", {ActorsDump({Actor("刘备", {1, 2, 50, 123, 70, 80, 90, 99})})}},
        {"a two-byte attribute after another record",
         {ActorsDump({Actor("关羽", kB), Actor("刘备", {1, 2, 50, 60, 123, 80, 90, 99})})}},
        {"a record within the first 100 bytes", {AfterSymbols(Actor("刘备", kA, 12))}},
        {"values out of the boxes' range",
         {ActorsDump({Actor("刘备", {1, 2, 0, 105, 122, 100, 1, 50}, 55), Actor("关羽", ones)})}},
        {"records shorter than the window",
         {ActorsDump({ShortActor("刘备", kA), ShortActor("关羽", kB), ShortActor("张飞", kC)})}},
        {"the window page's save",
         {"Game_System.new", "Game_Party.new",
          ActorsDump({Actor("张飞", kC, 7), Actor("关羽", kB, 3), Actor("刘备", kA, 10),
                      Actor("关羽", kD, 4)})}},
        {"a record after another dump",
         {"Game_System.new", "Game_Party.new", ActorsDump({Actor("关羽", kB, 9)}),
          AfterSymbols(Actor("刘备", kA, 12))}},
        {"no generals",
         {"Game_System.new",
          "Game_Party.new(actors: [1, 2, 214, 3], actors2: [5, 215, 9], gold: 10000, "
          "weapons: {14 => 1, 161 => 3})"}},
    };
    return saves;
}

// On every save the tests build, each entry of the byte search is an entry of the index with
// the same name, position, attribute bytes and values; the index's other entries are records
// the byte search does not examine or whose window fails its check.
TEST(LocateAllRecords, TheIndexGivesTheByteSearchsEntriesWhereItsCheckPasses) {
    int compared = 0;
    int levelsCompared = 0;
    for (const SaveCase& save : TestSaves()) {
        SCOPED_TRACE(save.what);
        const Found found = FindBoth(save.dumps);
        const ByteView image = found.image;
        for (std::size_t n = 0; n < AttributeRoster().size(); ++n) {
            const std::string_view name = AttributeRoster()[n];
            SCOPED_TRACE(name);
            // the byte search as it reads: the first three occurrences, each window checked
            const std::vector<int> occurrences = test::Occurrences(image, name);
            std::vector<int> expected;
            for (std::size_t k = 0; k < occurrences.size() && k < kMaxRecordsPerName; ++k) {
                const int previous = k == 0 ? 0 : occurrences[k - 1];
                // The window ends just before the name and holds up to 100 bytes, but starts after
                // the first byte of the previous occurrence. For a name at 250 it covers 150 to
                // 249, or 201 to 249 if the name also stands at 200. Below, start - 1 turns the
                // 1-based start into an offset.
                const int start = std::max({occurrences[k] - 100, previous + 1, 1});
                const ByteView window = image.subspan(start - 1, occurrences[k] - start);
                // -1 means that the window fails its check, and that occurrence gets no entry.
                if (CheckPreWindow(window) != -1) expected.push_back(occurrences[k]);
            }
            std::vector<int> byBytes;
            for (const RecordEntry& entry : found.byBytes[n]) byBytes.push_back(entry.position);
            EXPECT_EQ(byBytes, expected);

            std::vector<int> matched;
            for (const RecordEntry& bytes : found.byBytes[n]) {
                // Entries are paired by position and not by their order, since the structure may
                // have records in between that the byte search passes over.
                const auto same = std::find_if(
                    found.byStructure[n].begin(), found.byStructure[n].end(),
                    [&](const GeneralRecord& entry) { return entry.position == bytes.position; });
                ASSERT_NE(same, found.byStructure[n].end()) << "at " << bytes.position;
                EXPECT_EQ(MarkerPosition(*same), MarkerPosition(bytes));
                EXPECT_EQ(Attributes(image, *same), Attributes(image, bytes));
                const std::optional<int> level = ReadAttributes(image, bytes)[kLevelIndex];
                // Either way may come back without a level; that is allowed here, and the levels
                // are compared just where both have one.
                if (same->level && level) {
                    EXPECT_EQ(*level, *same->level);
                    ++levelsCompared;
                }
                matched.push_back(bytes.position);
                ++compared;
            }
            for (const GeneralRecord& entry : found.byStructure[n]) {
                if (std::find(matched.begin(), matched.end(), entry.position) != matched.end()) {
                    continue;
                }
                const auto k = std::find(occurrences.begin(), occurrences.end(), entry.position) -
                               occurrences.begin();
                // An entry that the structure alone has must come from the fourth occurrence or
                // later, with k counted from 0, or from one whose window fails; otherwise the byte
                // search has lost a record.
                EXPECT_TRUE(k >= kMaxRecordsPerName || std::find(expected.begin(), expected.end(),
                                                                 entry.position) == expected.end())
                    << "found by structure only at " << entry.position;
            }
        }
    }
    // Without these floors the test would also pass if every window failed its check and nothing
    // were compared.
    EXPECT_GT(compared, 20);
    EXPECT_GT(levelsCompared, 10);
}

// Each general's entry by structure shows his own attributes and level; editing them and
// saving changes exactly those attributes, as Ruby's Marshal.load reads the file.
struct General {
    std::string_view name;
    Params params;
    int level;
    Params edited;
};

void ExpectOwnValuesAndEdits(const std::vector<General>& generals,
                             const std::function<std::vector<std::string>(bool edited)>& dumps) {
    // dumps(false) describes the save to be edited and dumps(true) the same save with the edited
    // values, so the second serves as the expected result.
    const Found found = FindBoth(dumps(false));
    std::vector<GeneralRecord> entries;
    std::vector<AttributeRow> rows;
    for (const General& general : generals) {
        SCOPED_TRACE(general.name);
        const std::vector<GeneralRecord>& own = found.byStructure[RosterIndex(general.name)];
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(own[0].position, test::Occurrences(found.image, general.name).at(0));
        EXPECT_EQ(Attributes(found.image, own[0]), Attributes(general.params));
        EXPECT_EQ(own[0].level, general.level);
        entries.push_back(own[0]);
        // The row starts from the stored values so that the level stays as read; the attributes
        // alone are overwritten.
        AttributeRow row = ReadAttributes(found.image, own[0]);
        for (int k = 0; k < kAttributeCount; ++k) row[k] = general.edited[k + 2];
        rows.push_back(row);
    }
    // entries[i] and rows[i] belong together, which is why both grow in the same loop pass. The
    // splices are computed against the unpatched image.
    const Bytes patched = test::Spliced(found.image, AttributeSplices(found.image, entries, rows));
    const Bytes expected = BuildGeneralsSave(dumps(true));
    EXPECT_EQ(patched, expected);
    const std::string described = DescribeSave(patched);
    EXPECT_EQ(described, DescribeSave(expected));
    // Guards against edits that change nothing, for which the comparisons above would prove
    // nothing.
    EXPECT_NE(described, DescribeSave(found.image));
}

TEST(LocateAllRecords, TheFirstActorOfADumpSpellsOutHisNamesAndIsFound) {
    const std::vector<General> generals = {
        {"刘备", kA, 10, {1, 2, 100, 0, 70, 33, 90, 99}},
        {"关羽", kB, 20, {3, 4, 11, 12, 13, 14, 15, 77}},
    };
    // Marshal writes a symbol in full where a dump first uses it and as a short link later. 刘备 is
    // the first actor, so his field names are spelled out, while 关羽 gets links; the Game_System
    // dump does not help, because a new dump starts with no symbols.
    const auto dumps = [&](bool edited) {
        const auto params = [&](std::size_t i) {
            return edited ? generals[i].edited : generals[i].params;
        };
        return std::vector<std::string>{"Game_System.new", "Game_Actors.new([" +
                                                               Actor("刘备", params(0), 10) + ", " +
                                                               Actor("关羽", params(1), 20) + "])"};
    };
    // the byte search misses him: his names stand between the attribute array and @states
    EXPECT_TRUE(FindBoth(dumps(false)).byBytes[RosterIndex("刘备")].empty());
    ExpectOwnValuesAndEdits(generals, dumps);
}

TEST(LocateAllRecords, TheLevelByItsNameWhateverBytesStandBeforeIt) {
    // A weapon id of 54 is stored 69 3B, a value of 315 as 69 02 3B 01: one more byte 3B
    // between the name and @level each.
    const std::vector<General> generals = {
        {"刘备", kA, 10, {1, 2, 51, 61, 71, 81, 91, 100}},
        {"关羽", kB, 20, {3, 4, 0, 0, 0, 0, 0, 0}},
        {"张飞", kC, 30, {5, 6, 1, 2, 3, 4, 5, 6}},
    };
    // 3B is also the byte that starts a symbol link, so an extra one misleads a search that goes
    // by such bytes. 张飞 has no extra field and serves as the plain case.
    const auto dumps = [&](bool edited) {
        const auto params = [&](std::size_t i) {
            return edited ? generals[i].edited : generals[i].params;
        };
        return std::vector<std::string>{
            ActorsDump({Actor("刘备", params(0), 10, "weapon_id: 54"),
                        Actor("关羽", params(1), 20, "hp: 315"), Actor("张飞", params(2), 30)})};
    };
    // the byte search reads both levels from the wrong byte
    const Found found = FindBoth(dumps(false));
    for (const auto& [name, level] : {std::pair{"刘备", 10}, std::pair{"关羽", 20}}) {
        const std::vector<RecordEntry>& entries = found.byBytes[RosterIndex(name)];
        ASSERT_EQ(entries.size(), 1u);
        // A level that is not found passes too: what matters is that the byte search does not give
        // the right one.
        EXPECT_NE(ReadAttributes(found.image, entries[0])[kLevelIndex], level) << name;
    }
    ExpectOwnValuesAndEdits(generals, dumps);
}

TEST(LocateAllRecords, MarkerBytesInOtherFieldsAreNoAttributes) {
    // 5B 0D begins an eight-element @skills, and hit points of 3419 are stored 69 02 5B 0D:
    // in front of the attribute array, and between it and the name.
    const std::vector<General> generals = {
        {"刘备", kA, 10, {1, 2, 9, 9, 9, 9, 9, 9}},
        {"关羽", kB, 20, {3, 4, 100, 12, 13, 14, 15, 16}},
        {"张飞", kC, 30, {5, 6, 0, 100, 1, 7, 8, 42}},
        {"赵云", kD, 40, {7, 8, 21, 22, 23, 24, 25, 0}},
    };
    const auto dumps = [&](bool edited) {
        const auto params = [&](std::size_t i) {
            return edited ? generals[i].edited : generals[i].params;
        };
        // 5B is the array type and 0D its count, 8 + 5; 3419 is 0D5B in hex and is stored low byte
        // first. 刘备 gets these bytes in front of his attributes, 关羽 and 张飞 behind them, and 赵云
        // none.
        return std::vector<std::string>{ActorsDump({
            WithFields(Actor("刘备", params(0), 10),
                       "{:@skills => [1, 2, 3, 4, 5, 6, 7, 8], :@hp => 3419}"),
            WithFields(Actor("关羽", params(1), 20), "{:@hp => 3419}", ":@states"),
            WithFields(Actor("张飞", params(2), 30),
                       "{:@skills => [9, 10, 11, 12, 13, 14, 15, 16]}", ":@states"),
            Actor("赵云", params(3), 40),
        })};
    };
    // the byte search takes the marker nearest to the name: 关羽's and 张飞's are in the way
    const Found found = FindBoth(dumps(false));
    EXPECT_TRUE(found.byBytes[RosterIndex("关羽")].empty());
    EXPECT_TRUE(found.byBytes[RosterIndex("张飞")].empty());
    ExpectOwnValuesAndEdits(generals, dumps);
}

TEST(LocateAllRecords, ARosterNameInFrontOfTheAttributesIsNotTheRecordsName) {
    const std::vector<General> generals = {{"关羽", kB, 20, {3, 4, 5, 6, 7, 8, 9, 10}}};
    const auto dumps = [&](bool edited) {
        // The @teacher field holds 刘备 as a plain string inside 关羽's record. It must not give 刘备 a
        // record, though his name stands in the same actor as an attribute array.
        return std::vector<std::string>{ActorsDump(
            {WithFields(Actor("关羽", edited ? generals[0].edited : generals[0].params, 20),
                        "{:@teacher => " + test::RubyText("刘备") + "}")})};
    };
    EXPECT_TRUE(FindBoth(dumps(false)).byStructure[RosterIndex("刘备")].empty());
    ExpectOwnValuesAndEdits(generals, dumps);
}

// 刘备's first two attributes in forms Ruby reads but does not write: 50 in the one-byte long
// form 69 01 32, and in place of his 60 the value 4294967295 (69 04 FF FF FF FF), shown as the
// nearest int.
Bytes WithLongerForms(const Bytes& image) {
    const IndexedStructure indexed = IndexMarshalStructure(image);
    EXPECT_TRUE(indexed.index.has_value()) << FaultName(indexed.check.fault);
    if (!indexed.index) return image;
    const std::vector<GeneralRecord> own =
        LocateRecordsByStructure(*indexed.index, RosterNames())[RosterIndex("刘备")];
    EXPECT_EQ(own.size(), 1u);
    // The offsets below exist just for a found record, so on failure the image goes back
    // unchanged.
    if (own.size() != 1) return image;
    const auto& at = own[0].attributeValues;
    Bytes longer = image;
    const auto replace = [&](Offset offset, std::initializer_list<std::uint8_t> bytes) {
        const auto begin = longer.begin() + static_cast<std::ptrdiff_t>(offset);
        // Two bytes are removed, which fits a value from 0 to 122: 50 is stored as 69 37 and 60 as
        // 69 41. The array records its number of elements and not its length in bytes, so it may
        // grow.
        longer.insert(longer.erase(begin, begin + 2), bytes);
    };
    // The later value goes first: its replacement adds 4 bytes behind at[0], whose offset still
    // holds. The other way round, at[1] would be off by 1.
    replace(at[1], {0x69, 0x04, 0xFF, 0xFF, 0xFF, 0xFF});
    replace(at[0], {0x69, 0x01, 0x32});
    return longer;
}

// Only the values the player changed are written: an untouched general keeps his stored bytes,
// whatever their form, even a value beyond what the page shows.
TEST(PatchAttributes, ValuesLeftAsShownKeepTheirStoredBytes) {
    // Differs from kB in one value, the third attribute, which goes from 13 to 99.
    const Params edited = {3, 4, 11, 12, 99, 14, 15, 16};
    const auto save = [&](bool edit) {
        return WithLongerForms(BuildGeneralsSave(
            {ActorsDump({Actor("刘备", kA, 10), Actor("关羽", edit ? edited : kB, 20)})}));
    };
    const Bytes image = save(false);
    const IndexedStructure indexed = IndexMarshalStructure(image);
    ASSERT_TRUE(indexed.index.has_value()) << FaultName(indexed.check.fault);
    const auto found = LocateRecordsByStructure(*indexed.index, RosterNames());
    std::vector<GeneralRecord> entries;
    std::vector<AttributeRow> rows;
    for (const std::string_view name : {"刘备", "关羽"}) {
        ASSERT_EQ(found[RosterIndex(name)].size(), 1u) << name;
        entries.push_back(found[RosterIndex(name)][0]);
        rows.push_back(ReadAttributes(image, entries.back()));
    }
    EXPECT_EQ(rows[0][0], 50);
    EXPECT_EQ(rows[0][1], std::numeric_limits<int>::max());
    // Row 1 gets new values, row 0 stays as it was read. If row 0 were written as well, 4294967295
    // would turn into 2147483647 and 69 01 32 into the shorter 69 37.
    for (int k = 0; k < kAttributeCount; ++k) rows[1][k] = edited[k + 2];

    const Bytes patched = test::Spliced(image, AttributeSplices(image, entries, rows));
    EXPECT_EQ(patched, save(true));
    EXPECT_NE(DescribeSave(patched).find("4294967295"), std::string::npos);
}

// A save that fails the structure check has no index; its records are the byte search's.
TEST(LocateAllRecords, ACutSaveGetsTheByteSearchsAnswer) {
    const Bytes whole = BuildGeneralsSave(
        {ActorsDump({Actor("关羽", kB, 9), Actor("刘备", kA, 10), Actor("张飞", kC, 11)}),
         "Game_System.new"});
    // The missing byte belongs to the dump at the end, behind the three generals, so their bytes
    // are complete and the answers must match those for the whole save.
    const Bytes cut(whole.begin(), whole.end() - 1);
    const IndexedStructure indexed = IndexMarshalStructure(cut);
    ASSERT_FALSE(indexed.check.ok);
    ASSERT_FALSE(indexed.index.has_value());
    const std::vector<ByteView> names = RosterNames();
    const std::vector<std::vector<RecordEntry>> found = LocateRecordsByBytes(cut, names);
    const std::vector<std::vector<RecordEntry>> wholeFound = LocateRecordsByBytes(whole, names);
    int entries = 0;
    for (std::size_t n = 0; n < names.size(); ++n) {
        ASSERT_EQ(found[n].size(), wholeFound[n].size()) << AttributeRoster()[n];
        for (std::size_t i = 0; i < found[n].size(); ++i) {
            EXPECT_EQ(found[n][i].position, wholeFound[n][i].position);
            EXPECT_EQ(ReadAttributes(cut, found[n][i]), ReadAttributes(whole, wholeFound[n][i]));
            ++entries;
        }
    }
    // All three generals must be found, or the loops above could pass by comparing empty lists.
    EXPECT_EQ(entries, 3);
}

}  // namespace
}  // namespace tessaric
