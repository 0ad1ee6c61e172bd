/*
 * Drives the weapons page through a whole window: each test builds a save from a Ruby expression,
 * opens it, picks from the pool, calls the page's edit methods and checks the rows, the number of
 * kinds or the saved file. The fixture shares one window and one path between these steps, so a
 * save must be open before an edit can change anything. Some tests alter the built file's bytes
 * first, which decides whether the stock is read by structure or by markers. Saved files are
 * compared by their description against a save built with the expected stock.
 */
#include "weapons_page.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "fields/markers/marker_bytes.h"
#include "support/ruby_save.h"
#include "support/window_harness.h"
#include "tab_control.h"

namespace tessaric {
namespace {

// Writes each row as name, count and, after the colon, the id held in the first column's user
// data: "短剑·真 1:14" is one piece of weapon 14. The id tells apart rows whose names would not.
QStringList RowsOf(const QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows << item->text(0) + " " + item->text(1) + ":" + item->data(0, Qt::UserRole).toString();
    }
    return rows;
}

std::string PartyWithWeapons(const std::string& weapons) {
    return "[Game_System.new, Game_Party.new(weapons: " + weapons + ")]";
}

class WeaponsPageTest : public ::testing::Test {
  protected:
    // The path is kept because later steps reopen, alter or read back the same file.
    void Open(const std::string& weapons) {
        path_ = test::BuildSaveFile(PartyWithWeapons(weapons));
        harness_.Open(path_);
        test::ShowPage(harness_, test::kWeaponsTab);
    }
    void Pick(const QString& poolText) {
        harness_.ClickRowNamed(harness_.controls().weaponPool, poolText);
    }
    WeaponsPage& page() { return harness_.window().weaponsPage(); }
    // The key goes to the window itself, so the save does not depend on which control has the
    // focus.
    void Save() { QTest::keyClick(&harness_.window(), Qt::Key_S, Qt::ControlModifier); }
    const test::Controls& c() { return harness_.controls(); }

    test::WindowHarness harness_;
    QString path_;
};

TEST_F(WeaponsPageTest, ListsTheStockInEveryEntryForm) {
    Open("{14 => 1, 161 => 3, 261 => 99}");
    EXPECT_EQ(RowsOf(c().weaponList),
              (QStringList{"短剑·真 1:14", "会心枪 3:161", "太康刀 99:261"}));
    EXPECT_EQ(c().weaponKinds->text(), "3");
}

// A stray byte after the last dump: the save fails the structure check and is read by its markers.
void BreakStructure(const QString& path) {
    Bytes bytes = test::ReadBytes(path);
    bytes.push_back(0x30);
    test::WriteBytes(path, bytes);
}

TEST_F(WeaponsPageTest, AKeyOfZeroIsListedByStructureAndEndsTheListByMarkers) {
    Open("{14 => 1, 0 => 0, 261 => 99}");  // the key 0 is stored as 69 00
    // The key 0 has no name, so its row text starts with the blank before the count.
    EXPECT_EQ(RowsOf(c().weaponList), (QStringList{"短剑·真 1:14", " 0:0", "太康刀 99:261"}));
    EXPECT_EQ(c().weaponKinds->text(), "3");

    BreakStructure(path_);
    // The window still holds the bytes read earlier; only opening again reads the altered file.
    harness_.Open(path_);
    EXPECT_EQ(RowsOf(c().weaponList), (QStringList{"短剑·真 1:14"}));
    // The number of kinds is not a count of the rows shown: it stays 3 though the list ends after
    // one.
    EXPECT_EQ(c().weaponKinds->text(), "3");
}

TEST_F(WeaponsPageTest, AddMaxAndSaveAreReadBackByRuby) {
    Open("{14 => 98, 161 => 3, 73 => 2}");
    Pick("短剑·真");
    page().AddWeapon();
    page().AddWeapon();  // stops at 99
    Pick("七星剑·真");   // the pool's text differs from the list's 七星剑: a second row for 73
    // No row is added first: this alone makes the second row for 73, at 99, and leaves the first
    // at 2.
    page().MaxWeapon();
    Pick("双股剑");
    page().AddWeapon();
    // each edit is read back from the document: the rows carry the table's names
    EXPECT_EQ(RowsOf(c().weaponList), (QStringList{"短剑·真 99:14", "会心枪 3:161", "七星剑 2:73",
                                                   "七星剑 99:73", "未知·匠 1:578"}));
    EXPECT_EQ(c().weaponKinds->text(), "5");

    Save();
    EXPECT_TRUE(harness_.ui().messages.isEmpty()) << harness_.ui().messages.join('|').toStdString();
    // Ruby keeps the later value of a repeated key at the first key's place
    const QString expected = test::BuildSaveFile(
        PartyWithWeapons("{14 => 99, 161 => 3, 73 => 2, 73 => 99, 578 => 1}"), "expected.sav");
    // The expected hash collapses to 73 => 99, and the saved file must read the same although the
    // page listed both entries.
    EXPECT_EQ(test::DescribeSaveFile(path_), test::DescribeSaveFile(expected));
}

TEST_F(WeaponsPageTest, AnEmptyStockTakesItsFirstWeapon) {
    Open("{}");
    EXPECT_EQ(c().weaponList->topLevelItemCount(), 0);
    EXPECT_EQ(c().weaponKinds->text(), "0");
    Pick("短剑·真");
    page().AddWeapon();
    Save();
    const QString expected = test::BuildSaveFile(PartyWithWeapons("{14 => 1}"), "expected.sav");
    EXPECT_EQ(test::DescribeSaveFile(path_), test::DescribeSaveFile(expected));
}

// By structure the stock is the party's @weapons, whatever follows it.
TEST_F(WeaponsPageTest, WithoutArmorsTheStockIsReadAndSavedByStructure) {
    path_ = test::BuildSaveFile(PartyWithWeapons("{14 => 1}"));
    Bytes bytes = test::ReadBytes(path_);
    // One letter replaces another, so the name keeps its length and the dump still parses.
    bytes[FindBytes(bytes, AsBytes("@armors"))] = 'A';  // "@Armors"
    test::WriteBytes(path_, bytes);
    harness_.Open(path_);
    test::ShowPage(harness_, test::kWeaponsTab);
    EXPECT_EQ(RowsOf(c().weaponList), (QStringList{"短剑·真 1:14"}));
    Pick("短剑·真");
    page().AddWeapon();
    Save();
    EXPECT_TRUE(harness_.ui().messages.isEmpty()) << harness_.ui().messages.join('|').toStdString();
    EXPECT_EQ(RowsOf(c().weaponList), (QStringList{"短剑·真 2:14"}));
}

TEST_F(WeaponsPageTest, WithoutArmorsTheStockOfABrokenSaveIsNotTouched) {
    path_ = test::BuildSaveFile(PartyWithWeapons("{14 => 1}"));
    BreakStructure(path_);
    // Read after the stray byte is added, so these bytes are the whole broken file that the last
    // checks compare with.
    Bytes bytes = test::ReadBytes(path_);
    const int armors = FindBytes(bytes, AsBytes("@armors"));
    bytes[armors] = 'A';  // "@Armors": the marker is gone
    test::WriteBytes(path_, bytes);
    harness_.Open(path_);
    EXPECT_EQ(c().weaponList->topLevelItemCount(), 0);
    EXPECT_EQ(c().weaponKinds->text(), "0");
    test::ShowPage(harness_, test::kWeaponsTab);
    Pick("短剑·真");
    page().AddWeapon();
    Save();
    // The refusal is told exactly once, and both the document in memory and the file keep their
    // bytes.
    EXPECT_EQ(harness_.ui().messages, (QStringList{"存档中找不到防具，未写入"}));
    EXPECT_EQ(harness_.window().document().bytes, bytes);
    EXPECT_EQ(test::ReadBytes(path_), bytes);
}

TEST_F(WeaponsPageTest, NothingBeforeASaveIsOpen) {
    Pick("短剑·真");
    page().AddWeapon();
    Save();
    EXPECT_EQ(c().weaponList->topLevelItemCount(), 0);
    // With no document the number is blank, unlike the "0" of an open save whose stock is empty.
    EXPECT_TRUE(c().weaponKinds->text().isEmpty());
}

}  // namespace
}  // namespace tessaric
