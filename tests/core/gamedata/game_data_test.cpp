// The game's database read from its Data folder and its archive, both written by real Ruby
// (tests/fixtures/game_database.rb): names found, and a damaged or hostile file costing only its
// own names.

#include "gamedata/game_data.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <ostream>
#include <string>

#include "gamedata/game_database.h"
#include "support/ruby_save.h"

namespace tessaric {
namespace {

using test::RunFixture;
using test::TempDir;

const QString kFixture = "game_database.rb";

// A game folder of its own for the running test, written by the Ruby code (ARGV[0] the folder).
QString GameFolder(const std::string& code) {
    QString folder = TempDir() + "/game";  // not const: moved out
    QDir().mkpath(folder);
    RunFixture(kFixture, code, {folder});
    return folder;
}

// Ruby: a class whose objects hold the instance variables they are made with, and no others.
const std::string kOddClass =
    "class Odd; def initialize(vars) = vars.each { |k, v| instance_variable_set(k, v) }; end\n";

// Copies the name into a string of its own for the comparisons. A name that was not read comes
// back as "", so the tests below expect "" for lost entries instead of an error.
std::string Name(const GameData& data, GameTable table, std::int64_t id) {
    return std::string(data.names.Name(table, id));
}

// Every kind of name of GameDatabase.standard.
void ExpectStandardNames(const GameData& data) {
    EXPECT_EQ(Name(data, GameTable::kActors, 1), "关羽");
    EXPECT_EQ(Name(data, GameTable::kActors, 2), "张飞");
    EXPECT_EQ(Name(data, GameTable::kClasses, 2), "军师");
    EXPECT_EQ(Name(data, GameTable::kSkills, 1), "火计");
    EXPECT_EQ(data.names.Description(GameTable::kSkills, 1), "放火烧敌");
    EXPECT_EQ(Name(data, GameTable::kItems, 1), "伤药");
    EXPECT_EQ(data.names.Description(GameTable::kItems, 1), "回复体力");
    const std::optional<GameEntry> wine = data.names.Find(GameTable::kItems, 2);
    ASSERT_TRUE(wine);
    EXPECT_EQ(wine->name, "酒");
    EXPECT_EQ(wine->price, 20);
    EXPECT_EQ(Name(data, GameTable::kWeapons, 2), "丈八蛇矛");
    EXPECT_EQ(Name(data, GameTable::kArmors, 1), "铁甲");
    EXPECT_EQ(Name(data, GameTable::kStates, 2), "中毒");
    EXPECT_EQ(Name(data, GameTable::kItems, 3), "");
    EXPECT_EQ(data.names.SwitchName(1), "赤壁已过");
    EXPECT_EQ(data.names.SwitchName(2), "");
    EXPECT_EQ(data.names.SwitchName(3), "见过孔明");
    EXPECT_EQ(data.names.SwitchName(4), "");
    EXPECT_EQ(data.names.VariableName(2), "兵力");
}

// One layout of a game on disk. Two files have an expected origin, so that a case can take one
// from the folder and the other from the archive.
struct WhereCase {
    const char* name;
    const char* code;             // writes the game into ARGV[0]
    const char* saveFolder;       // where the save sits, under the game folder
    GameFileOrigin itemsOrigin;   // where Items.rxdata was read from
    GameFileOrigin actorsOrigin;  // and Actors.rxdata
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name in
// messages instead of the raw bytes of the struct, so it must stay in the namespace of its type.
void PrintTo(const WhereCase& where, std::ostream* out) { *out << where.name; }

class GameDataWhere : public ::testing::TestWithParam<WhereCase> {};

TEST_P(GameDataWhere, FindsEveryNameOfTheGame) {
    const WhereCase& where = GetParam();
    const QString folder = GameFolder(where.code);
    // With "." this is the game folder itself and mkpath has nothing to create; with "Save" the
    // folder is added after the game was written. The search then gets the path of a save that
    // this test does not create.
    const QString saveFolder = folder + "/" + where.saveFolder;
    QDir().mkpath(saveFolder);
    const std::optional<QString> found = FindGameFolder(saveFolder + "/Save01.rxdata");
    ASSERT_TRUE(found);
    // Both sides are made canonical because one folder can be spelled in several ways: "/game/."
    // and "/game" compare equal only after that.
    EXPECT_EQ(QDir(*found).canonicalPath(), QDir(folder).canonicalPath());

    const GameData data = ReadGameData(*found);
    ExpectStandardNames(data);
    EXPECT_EQ(data.File(GameFile::kItems).origin, where.itemsOrigin);
    EXPECT_EQ(data.File(GameFile::kActors).origin, where.actorsOrigin);
    // The origins are checked for two files only; this loop makes sure that none of the others was
    // read with a problem either.
    for (const GameFileRead& read : data.files) EXPECT_EQ(read.problem, GameFileProblem::kNone);
    EXPECT_EQ(data.archive, ArchiveProblem::kNone);
}

// In FolderBeforeArchive the archive's Items is only [nil], so a reader that preferred the archive
// would find no item names. The folder holds nothing but Items, so the actors prove that the
// archive still fills in the rest.
INSTANTIATE_TEST_SUITE_P(
    Games, GameDataWhere,
    ::testing::Values(
        WhereCase{"DataFolder", "GameDatabase.write_folder(ARGV[0], GameDatabase.standard)", ".",
                  GameFileOrigin::kFolder, GameFileOrigin::kFolder},
        WhereCase{"Archive", "GameDatabase.write_archive(ARGV[0], GameDatabase.standard)", ".",
                  GameFileOrigin::kArchive, GameFileOrigin::kArchive},
        // saves kept in a folder of their own inside the game's
        WhereCase{"ParentOfTheSaveFolder",
                  "GameDatabase.write_archive(ARGV[0], GameDatabase.standard)", "Save",
                  GameFileOrigin::kArchive, GameFileOrigin::kArchive},
        // a file of the Data folder goes before the archive's; the rest come from the archive
        WhereCase{"FolderBeforeArchive",
                  "all = GameDatabase.standard\n"
                  "GameDatabase.write_archive(ARGV[0], all.merge('Items' => [nil]))\n"
                  "GameDatabase.write_folder(ARGV[0], all.slice('Items'))",
                  ".", GameFileOrigin::kFolder, GameFileOrigin::kArchive}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameData, NoGameFolderBesideTheSave) {
    const QString folder = GameFolder("GameDatabase.write_folder(ARGV[0], GameDatabase.standard)");
    // two levels down is not a game's save folder
    QDir().mkpath(folder + "/a/b");
    // The save's folder is a/b and its parent is a, and neither holds the game. The Save case
    // above shows that one level up is still searched.
    EXPECT_FALSE(FindGameFolder(folder + "/a/b/x.sav"));

    const QString empty = TempDir() + "/empty";
    QDir().mkpath(empty);
    // A folder with neither Data files nor an archive is no failure of the whole read: the result
    // is usable, has no names, and says of each file that it is missing.
    const GameData data = ReadGameData(empty);
    EXPECT_TRUE(data.names.Empty());
    EXPECT_FALSE(data.archiveFound);
    for (const GameFileRead& read : data.files) {
        EXPECT_EQ(read.problem, GameFileProblem::kMissing);
        EXPECT_EQ(read.origin, GameFileOrigin::kNone);
    }
}

TEST(GameData, ObjectsAreReadByTheirVariablesWhateverTheirClass) {
    const QString folder = GameFolder(kOddClass + R"(
        shared = "同名"
        items = [nil,
                 Odd.new("@extra" => [1, {2 => 3}], "@name" => "伤药", "@id" => 1),
                 Odd.new("@id" => 7, "@name" => shared, "@description" => 5, "@price" => "x"),
                 Odd.new("@name" => shared),
                 "not an object",
                 Odd.new("@id" => 9, "@name" => "\xB9\xD8\xD3\xF0".b),
                 Odd.new("@id" => 10, "@name" => :symbol),
                 Odd.new("@id" => 7, "@name" => "后来的")]
        GameDatabase.write_folder(ARGV[0], "Items" => items)
    )");
    const GameData data = ReadGameData(folder);
    ASSERT_EQ(data.File(GameFile::kItems).problem, GameFileProblem::kNone);
    const auto entries = data.names.Entries(GameTable::kItems);
    ASSERT_EQ(entries.size(), 5U);
    EXPECT_EQ(Name(data, GameTable::kItems, 1), "伤药");
    EXPECT_EQ(data.names.Description(GameTable::kItems, 1), "");
    // a name written once and linked the second time; an id given twice keeps its first entry
    EXPECT_EQ(Name(data, GameTable::kItems, 7), "同名");
    EXPECT_EQ(data.names.Find(GameTable::kItems, 7)->price, std::nullopt);
    EXPECT_EQ(Name(data, GameTable::kItems, 3), "同名");  // no @id: its place in the array
    // not UTF-8: each byte the replacement mark, never guessed at
    EXPECT_EQ(Name(data, GameTable::kItems, 9), "\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(Name(data, GameTable::kItems, 10), "");
    EXPECT_EQ(data.File(GameFile::kWeapons).problem, GameFileProblem::kMissing);
}

// A name met again is a link to the object it first was, numbered among every object before it,
// whatever their kind: links before and after objects of each kind find their own strings.
TEST(GameData, LinkedNamesAreTheStringsTheyLinkTo) {
    const QString folder = GameFolder(kOddClass + R"(
        Point = Struct.new(:x, :y)
        module Mark; end
        class Dumped
          def initialize(text) = @text = text
          def _dump(_level) = @text
          def self._load(text) = new(text)
        end
        first = "甲"
        second = "乙"
        third = "丙"
        list = [1]
        kinds = [1.5, 2**70, {a: "x", "b" => [nil]}, Point.new(1, "p"), Dumped.new("d"), /re/,
                 :sym, Odd, "ext".dup.extend(Mark), "raw".b]
        items = [nil,
                 Odd.new("@id" => 1, "@extra" => kinds, "@name" => first),
                 Odd.new("@id" => 2, "@name" => second, "@description" => first),
                 Odd.new("@id" => 3, "@extra" => kinds + ["more", list], "@name" => third,
                         "@description" => second),
                 Odd.new("@id" => 4, "@name" => third, "@description" => kinds.last),
                 Odd.new("@id" => 5, "@name" => list)]
        GameDatabase.write_folder(ARGV[0], "Items" => items)
    )");
    const GameData data = ReadGameData(folder);
    ASSERT_EQ(data.File(GameFile::kItems).problem, GameFileProblem::kNone);
    EXPECT_EQ(Name(data, GameTable::kItems, 1), "甲");
    EXPECT_EQ(Name(data, GameTable::kItems, 2), "乙");
    EXPECT_EQ(data.names.Description(GameTable::kItems, 2), "甲");
    EXPECT_EQ(Name(data, GameTable::kItems, 3), "丙");
    EXPECT_EQ(data.names.Description(GameTable::kItems, 3), "乙");
    EXPECT_EQ(Name(data, GameTable::kItems, 4), "丙");
    EXPECT_EQ(data.names.Description(GameTable::kItems, 4), "raw");
    EXPECT_EQ(Name(data, GameTable::kItems, 5), "");  // a link to an array names nothing
}

// Marshal writes a string met again as a link of a few bytes: a hostile table can name one long
// text from every entry. The texts kept stay within a few times the file's size; the entries and
// the other files stay.
TEST(GameData, LinkedNamesCannotMultiplyWhatIsKept) {
    const QString folder = GameFolder(kOddClass + R"(
        GameDatabase.write_folder(ARGV[0], GameDatabase.standard)
        long = "长" * 300
        items = [nil] + (1..20000).map { |i| Odd.new("@id" => i, "@name" => long,
                                                     "@description" => long) }
        GameDatabase.write_folder(ARGV[0], "Items" => items)
    )");
    const GameData data = ReadGameData(folder);
    ASSERT_EQ(data.File(GameFile::kItems).problem, GameFileProblem::kNone);
    const auto entries = data.names.Entries(GameTable::kItems);
    ASSERT_EQ(entries.size(), 20000U);
    std::string longName;
    for (int i = 0; i < 300; ++i) longName += "长";
    EXPECT_EQ(Name(data, GameTable::kItems, 1), longName);
    EXPECT_EQ(Name(data, GameTable::kItems, 20000), "");
    std::size_t kept = 0;
    for (const GameEntry& entry : entries) kept += entry.name.size() + entry.description.size();
    const auto fileSize = static_cast<std::size_t>(QFileInfo(folder + "/Data/Items.rxdata").size());
    EXPECT_LE(kept, 4 * fileSize);
    EXPECT_EQ(Name(data, GameTable::kWeapons, 1), "青龙偃月刀");
}

// The system's lists of names hold one name per switch or variable, kept whatever it is: a list
// longer than any game's is not read, and costs only the system's names.
TEST(GameData, ASystemOfTooManyNamesIsNotRead) {
    const QString folder = GameFolder(R"(
        GameDatabase.write_folder(ARGV[0], GameDatabase.standard)
        system = RPG::System.new([nil, "赤壁已过"] + [nil] * (2**20), [nil, "粮草"])
        GameDatabase.write_folder(ARGV[0], "System" => system)
    )");
    const GameData data = ReadGameData(folder);
    EXPECT_EQ(data.File(GameFile::kSystem).problem, GameFileProblem::kTooLarge);
    EXPECT_TRUE(data.names.Switches().empty());
    EXPECT_TRUE(data.names.Variables().empty());
    EXPECT_EQ(Name(data, GameTable::kItems, 1), "伤药");
}

struct DamagedArchive {
    const char* name;
    const char* code;  // `bytes` is the standard archive; the result is written
    // Tells a refused header from damage further on: kNotArchive where the opening bytes are
    // wrong, kDamaged where they are right but the entries cannot be read to the end.
    ArchiveProblem problem;
    bool namesBeforeTheDamage;  // the actors, first in the archive, are still read
};

void PrintTo(const DamagedArchive& damaged, std::ostream* out) { *out << damaged.name; }

class GameDataDamagedArchive : public ::testing::TestWithParam<DamagedArchive> {};

TEST_P(GameDataDamagedArchive, LosesOnlyTheNamesItCannotRead) {
    const DamagedArchive& damaged = GetParam();
    // The case's Ruby expression is put in brackets so that it is one argument whatever operators
    // it holds. No Data folder is written, so a name can come only from the archive.
    const QString folder = GameFolder(
        std::string("bytes = GameDatabase.archive(GameDatabase.dumps(GameDatabase.standard))\n") +
        "File.binwrite(ARGV[0] + '/Game.rgssad', (" + damaged.code + "))");
    const GameData data = ReadGameData(folder);
    EXPECT_TRUE(data.archiveFound);
    EXPECT_EQ(data.archive, damaged.problem);
    EXPECT_EQ(Name(data, GameTable::kActors, 1), damaged.namesBeforeTheDamage ? "关羽" : "");
    // the last entry, the system, is lost
    EXPECT_EQ(data.names.SwitchName(1), "");
    // The entry counts as missing, not as a bad file; the damage itself is told by data.archive.
    EXPECT_EQ(data.File(GameFile::kSystem).problem, GameFileProblem::kMissing);
}

// bytes[0, 11] stops inside the first entry, so nothing is read, while bytes[0...-10] takes ten
// bytes off the end and hurts only the last one. AnotherVersion changes the single byte at index 7
// and leaves the rest intact.
INSTANTIATE_TEST_SUITE_P(
    Archives, GameDataDamagedArchive,
    ::testing::Values(
        DamagedArchive{"CutInTheFirstEntry", "bytes[0, 11]", ArchiveProblem::kDamaged, false},
        DamagedArchive{"LastEntryRunsPastTheEnd", "bytes[0...-10]", ArchiveProblem::kDamaged, true},
        DamagedArchive{"AnotherKey",
                       "GameDatabase.archive(GameDatabase.dumps(GameDatabase.standard), "
                       "key: 0x12345678)",
                       ArchiveProblem::kDamaged, false},
        DamagedArchive{"NotAnArchive", "'PK' + 'x' * 100", ArchiveProblem::kNotArchive, false},
        DamagedArchive{"AnotherVersion", "bytes.dup.tap { |b| b[7] = \"\\x03\" }",
                       ArchiveProblem::kNotArchive, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct HostileFile {
    const char* name;
    // An owned string, since one case is built at run time by Repeated. It also carries its
    // length, so an empty file needs no special handling.
    std::string bytes;
    GameFileProblem problem;
};

void PrintTo(const HostileFile& hostile, std::ostream* out) { *out << hostile.name; }

class GameDataHostileFile : public ::testing::TestWithParam<HostileFile> {};

TEST_P(GameDataHostileFile, LosesOnlyItsOwnNames) {
    const QString folder = GameFolder("GameDatabase.write_folder(ARGV[0], GameDatabase.standard)");
    const HostileFile& hostile = GetParam();
    // The good database is written first and only Items is overwritten, so any other name lost
    // afterwards was lost because of this one file.
    test::WriteBytes(folder + "/Data/Items.rxdata",
                     ByteView(reinterpret_cast<const std::uint8_t*>(hostile.bytes.data()),
                              hostile.bytes.size()));
    const GameData data = ReadGameData(folder);
    EXPECT_EQ(data.File(GameFile::kItems).problem, hostile.problem);
    EXPECT_TRUE(data.names.Entries(GameTable::kItems).empty());
    EXPECT_EQ(Name(data, GameTable::kWeapons, 1), "青龙偃月刀");
    EXPECT_EQ(data.names.SwitchName(3), "见过孔明");
}

std::string Repeated(const std::string& part, std::size_t times) {
    std::string all;
    for (std::size_t i = 0; i < times; ++i) all += part;
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Files, GameDataHostileFile,
    ::testing::Values(
        // arrays of one array, 200,000 deep
        HostileFile{"DeepNesting", "\x04\x08" + Repeated("[\x06", 200000) + "0",
                    GameFileProblem::kNotMarshal},
        // an array that claims 2^31 - 1 elements
        HostileFile{"HugeCount", std::string("\x04\x08[\x04\xFF\xFF\xFF\x7F", 8) + "0",
                    GameFileProblem::kNotMarshal},
        // one entry past the most a table may hold, each an object of no variables
        HostileFile{"TooManyEntries",
                    std::string("\x04\x08[\x03\x01\x00\x10o:\x06X\x00", 12) +
                        Repeated(std::string("o;\x00\x00", 4), kMostGameNames),
                    GameFileProblem::kTooLarge},
        HostileFile{"Empty", "", GameFileProblem::kNotMarshal},
        HostileFile{"AHashInstead", std::string("\x04\x08{\x06i\x06i\x07", 8),
                    GameFileProblem::kNotDatabase}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessaric
