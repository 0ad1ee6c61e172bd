#include "attributes_page.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <optional>

#include "spin_edit.h"
#include "support/generals_saves.h"
#include "support/window_harness.h"
#include "tab_control.h"

namespace tessaric {
namespace {

using test::Actor;
using test::ActorsDump;
using test::Params;

// A save of the game's shape whose last dumps hold the generals.
std::string SaveOf(const std::vector<std::string>& generalDumps) {
    std::string expression =
        "require '" FIXTURES_DIR "/generals_samples.rb'; [Game_System.new, Game_Party.new";
    for (const std::string& dump : generalDumps) expression += ", " + dump;
    return expression + "]";
}

std::string AfterSymbols(const std::string& actor) {
    return "GeneralsSamples.after_symbols(" + actor + ")";
}

// Where a value of the name's first record stands, found the plain way: the attribute array is
// the last 0x5B 0x0D in front of the name, the level three bytes after the 11th 0x3B behind it.
int AttributeBytePosition(ByteView image, std::string_view name, int column) {
    const int name_position = test::Occurrences(image, name).at(0);
    for (int q = name_position - 2; q >= 1; --q) {
        if (image[q - 1] == 0x5B && image[q] == 0x0D) return q + 5 + 2 * column;
    }
    ADD_FAILURE() << "no attribute array in front of " << name;
    return -1;
}
int LevelBytePosition(ByteView image, std::string_view name) {
    int links = 0;
    for (int p = test::Occurrences(image, name).at(0); p <= static_cast<int>(image.size()); ++p) {
        if (image[p - 1] == 0x3B && ++links == 11) return p + 3;
    }
    ADD_FAILURE() << "no level link behind " << name;
    return -1;
}

class AttributesPageTest : public ::testing::Test {
  protected:
    // Opens a save built from the dumps on the 六围 page.
    void Open(const std::vector<std::string>& generalDumps, const QString& fileName = "test.sav") {
        path_ = test::BuildSaveFile(SaveOf(generalDumps), fileName);
        OpenPath(path_);
    }
    void OpenPath(const QString& path) {
        path_ = path;
        harness_.Open(path);
        test::ShowPage(harness_, test::kAttributesTab);
    }

    const test::Controls& c() { return harness_.controls(); }
    SpinEdit* Box(int column) { return c().valueBoxes[static_cast<std::size_t>(column) - 1]; }
    // The seven boxes' texts, columns 1 to 7 (编辑框7 to 编辑框13).
    QStringList Shown() {
        QStringList texts;
        for (int column = 1; column <= 7; ++column) texts << Box(column)->text();
        return texts;
    }
    QStringList ShownAttributes() { return Shown().mid(0, 6); }

    // Types into a box as a person would: everything selected, then the keys; no text clears it.
    void Type(int column, const QString& text) { test::TypeInto(Box(column), text); }
    void Select(int row) { harness_.ClickRow(c().generalList, row); }
    void Save() { harness_.Click("按钮13"); }

    // The file holds exactly the save Ruby builds from the expected dumps, byte for byte, and
    // Marshal.load reads both alike.
    void ExpectFileIs(const std::vector<std::string>& expectedDumps) {
        const QString expected = test::BuildSaveFile(SaveOf(expectedDumps), "expected.sav");
        EXPECT_EQ(test::ReadBytes(path_), test::ReadBytes(expected));
        EXPECT_EQ(test::DescribeSaveFile(path_), test::DescribeSaveFile(expected));
        EXPECT_TRUE(harness_.ui().messages.isEmpty())
            << harness_.ui().messages.join('|').toStdString();
    }

    test::WindowHarness harness_;
    QString path_;
};

TEST_F(AttributesPageTest, ListsEveryRecordInRosterOrderAndSavesOnlyWhatIsTyped) {
    // 刘备's 105 is shown as 100 and stays 105 until a value is typed into its box; 关羽's second
    // 105 is never shown and stays.
    // The zeros of 刘备 and 张飞 are stored in the longer-than-needed byte 0x05, which Ruby reads
    // as 0 too.
    const Params liuBei = {1, 2, 105, 0, 7, 12, 99, 100};
    const Params guanYu = {1, 2, 30, 31, 32, 33, 34, 35};
    const Params guanYuAgain = {1, 2, 40, 41, 42, 105, 44, 45};
    const Params zhangFei = {1, 2, 10, 20, 0, 40, 50, 60};
    const auto dump = [&](const Params& first) {
        return ActorsDump({Actor("张飞", zhangFei, 7), Actor("关羽", guanYu, 3),
                           Actor("刘备", first, 10), Actor("关羽", guanYuAgain, 4)});
    };
    const auto buildWithLongZeros = [&](const Params& first, const QString& fileName) {
        const QString path = test::BuildSaveFile(SaveOf({dump(first)}), fileName);
        Bytes bytes = test::ReadBytes(path);
        for (const auto& [name, column] : {std::pair{"刘备", 2}, std::pair{"张飞", 3}}) {
            const int position = AttributeBytePosition(bytes, name, column);
            EXPECT_EQ(bytes.at(position - 1), 0x00);
            bytes.at(position - 1) = 0x05;
        }
        test::WriteBytes(path, bytes);
        return path;
    };
    OpenPath(buildWithLongZeros(liuBei, "test.sav"));
    const Bytes bytes = test::ReadBytes(path_);

    const auto items = [&](std::string_view name, int count) {
        QStringList texts;
        for (int i = 0; i < count; ++i) {
            texts << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) + ":" +
                         QString::number(test::Occurrences(bytes, name).at(i));
        }
        return texts;
    };
    EXPECT_EQ(test::ItemsOf(c().generalList),
              items("刘备", 1) + items("关羽", 2) + items("张飞", 1));
    EXPECT_EQ(c().generalCount->text(), "4");
    EXPECT_EQ(c().generalList->currentRow(), 0);
    EXPECT_EQ(Shown(), (QStringList{"100", "0", "7", "12", "99", "100", "10"}));

    Type(3, "8");
    Save();
    // only the typed value changes: 105 and the zeros the player left keep their bytes
    const QString expected = buildWithLongZeros({1, 2, 105, 0, 8, 12, 99, 100}, "expected.sav");
    EXPECT_EQ(test::ReadBytes(path_), test::ReadBytes(expected));
    EXPECT_EQ(test::DescribeSaveFile(path_), test::DescribeSaveFile(expected));
    EXPECT_TRUE(harness_.ui().messages.isEmpty()) << harness_.ui().messages.join('|').toStdString();
    EXPECT_EQ(c().generalCount->text(), "4");
    EXPECT_EQ(Shown(), (QStringList{"100", "0", "8", "12", "99", "100", "10"}));
}

// A typed value is kept in range and is the edit; a text the program sets is only corrected.
TEST_F(AttributesPageTest, ClampRulesTypedOrSetFromCode) {
    struct Case {
        int column;
        QString input;
        bool typed;  // by keys, or by the program's setText
        QString shown;
    };
    const Case cases[] = {
        {6, "150", true, "100"}, {6, "-3", true, "0"},     {6, "", true, "0"},
        {1, "7", true, "7"},     {3, "150", false, "100"}, {2, "-1", false, "0"},
        {7, "0", false, "1"},    {7, "60", false, "50"},
    };
    const Params liuBei = {1, 2, 11, 12, 13, 14, 15, 16};
    const Params guanYu = {1, 2, 21, 22, 23, 24, 25, 26};
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "column " << k.column << " input '" << k.input.toStdString() << "'");
        Open({ActorsDump({Actor("刘备", liuBei, 20), Actor("关羽", guanYu, 30)})},
             QString("case%1.sav").arg(n++));
        if (k.typed) {
            Type(k.column, k.input);
        } else {
            Box(k.column)->setText(k.input);
        }
        EXPECT_EQ(Box(k.column)->text(), k.shown);
        EXPECT_EQ(harness_.window().isWindowModified(), k.typed);
        if (!k.typed) continue;
        // the document holds the corrected value: away and back shows it again
        Select(1);
        EXPECT_EQ(Box(1)->text(), "21");
        Select(0);
        EXPECT_EQ(Box(k.column)->text(), k.shown);

        Save();
        Params saved = liuBei;
        saved[static_cast<std::size_t>(k.column) + 1] = k.shown.toInt();
        ExpectFileIs({ActorsDump({Actor("刘备", saved, 20), Actor("关羽", guanYu, 30)})});
    }
}

TEST_F(AttributesPageTest, TheLevelIsShownInRangeButNeverTypedOrWritten) {
    const Params liuBei = {1, 2, 11, 12, 13, 14, 15, 16};
    Open({ActorsDump({Actor("刘备", liuBei, 55)})});
    const Bytes before = test::ReadBytes(path_);
    ASSERT_EQ(before.at(LevelBytePosition(before, "刘备") - 1), 55 + 5);

    SpinEdit* level = Box(7);
    EXPECT_EQ(level->objectName(), "编辑框13");
    EXPECT_FALSE(level->isEnabled());
    EXPECT_EQ(level->text(), "50");
    QTest::keyClicks(level, "7");
    level->StepBy(-1);
    EXPECT_EQ(level->text(), "50");

    Type(1, "60");
    Save();
    ExpectFileIs({ActorsDump({Actor("刘备", {1, 2, 60, 12, 13, 14, 15, 16}, 55)})});
    EXPECT_EQ(Box(7)->text(), "50");
}

TEST_F(AttributesPageTest, EditsFollowTheirEntryAndOverlappingRecordsKeepThemAll) {
    // Short records stand closer than 100 bytes: each window holds the one before it.
    const Params liuBei = {1, 2, 11, 12, 13, 14, 15, 16};
    const Params guanYu = {1, 2, 21, 22, 23, 24, 25, 26};
    const Params zhangFei = {1, 2, 31, 32, 33, 34, 35, 36};
    Open({ActorsDump({test::ShortActor("刘备", liuBei), test::ShortActor("关羽", guanYu),
                      test::ShortActor("张飞", zhangFei)})});
    ASSERT_EQ(c().generalCount->text(), "3");

    Select(1);
    EXPECT_EQ(ShownAttributes(), (QStringList{"21", "22", "23", "24", "25", "26"}));
    Type(1, "90");
    Type(6, "80");
    Select(2);
    EXPECT_EQ(ShownAttributes(), (QStringList{"31", "32", "33", "34", "35", "36"}));
    Type(3, "0");
    Select(1);
    EXPECT_EQ(ShownAttributes(), (QStringList{"90", "22", "23", "24", "25", "80"}));
    Select(2);
    EXPECT_EQ(ShownAttributes(), (QStringList{"31", "32", "0", "34", "35", "36"}));
    Select(1);
    Type(2, "44");  // saved without another change of the selection

    Save();
    ExpectFileIs({ActorsDump({test::ShortActor("刘备", liuBei),
                              test::ShortActor("关羽", {1, 2, 90, 44, 23, 24, 25, 80}),
                              test::ShortActor("张飞", {1, 2, 31, 32, 0, 34, 35, 36})})});
    // the page keeps its place
    EXPECT_EQ(c().generalList->currentRow(), 1);
    EXPECT_EQ(ShownAttributes(), (QStringList{"90", "44", "23", "24", "25", "80"}));
}

TEST_F(AttributesPageTest, ASaveWithoutGeneralsLeavesTheBoxesAndSavesNothing) {
    Open({ActorsDump({Actor("刘备", {1, 2, 11, 12, 13, 14, 15, 16}, 20)})}, "first.sav");
    // a second save shows its own values, not what the boxes showed before
    Open({ActorsDump({Actor("关羽", {1, 2, 21, 22, 23, 24, 25, 26}, 30),
                      Actor("刘备", {1, 2, 41, 42, 43, 44, 45, 46}, 40)})},
         "second.sav");
    EXPECT_EQ(Shown(), (QStringList{"41", "42", "43", "44", "45", "46", "40"}));
    EXPECT_EQ(c().generalCount->text(), "2");

    Open({}, "empty.sav");
    EXPECT_EQ(c().generalList->count(), 0);
    EXPECT_EQ(Shown(), (QStringList{"41", "42", "43", "44", "45", "46", "40"}));
    EXPECT_EQ(c().generalCount->text(), "2");

    // keys typed that belong to no entry are no edit: there is nothing to save
    const Bytes before = test::ReadBytes(path_);
    Type(1, "99");
    EXPECT_FALSE(harness_.window().isWindowModified());
    EXPECT_FALSE(harness_.Find<QPushButton>("按钮13")->isEnabled());
    Save();
    EXPECT_EQ(test::ReadBytes(path_), before);
    EXPECT_FALSE(QFile::exists(path_ + ".bak"));
    EXPECT_EQ(c().generalList->count(), 0);
    EXPECT_EQ(c().generalCount->text(), "2");
    EXPECT_TRUE(harness_.ui().messages.isEmpty());
}

TEST_F(AttributesPageTest, ALevelWithoutItsLinkIsFoundByItsName) {
    // Written right after the symbols it uses, 刘备's record holds no level link for the byte
    // search; read by structure, his @level is found by its name.
    const Params liuBei = {1, 2, 11, 12, 13, 14, 15, 16};
    const Params guanYu = {1, 2, 21, 22, 23, 24, 25, 26};
    Open({ActorsDump({Actor("关羽", guanYu, 9)}), AfterSymbols(Actor("刘备", liuBei, 12))});
    ASSERT_EQ(c().generalCount->text(), "2");
    EXPECT_EQ(Shown(), (QStringList{"11", "12", "13", "14", "15", "16", "12"}));
    Select(1);
    EXPECT_EQ(Box(7)->text(), "9");
    Select(0);
    EXPECT_EQ(Shown(), (QStringList{"11", "12", "13", "14", "15", "16", "12"}));

    Type(4, "70");
    Select(1);
    Select(0);
    EXPECT_EQ(Shown(), (QStringList{"11", "12", "13", "70", "15", "16", "12"}));
    Save();
    ExpectFileIs({ActorsDump({Actor("关羽", guanYu, 9)}),
                  AfterSymbols(Actor("刘备", {1, 2, 11, 12, 13, 70, 15, 16}, 12))});
}

// A save that fails the structure check is read by the byte search: without the level link the
// level is unknown, shown empty and never corrected.
TEST_F(AttributesPageTest, AnUnknownLevelShowsEmptyAndStaysUnknown) {
    const Params liuBei = {1, 2, 11, 12, 13, 14, 15, 16};
    Bytes bytes = test::BuildSave(SaveOf({AfterSymbols(Actor("刘备", liuBei, 12))}));
    bytes.push_back(0x04);  // a last dump that ends at once
    const QString path = test::TempDir() + "/cut.sav";
    test::WriteBytes(path, bytes);
    OpenPath(path);
    EXPECT_EQ(c().statusLine->text(), "存档结构不完整，游戏可能无法读取");
    EXPECT_EQ(Shown(), (QStringList{"11", "12", "13", "14", "15", "16", ""}));
    Type(1, "70");
    EXPECT_EQ(Shown(), (QStringList{"70", "12", "13", "14", "15", "16", ""}));
    EXPECT_EQ(harness_.window().document().generals.at(0).values[kLevelIndex], std::nullopt);
}

TEST_F(AttributesPageTest, NothingIsKeptOrSavedBeforeASaveIsOpen) {
    test::ShowPage(harness_, test::kAttributesTab);
    Type(1, "150");
    EXPECT_EQ(Box(1)->text(), "100");
    Box(7)->setText("0");
    EXPECT_EQ(Box(7)->text(), "1");
    Save();
    EXPECT_EQ(c().generalList->count(), 0);
    EXPECT_TRUE(c().generalCount->text().isEmpty());
    EXPECT_TRUE(harness_.ui().messages.isEmpty());
}

}  // namespace
}  // namespace tessaric
