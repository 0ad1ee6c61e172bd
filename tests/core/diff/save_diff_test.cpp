// The differences between two saves Ruby wrote, held against the differences Ruby itself finds
// between the two Marshal.load results (tests/fixtures/diff_saves.rb).

#include "diff/save_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "support/ruby_save.h"
#include "support/small_game.h"
#include "tree/tree_paths.h"
#include "tree/value_names.h"

namespace tessaric {
namespace {

// A value as diff_saves.rb writes it: its text, and the size of what a text standing for more
// stands for, "Blob (3)".
std::string Written(const ShownValue& value) {
    return value.bytes ? value.text + " (" + std::to_string(*value.bytes) + ")" : value.text;
}

// One line per difference, as diff_saves.rb prints them, in order.
std::vector<std::string> Lines(const SaveDifferences& differences) {
    std::vector<std::string> lines;
    for (std::size_t row = 0; row < differences.size(); ++row) {
        const Difference d = differences.Texts(row);
        const char* kind = d.kind == DifferenceKind::kChanged ? "~"
                           : d.kind == DifferenceKind::kAdded ? "+"
                                                              : "-";
        lines.push_back(std::string(kind) + "\t" + d.path + "\t" + Written(d.before) + "\t" +
                        Written(d.after));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Puts a text into the same form as Lines. A newline at the end adds no empty line, and an empty
// text gives an empty list, which is what two equal saves give.
std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

IndexedSave Indexed(const QString& path) {
    auto bytes = std::make_shared<const Bytes>(test::ReadBytes(path));
    IndexedStructure indexed = IndexMarshalStructure(*bytes);
    EXPECT_TRUE(indexed.index.has_value()) << FaultName(indexed.check.fault);
    return {std::move(bytes), std::make_shared<const MarshalIndex>(std::move(*indexed.index))};
}

// Compared the other way round, the saves differ as much: what was added is removed, what was
// removed is added, what changed changed.
void ExpectMirrored(const QString& before, const QString& after,
                    const std::vector<std::string>& lines) {
    const std::vector<std::string> back = Lines(DiffSaves(Indexed(after), Indexed(before)));
    const auto count = [](const std::vector<std::string>& of, char kind) {
        // Relies on Lines putting the kind in the first character of each line.
        return std::count_if(of.begin(), of.end(),
                             [kind](const std::string& line) { return line[0] == kind; });
    };
    // Only the counts are compared, since paths and texts may differ between the two directions.
    // Going from [1, 2, 3, 4, 5] to [1, 3, 4, 5] gives one "-", so the way back must give one "+".
    EXPECT_EQ(count(lines, '+'), count(back, '-'));
    EXPECT_EQ(count(lines, '-'), count(back, '+'));
    EXPECT_EQ(count(lines, '~'), count(back, '~'));
}

TEST(SaveDiff, FindsWhatRubyFindsBetweenTheLoadedSaves) {
    const struct {
        const char* name;
        const char* before;
        const char* after;
        // one line the differences must hold; empty for saves without differences
        const char* expected;
    } cases[] = {
        {"integers in their long forms", "[Game_Party.new(gold: 100), [-3, 2**31]]",
         "[Game_Party.new(gold: 70000), [-300, 2**31 + 1]]", "~\tGame_Party › @gold\t100\t70000"},
        {"a string", "[Game_System.new('旧的说明')]", "[Game_System.new('新')]",
         "~\tGame_System › @note\t旧的说明\t新"},
        {"a string's encoding", "[['abc']]", "[['abc'.b]]", "-\tArray › [0] › E\ttrue\t"},
        {"an element added and one removed", "[[1, 2, 3], Game_Party.new(actors: [1, 2])]",
         "[[1, 2], Game_Party.new(actors: [1, 2, 214])]", "+\tGame_Party › @actors › [2]\t\t214"},
        {"a new hash key, a value changed, a key removed",
         "[Game_Party.new(items: {1 => 2, 3 => 4, 'a' => 1})]",
         "[Game_Party.new(items: {1 => 5, 7 => 1, 'a' => 1})]", "+\tGame_Party › @items › 7\t\t1"},
        {"a changed class, not a cascade",
         "[Game_Actors.new([nil, Game_Actor.new('刘备', [1, 2, 3])])]",
         "[Game_Actors.new([nil, Game_System.new])]",
         "~\tGame_Actors › @data › [1]\tGame_Actor\tGame_System"},
        {"a changed type", "[[1, nil, 'x']]", "[['1', [2], :x]]", "~\tArray › [2]\tx\t:x"},
        // long runs of the same children are passed over, from the index's marks
        {"a long array", "[Array.new(3000) { |i| i }]",
         "[Array.new(3000) { |i| i == 1500 ? -1 : i } + [7]]", "~\tArray › [1500]\t1500\t-1"},
        {"a long hash", "[Game_Party.new(items: (1..3000).to_h { |i| [i, i] })]",
         "[Game_Party.new(items: (1..3000).to_h { |i| [i, i == 2999 ? 0 : i] })]",
         "~\tGame_Party › @items › 2999\t2999\t0"},
        {"true and false", "[[true, nil, false, 'a'.b]]", "[[false, nil, false, 'b'.b]]",
         "~\tArray › [0]\ttrue\tfalse"},
        {"a link whose target moved", "(s = 'shared'; [[[s, 1], s]])",
         "(s = 'shared'; [[[1, s], s]])",
         "~\tArray › [1]\t→ Array › [0] › [0]\t→ Array › [0] › [1]"},
        {"a link that became its target", "(g = Game_System.new; [Game_Party.new(actors: [g, g])])",
         "(g = Game_System.new; [Game_Party.new(actors: [g, Game_System.new])])",
         "~\tGame_Party › @actors › [1]\t→ Game_Party › @actors › [0]\tGame_System"},
        // the same bytes further on name another symbol or object
        {"a symbol renamed before a link to it", "[[[:a, :b], [:a]]]", "[[[:b, :a], [:b]]]",
         "~\tArray › [1] › [0]\t:a\t:b"},
        {"a link after an element added", "(s = 'shared'; [[[1, s], s]])",
         "(s = 'shared'; [[[1, 2, s], s]])",
         "~\tArray › [1]\t→ Array › [0] › [1]\t→ Array › [0] › [2]"},
        {"a user-defined payload by its bytes", "[Blob.new('abc'.b)]", "[Blob.new('abd'.b)]",
         "~\tBlob\tBlob (3)\tBlob (3)"},
        {"bytes that are not UTF-8", "[Game_System.new(\"a\\xFF\".b)]",
         "[Game_System.new(\"a\\xFE\".b)]", "~\tGame_System › @note\ta\\xFF\ta\\xFE"},
        {"a dump added", "[Game_System.new]", "[Game_System.new, [1]]", "+\tArray\t\t[1]"},
        {"a dump removed", "[Game_System.new, 5]", "[Game_System.new]", "-\tInteger\t5\t"},
        {"the same pairs in another order, with links", "(s = 'x'; [[s, s, {1 => s, 2 => 1.5}]])",
         "(s = 'x'; [[s, s, {2 => 1.5, 1 => s}]])", ""},
    };
    test::RubySession ruby("diff_saves.rb");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = test::BuildSaveFile(c.before, "before.sav");
        const QString after = test::BuildSaveFile(c.after, "after.sav");
        const std::vector<std::string> lines = Lines(DiffSaves(Indexed(before), Indexed(after)));
        EXPECT_EQ(lines,
                  SortedLines(ruby.Ask(test::RubyPath(before) + "\t" + test::RubyPath(after))));
        ExpectMirrored(before, after, lines);
        if (*c.expected == '\0') {
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.expected), lines.end()) << c.expected;
        }
    }
}

// What each place means, and the values with the names the game gives them: each general's
// attributes and level are his.
TEST(SaveDiff, LabelsSayWhatThePlaceMeans) {
    const auto save = [](int attribute, int gold, const char* actors, int potions, bool seen) {
        const std::string second = std::to_string(attribute + 10);
        return "[Game_Actors.new([Game_Actor.new('关羽', [1, 2, " + std::to_string(attribute) +
               ", 4, 5, 6, 7, 8]), Game_Actor.new('张飞', [1, 2, 3, " + second +
               ", 5, 6, 7, 8], level: " + second +
               ")]), Game_Party.new(gold: " + std::to_string(gold) + ", actors: " + actors +
               ", items: {1 => " + std::to_string(potions) + "}), Game_Switches.new([nil, " +
               (seen ? "true" : "false") + "])]";
    };
    const QString before = test::BuildSaveFile(save(30, 10, "[3, 4]", 2, false), "before.sav");
    const QString after = test::BuildSaveFile(save(31, 20, "[3, 5]", 3, true), "after.sav");
    GameNames names;
    names.SetEntries(GameTable::kItems, test::Entries({{1, "伤药"}}));
    names.SetSwitches(test::Texts({"", "赤壁已过"}));
    const SaveDifferences differences = DiffSaves(Indexed(before), Indexed(after));
    // each value, and the name it stands for
    const struct {
        const char* path;
        DifferenceLabel label;
        const char* before[2];
        const char* after[2];
    } expected[] = {
        {"Game_Actors › @data › [0] › @params › [2]",
         {PlaceMeaning::kAttribute, 0, "关羽"},
         {"30", ""},
         {"31", ""}},
        {"Game_Actors › @data › [1] › @params › [3]",
         {PlaceMeaning::kAttribute, 1, "张飞"},
         {"40", ""},
         {"41", ""}},
        {"Game_Actors › @data › [1] › @level",
         {PlaceMeaning::kLevel, 0, "张飞"},
         {"40", ""},
         {"41", ""}},
        {"Game_Party › @actors › [1]",
         {PlaceMeaning::kPartyMember, 2, ""},
         {"4", "张飞"},
         {"5", "赵云"}},
        {"Game_Party › @actors2 › [1]",
         {PlaceMeaning::kOfficeMember, 2, ""},
         {"4", "张飞"},
         {"5", "赵云"}},
        {"Game_Party › @gold", {PlaceMeaning::kMoney, 0, ""}, {"10", ""}, {"20", ""}},
        {"Game_Party › @items › 1", {PlaceMeaning::kItemCount, 1, "伤药"}, {"2", ""}, {"3", ""}},
        {"Game_Switches › @data › [1]",
         {PlaceMeaning::kSwitch, 1, "赤壁已过"},
         {"false", "赤壁已过"},
         {"true", "赤壁已过"}},
    };
    ASSERT_EQ(differences.size(), std::size(expected));
    for (std::size_t row = 0; row < differences.size(); ++row) {
        SCOPED_TRACE(differences.Path(row));
        EXPECT_EQ(differences.Path(row), expected[row].path);
        EXPECT_EQ(differences.Before(row), (ShownValue{expected[row].before[0], std::nullopt}));
        EXPECT_EQ(differences.After(row), (ShownValue{expected[row].after[0], std::nullopt}));
        EXPECT_EQ(differences.Names(row, &names),
                  (DifferenceNames{expected[row].label, expected[row].before[1],
                                   expected[row].after[1]}));
    }
}

// The name the structure tree shows beside the value at the path, read from its place as the
// tree's rows read it.
std::string TreeName(const MarshalIndex& index, const std::string& path, const GameNames& names) {
    const std::optional<TreeHit> hit = FindPath(index, path);
    if (!hit) return "(no such path)";
    const MarshalNode root = index.Dumps()[hit->dump].Root();
    const std::vector<TreeEntry>& entries = hit->path;
    if (entries.empty()) return ValueGameName(index, {std::nullopt, root, 0}, {}, &names);
    const std::size_t at = entries.size() - 1;
    const NamePlace place =
        at == 0 ? NamePlace{}
                : PlaceOf(index, entries[at - 1], at >= 2 ? entries[at - 2].value : root);
    return ValueGameName(index, entries[at], place, &names);
}

// Each value of a difference is named as the structure tree names it where it stands, whatever
// holds it: an instance variable, a hash's key of any kind, an object deep down.
TEST(SaveDiff, NamesEachValueAsTheTreeDoes) {
    const auto save = [](int id, const char* on) {
        const std::string v = std::to_string(id);
        return "[Game_Actors.new([Game_Actor.new('关羽', [1, 2, 3], weapon_id: " + v +
               ")]), Game_Party.new(actors: [" + v + ", 3], items: {" + v +
               " => 1}), Game_Switches.new([nil, " + on + "]), Game_Variables.new([nil, " + v +
               "]), {'@actors' => [" + v + "], :@skills => {1 => " + v + "}, 3 => {'@states' => [" +
               v + "]}}, [Game_Switches.new([nil, " + on + "]), Game_Switches.new({1 => " + on +
               "})]]";
    };
    const QString before = test::BuildSaveFile(save(1, "false"), "before.sav");
    const QString after = test::BuildSaveFile(save(2, "true"), "after.sav");
    const IndexedSave saves[] = {Indexed(before), Indexed(after)};
    const GameNames names = test::SmallGame();
    const SaveDifferences differences = DiffSaves(saves[0], saves[1]);
    std::size_t named = 0;
    for (std::size_t row = 0; row < differences.size(); ++row) {
        const std::string path = differences.Path(row);
        SCOPED_TRACE(path);
        const DifferenceNames got = differences.Names(row, &names);
        // a value added or removed stands in one of the saves
        const DifferenceKind kind = differences.Kind(row);
        if (kind != DifferenceKind::kAdded) {
            EXPECT_EQ(got.before, TreeName(*saves[0].index, path, names));
        }
        if (kind != DifferenceKind::kRemoved) {
            EXPECT_EQ(got.after, TreeName(*saves[1].index, path, names));
        }
        if (!got.after.empty()) ++named;
    }
    EXPECT_EQ(differences.size(), 12U);
    EXPECT_EQ(named, 9U);
}

// An element put into or taken out of a short array is one difference, as Ruby's own alignment
// of the loaded arrays finds it; a long array is compared by place.
TEST(SaveDiff, AShortArrayIsAlignedByItsLongestCommonRun) {
    // From [3, 4, 6] to [3, 5, 4, 6] the common run is 3, 4, 6, which leaves the 5 as one addition
    // at [1]. By place, the same pair would give two changes and an addition. What lies between
    // common elements is paired up: in [1, 2, 3, 4] and [1, 9, 8, 4, 7] the 2 and 3 become 9 and
    // 8, and the 7 left over is added.
    const struct {
        const char* before;
        const char* after;
        const char* expected;  // every line, sorted
    } cases[] = {
        {"[Game_Party.new(actors: [3, 4, 6])]", "[Game_Party.new(actors: [3, 5, 4, 6])]",
         "+\tGame_Party › @actors › [1]\t\t5\n+\tGame_Party › @actors2 › [1]\t\t5\n"},
        {"[[1, 2, 3, 4, 5]]", "[[1, 3, 4, 5]]", "-\tArray › [1]\t2\t\n"},
        {"[[1, 2, 3, 4]]", "[[1, 9, 8, 4, 7]]",
         "+\tArray › [4]\t\t7\n~\tArray › [1]\t2\t9\n~\tArray › [2]\t3\t8\n"},
        {"[['a', 'b']]", "[[:c, 'a', 'b']]", "+\tArray › [0]\t\t:c\n"},
        // two runs as long: the same one is taken whichever save comes first
        {"[['s', 1]]", "[[1, 's', 2]]", "+\tArray › [0]\t\t1\n~\tArray › [1]\t1\t2\n"},
        {"[Array.new(5000) { |i| i }]", "[[-1] + Array.new(5000) { |i| i }]", nullptr},
    };
    test::RubySession ruby("diff_saves.rb");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        const QString before = test::BuildSaveFile(c.before, "before.sav");
        const QString after = test::BuildSaveFile(c.after, "after.sav");
        const std::vector<std::string> lines = Lines(DiffSaves(Indexed(before), Indexed(after)));
        EXPECT_EQ(lines,
                  SortedLines(ruby.Ask(test::RubyPath(before) + "\t" + test::RubyPath(after))));
        // Matters most for the case with two equally long runs, 's' and 1: if the other direction
        // kept the other run, additions and removals would no longer swap evenly.
        ExpectMirrored(before, after, lines);
        if (c.expected != nullptr) {
            // The expected text is sorted too, so the order of its lines in the table does not
            // matter.
            EXPECT_EQ(lines, SortedLines(c.expected));
        } else {
            // By place, each of the 5000 old positions differs, as index i holds i before and i -
            // 1 after, and the last element is added: 5001 rows. An alignment would have found
            // just the added -1.
            EXPECT_EQ(lines.size(), 5001U);  // past the aligned length: by place
        }
    }
}

// Values shown by their beginning or their size alone are compared whole: a Bignum too long for
// its digits, and long strings aligned in a short array, differ after what is shown of them.
TEST(SaveDiff, ValuesShownInPartAreComparedWhole) {
    const std::string cut = std::string(300, 'a') + "… (401)";
    const struct {
        const char* before;
        const char* after;
        std::string expected;  // every line, sorted
    } cases[] = {
        {"[[2**4095]]", "[[2**4095 + 1]]", "~\tArray › [0]\tBignum (512)\tBignum (512)\n"},
        {"[['a' * 400 + 'x', 1]]", "[[0, 'a' * 400 + 'y', 1]]",
         "+\tArray › [1]\t\t" + cut + "\n~\tArray › [0]\t" + cut + "\t0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        const QString before = test::BuildSaveFile(c.before, "before.sav");
        const QString after = test::BuildSaveFile(c.after, "after.sav");
        const std::vector<std::string> lines = Lines(DiffSaves(Indexed(before), Indexed(after)));
        EXPECT_EQ(lines, SortedLines(c.expected));
        ExpectMirrored(before, after, lines);
    }
}

// Versions held against one current save, which is indexed once for them all: each compared as
// it stands, and the texts made from the saves' bytes long after the comparison, when the
// caller's own copies and the comparer are gone.
TEST(SaveDiff, VersionsAreComparedWithOneCurrentSave) {
    std::optional<VersionComparer> comparer(
        std::make_shared<const Bytes>(test::BuildSave("[Game_System.new('新'), [1]]")));
    const auto compare = [&comparer](const std::string& version) {
        return comparer->Compare(std::make_shared<const Bytes>(test::BuildSave(version)));
    };
    const VersionComparison older = compare("[Game_System.new('旧'), [1, 2]]");
    const VersionComparison same = compare("[Game_System.new('新'), [1]]");
    const VersionComparison broken =
        comparer->Compare(std::make_shared<const Bytes>(Bytes{0x04, 0x08, '['}));
    const VersionComparison newer = compare("[Game_System.new('新'), [1, 3]]");
    comparer.reset();

    ASSERT_FALSE(older.failedCheck);
    EXPECT_EQ(Lines(older.differences),
              (std::vector<std::string>{"-\tArray › [1]\t2\t", "~\tGame_System › @note\t旧\t新"}));
    EXPECT_TRUE(same.same);
    EXPECT_TRUE(broken.failedCheck && !broken.onlyCurrentBroken);
    EXPECT_EQ(Lines(newer.differences), (std::vector<std::string>{"-\tArray › [1]\t3\t"}));

    // a current save that fails the check can have a version written back over it
    VersionComparer overBroken(std::make_shared<const Bytes>(Bytes{0x04, 0x08, '['}));
    const VersionComparison restorable =
        overBroken.Compare(std::make_shared<const Bytes>(test::BuildSave("[[1]]")));
    EXPECT_TRUE(restorable.failedCheck && restorable.onlyCurrentBroken);
}

}  // namespace
}  // namespace tessaric
