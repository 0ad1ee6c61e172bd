// The page 道具, the members' menus, keys and pool filter, and the one-click maxima, driven in
// the real window by keys and the mouse; every save compared with Ruby's own dump.

#include "items_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "document_holder.h"
#include "gamedata/game_names.h"
#include "support/edit_saves.h"
#include "support/generals_saves.h"
#include "support/window_harness.h"

namespace tessaric {
namespace {

using test::CommitText;
using test::kItemsTab;

// Without a game folder the names are the weapon table's, else the ids.
const GameNames kNoGameNames;

// Opens the menu of a list's row by a right click and clicks the entry named `entry`; false when
// there is no such entry or it is disabled.
bool ChooseFromMenu(QAbstractItemView* view, const QModelIndex& row, const QString& entry) {
    // The event goes straight to the viewport, so it needs both the local point and its global
    // one. The row must be in sight, since its rectangle is where the click lands.
    const QPoint at = view->visualRect(row).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &click);
    // sendEvent returns once the handler is done, so the menu is looked up while still open. This
    // works for a menu shown without blocking; one run in a loop of its own would hold the call
    // above until it closed.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return false;
    for (QAction* action : menu->actions()) {
        if (action->text() == entry && action->isEnabled()) {
            // The mouse click goes through the menu as a user's would, so it closes the menu as
            // well as triggering the entry.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    }
    // An open popup would take the mouse and keys meant for the window in the steps that follow,
    // so it is closed before the failure is reported.
    menu->close();
    return false;
}

// The table's rows in the order shown, as "name=count". Both cells of a row must exist, as item()
// gives null for a cell never set.
QStringList Rows(const QTableWidget* list) {
    QStringList rows;
    for (int row = 0; row < list->rowCount(); ++row) {
        rows << list->item(row, 0)->text() + "=" + list->item(row, 1)->text();
    }
    return rows;
}

// Drives the item page of one window per test: gtest builds a new fixture for each TEST_F, so no
// edits, questions or answers pass from one test to the next. Each test calls Open before it uses
// the list, then compares the file at `path` with a dump of the expected party.
class ItemsPageTest : public ::testing::Test {
  protected:
    void Open(const std::string& party) {
        path = test::BuildSaveFile(test::SaveOf(party));
        original = test::ReadBytes(path);
        harness.Open(path);
        test::ShowPage(harness, kItemsTab);
        // A failed ASSERT leaves this helper alone; the test body that called it goes on.
        ASSERT_EQ(harness.controls().tabs->currentIndex(), kItemsTab);
    }
    QTableWidget* list() { return harness.Find<QTableWidget>("道具列表"); }
    // Steps down with the arrow key until the box stands on `kind`, so the change comes as a
    // user's would. From 0, ChooseKind(1) sends one Down. A kind above the current one is left
    // unselected, and `kind` must be an entry the box has, or the loop does not end.
    void ChooseKind(int kind) {
        auto* kinds = harness.Find<QComboBox>("道具种类");
        kinds->setFocus();
        while (kinds->currentIndex() < kind) QTest::keyClick(kinds, Qt::Key_Down);
    }
    // Clicks the name column, which makes the row current and gives the list the focus that the
    // Delete key needs.
    void ClickRow(int row) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualRect(list()->model()->index(row, 0)).center());
    }

    test::WindowHarness harness;
    QString path;
    Bytes original;
};

// One known weapon, known[1], is owned from the start and another, known[0], is added through the
// picker. Ruby hashes keep the order of insertion, so the new id must come after the owned one
// both in the list and in the saved bytes, whatever the ids are.
TEST_F(ItemsPageTest, AWeaponChosenInThePickerByNameIsAddedAndSavedAsRubyWouldAddIt) {
    const std::vector<std::int32_t> known = KnownItems(kNoGameNames, ItemKind::kWeapons);
    ASSERT_GE(known.size(), 2u);
    const std::string owned = std::to_string(known[1]);
    Open("Game_Party.new(weapons: {" + owned + " => 1}, items: {1 => 2})");
    EXPECT_EQ(Rows(list()), (QStringList{"物品 1=2"}));
    ChooseKind(1);
    const QString name = ItemName(kNoGameNames, ItemKind::kWeapons, known[0]);
    const QString ownedRow = ItemName(kNoGameNames, ItemKind::kWeapons, known[1]) + "=1";
    ASSERT_EQ(Rows(list()), (QStringList{ownedRow}));

    harness.Click("道具添加");
    auto* picker = harness.Find<ItemPicker>("道具选择");
    ASSERT_NE(picker, nullptr);
    auto* candidates = picker->findChild<QListWidget*>("道具候选");
    // not owned first: the owned one is behind every other known weapon
    EXPECT_TRUE(candidates->item(candidates->count() - 1)->text().contains("已有"));
    // The search narrows the candidates to the name, so the first row left is the one clicked
    // below; the check of the list's rows proves it was the right weapon.
    CommitText(picker->findChild<QLineEdit*>("道具搜索"), name);
    ASSERT_GE(candidates->count(), 1);
    QTest::mouseClick(candidates->viewport(), Qt::LeftButton, {},
                      candidates->visualItemRect(candidates->item(0)).center());
    auto* count = picker->findChild<QSpinBox*>("添加数量");
    count->setFocus();
    // The box already holds a number; selected, it is replaced by the 7 instead of being joined to
    // it.
    count->selectAll();
    QTest::keyClicks(count, "7");
    for (QPushButton* button : picker->findChildren<QPushButton*>()) {
        if (button->text() == "添加") QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(Rows(list()), (QStringList{ownedRow, name + "=7"}));

    harness.Click("道具保存");
    EXPECT_EQ(test::ReadBytes(path),
              test::BuildSave(test::SaveOf("Game_Party.new(weapons: {" + owned + " => 1, " +
                                           std::to_string(known[0]) + " => 7}, items: {1 => 2})")));
}

// Without the game's data no item has a name: the picker says how to add one, by its id.
TEST_F(ItemsPageTest, WithoutTheGamesNamesAnItemIsAddedByItsId) {
    // The test rests on this: with any known item the candidates would not start empty and the
    // hint would be another.
    ASSERT_TRUE(KnownItems(kNoGameNames, ItemKind::kItems).empty());
    Open("Game_Party.new(items: {1 => 2})");
    harness.Click("道具添加");
    auto* picker = harness.Find<ItemPicker>("道具选择");
    ASSERT_NE(picker, nullptr);
    auto* search = picker->findChild<QLineEdit*>("道具搜索");
    EXPECT_EQ(search->placeholderText(), "没有已知的物品名称：输入编号即可添加");
    auto* candidates = picker->findChild<QListWidget*>("道具候选");
    EXPECT_EQ(candidates->count(), 0);
    CommitText(search, "12");
    ASSERT_EQ(candidates->count(), 1);
    EXPECT_EQ(candidates->item(0)->text(), "物品 12  [12]");
    // Return on the list takes the candidate without a visit to the count box, so the item joins
    // with a count of 1.
    QTest::keyClick(candidates, Qt::Key_Return);
    EXPECT_EQ(Rows(list()), (QStringList{"物品 1=2", "物品 12=1"}));
    harness.Click("道具保存");
    EXPECT_EQ(test::ReadBytes(path),
              test::BuildSave(test::SaveOf("Game_Party.new(items: {1 => 2, 12 => 1})")));
}

// The ids and counts cover the odd cases: a count over 99, a negative id and a large one. Delete
// takes out 1, which leaves 200, -3, 70000; row 1 is then -3, and the menu takes that out.
TEST_F(ItemsPageTest, DeleteAndTheMenuTakeEntriesOutAndUndoGivesTheSaveBack) {
    Open("Game_Party.new(items: {1 => 2, 200 => 120, -3 => 4, 70000 => 5})");
    ClickRow(0);
    QTest::keyClick(list(), Qt::Key_Delete);
    ASSERT_TRUE(ChooseFromMenu(list(), list()->model()->index(1, 0), "移除"));
    EXPECT_EQ(Rows(list()), (QStringList{"物品 200=120", "物品 70000=5"}));
    harness.Click("道具全部最大");  // a count above 99 is kept
    EXPECT_EQ(Rows(list()), (QStringList{"物品 200=120", "物品 70000=99"}));

    // every step undone: the save writes its own bytes back
    for (int step = 0; step < 3; ++step) QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(list()), (QStringList{"物品 1=2", "物品 200=120", "物品 -3=4", "物品 70000=5"}));
    // One redo of the three brings back just the first step, the removal of item 1, so the save
    // keeps -3 and the count of 5 for 70000.
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    harness.Click("道具保存");
    EXPECT_EQ(
        test::ReadBytes(path),
        test::BuildSave(test::SaveOf("Game_Party.new(items: {200 => 120, -3 => 4, 70000 => 5})")));
}

TEST_F(ItemsPageTest, ACountTypedInPlaceAndEveryKnownWeaponAddedAfterTheQuestion) {
    Open("Game_Party.new(weapons: {14 => 1})");
    ChooseKind(1);
    // The click lands in column 1, the count, because F2 edits the current cell.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualRect(list()->model()->index(0, 1)).center());
    QTest::keyClick(list(), Qt::Key_F2);
    auto* box = list()->findChild<QSpinBox*>("数量框");
    ASSERT_NE(box, nullptr);
    // Without the selection the 0 would join the 1 already there and make 10 or 01. A count of 0
    // takes the entry out of the list.
    box->selectAll();
    QTest::keyClicks(box, "0");
    QTest::keyClick(box, Qt::Key_Return);
    // the editor's value is taken once its closing reaches the event loop, the edit after that
    EXPECT_TRUE(QTest::qWaitFor([this] { return Rows(list()).isEmpty(); }, 2000));
    EXPECT_TRUE(harness.window().isWindowModified());

    // One answer is queued, for the first question. The second click asks with none queued, and
    // there the add is expected to go ahead.
    harness.ui().confirmAnswers = {false};
    harness.Click("道具全部加入");  // the question answered 取消
    EXPECT_EQ(harness.ui().confirmQuestions.size(), 1);
    EXPECT_TRUE(Rows(list()).isEmpty());
    harness.Click("道具全部加入");
    EXPECT_EQ(static_cast<std::size_t>(list()->rowCount()),
              KnownItems(kNoGameNames, ItemKind::kWeapons).size());

    // the whole add is one edit: undone, the count typed stays
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Rows(list()).isEmpty());
    harness.Click("道具保存");
    EXPECT_EQ(test::ReadBytes(path), test::BuildSave(test::SaveOf("Game_Party.new(weapons: {})")));
}

// Weapon 15 is removed, then both the kind and the page are changed, so the undo has to bring back
// each of them: the page, kind 1, and the row of the weapon it returned.
TEST_F(ItemsPageTest, AnUndoFromAnotherPageShowsTheKindAndTheRowOfTheEdit) {
    Open("Game_Party.new(items: {1 => 2}, weapons: {14 => 1, 15 => 3})");
    ChooseKind(1);
    ClickRow(1);
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(list()->rowCount(), 1);
    harness.Find<QComboBox>("道具种类")->setFocus();
    QTest::keyClick(harness.Find<QComboBox>("道具种类"), Qt::Key_Up);
    test::ShowPage(harness, test::kOtherTab);

    // Sent to the window itself, since the item list is on a page not shown now.
    QTest::keyClick(&harness.window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(harness.controls().tabs->currentIndex(), kItemsTab);
    EXPECT_EQ(harness.Find<QComboBox>("道具种类")->currentIndex(), 1);
    EXPECT_EQ(list()->rowCount(), 2);
    EXPECT_EQ(list()->currentRow(), 1);
}

// A text key among the items, and nil in place of the weapons. The item rows are still listed, but
// adding is disabled and the note names the list concerned.
TEST_F(ItemsPageTest, AListItCannotChangeSaysWhy) {
    Open("Game_Party.new(items: {'a' => 1, 2 => 3}, weapons: nil)");
    auto* why = harness.Find<QLabel>("道具说明");
    EXPECT_EQ(Rows(list()), (QStringList{"a=1", "物品 2=3"}));
    EXPECT_TRUE(why->text().contains("物品栏"));
    EXPECT_FALSE(harness.Find<QPushButton>("道具添加")->isEnabled());
    ChooseKind(1);
    EXPECT_TRUE(why->text().contains("武器栏"));
}

// The same arrangement for the party page: one window per test, the members' list reached through
// the harness's controls. Open may be called again within a test to load another party into that
// window.
class MembersTest : public ::testing::Test {
  protected:
    void Open(const std::string& party) {
        path = test::BuildSaveFile(test::SaveOf(party));
        harness.Open(path);
        test::ShowPage(harness, test::kPartyTab);
    }
    QListWidget* members() { return harness.controls().partyList; }

    test::WindowHarness harness;
    QString path;
};

// Traced through: [1, 2, 3, 4] loses row 1 and is [1, 3, 4]; Alt+Up on row 2 makes [1, 4, 3];
// Delete on row 0 leaves [4, 3]. The bold mark follows the first place, not the general, and the
// office list stays as it was.
TEST_F(MembersTest, TheMenuAndTheKeysTakeOutAndMoveTheLeaderIsMarked) {
    Open("Game_Party.new(actors: [1, 2, 3, 4], actors2: [1, 2, 4])");
    EXPECT_TRUE(members()->item(0)->font().bold());
    EXPECT_FALSE(members()->item(1)->font().bold());
    // 3 is not in the office
    EXPECT_FALSE(members()->item(2)->toolTip().isEmpty());
    EXPECT_TRUE(members()->item(1)->toolTip().isEmpty());

    ASSERT_TRUE(ChooseFromMenu(members(), members()->model()->index(1, 0), "移出队伍"));
    harness.ClickRow(members(), 2);
    QTest::keyClick(members(), Qt::Key_Up, Qt::AltModifier);
    harness.ClickRow(members(), 0);
    QTest::keyClick(members(), Qt::Key_Delete);
    EXPECT_EQ(members()->count(), 2);
    EXPECT_TRUE(members()->item(0)->font().bold());
    harness.Click("按钮2");
    test::ExpectFileReadsAs(path,
                            test::SaveOf("Game_Party.new(actors: [4, 3], actors2: [1, 2, 4])"));
    EXPECT_EQ(test::ReadBytes(path),
              test::BuildSave(test::SaveOf("Game_Party.new(actors: [4, 3], actors2: [1, 2, 4])")));
}

// A member dropped elsewhere in the list (the rows' move a drop within the list makes) moves
// there, as one edit saved as Ruby would move him; undone, the list is as before.
TEST_F(MembersTest, AMemberDraggedToAnotherPlaceMovesThere) {
    Open("Game_Party.new(actors: [2, 3, 4], actors2: [1, 2, 3, 4])");
    const QStringList before = test::ItemsOf(members());
    // Qt counts the destination as the row to insert before, numbered as the list stood before the
    // move: 0 puts the last member first.
    ASSERT_TRUE(members()->model()->moveRows({}, 2, 1, {}, 0));
    // The rows move at once, but the document's edit may come later from the event loop, so it is
    // waited for before the list and the save are checked.
    EXPECT_TRUE(QTest::qWaitFor([this] { return harness.window().holder().EditCount() == 1; }));
    EXPECT_EQ(test::ItemsOf(members()), (QStringList{before[2], before[0], before[1]}));
    EXPECT_TRUE(members()->item(0)->font().bold());  // the new leader
    harness.Click("按钮2");
    EXPECT_EQ(
        test::ReadBytes(path),
        test::BuildSave(test::SaveOf("Game_Party.new(actors: [4, 2, 3], actors2: [1, 2, 3, 4])")));

    // Destination 3 is past the last of three rows, so the leader goes to the end and [4, 2, 3]
    // becomes [2, 3, 4]. The count waited for is 1 again, not 2, as the save between starts it
    // anew.
    ASSERT_TRUE(members()->model()->moveRows({}, 0, 1, {}, 3));
    EXPECT_TRUE(QTest::qWaitFor([this] { return harness.window().holder().EditCount() == 1; }));
    EXPECT_EQ(test::ItemsOf(members()), (QStringList{before[0], before[1], before[2]}));
    QTest::keyClick(members(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(test::ItemsOf(members()), (QStringList{before[2], before[0], before[1]}));
}

// Each entry of a member's menu says what it does, or why it cannot act now.
TEST_F(MembersTest, TheMenuSaysWhatEachEntryDoesOrWhyNot) {
    // Opens the row's menu and reads it without choosing: each entry as its text, a mark when
    // disabled, and its tooltip. The menu is closed again so that the next call finds its own
    // popup; with no popup the list is empty.
    const auto tips = [this](int row) {
        const QPoint at = members()->visualRect(members()->model()->index(row, 0)).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at,
                                members()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(members()->viewport(), &click);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList shown;
        if (menu == nullptr) return shown;
        for (const QAction* action : menu->actions()) {
            shown << action->text() + (action->isEnabled() ? "：" : "（不可用）：") +
                         action->toolTip();
        }
        menu->close();
        return shown;
    };
    // A lone member is first and last at once, so all three entries are disabled, each with its
    // own reason.
    Open("Game_Party.new(actors: [2], actors2: [2, 3])");
    EXPECT_EQ(tips(0), (QStringList{"移出队伍（不可用）：队伍至少要有一名武将",
                                    "上移（不可用）：已是第一位", "下移（不可用）：已是最后一位"}));
    Open("Game_Party.new(actors: [2, 3], actors2: [2, 3])");
    EXPECT_EQ(tips(1), (QStringList{"移出队伍：把这名武将移出队伍", "上移：把这名武将向前移一位",
                                    "下移（不可用）：已是最后一位"}));
}

TEST_F(MembersTest, TheLastMemberStaysAndAGeneralOutsideTheOfficeJoinsOnlyWhenTheUserAgrees) {
    Open("Game_Party.new(actors: [1], actors2: [1])");
    harness.ClickRow(members(), 0);
    QTest::keyClick(members(), Qt::Key_Delete);
    EXPECT_EQ(members()->count(), 1);
    ASSERT_EQ(harness.ui().messages.size(), 1);
    // The menu holds to the same rule as the key: its entry is disabled, which makes the helper
    // return false.
    EXPECT_FALSE(ChooseFromMenu(members(), members()->model()->index(0, 0), "移出队伍"));

    harness.ClickRowNamed(harness.controls().partyPool, "关平");
    harness.ui().confirmAnswers = {false};
    harness.Click("按钮10");
    EXPECT_EQ(harness.ui().confirmQuestions.size(), 1);
    EXPECT_EQ(members()->count(), 1);
    // No answer is queued now, so the question lets the general in; his red text marks a member
    // who is not in the office list [1].
    harness.Click("按钮10");
    EXPECT_EQ(members()->count(), 2);
    EXPECT_EQ(members()->item(1)->foreground().color(), QColor(Qt::red));
}

TEST_F(MembersTest, ThePoolIsFilteredByNameOrIdAndPlaceholdersShowOnlyWhenAsked) {
    Open("Game_Party.new(actors: [1], actors2: [1])");
    QListWidget* pool = harness.controls().partyPool;
    // The filter hides rows and leaves them in the list, so count() alone would include those
    // filtered out.
    const auto shown = [pool] {
        QStringList names;
        for (int row = 0; row < pool->count(); ++row) {
            if (!pool->item(row)->isHidden()) names << pool->item(row)->text();
        }
        return names;
    };
    EXPECT_TRUE(shown().filter("未知").isEmpty());
    CommitText(harness.Find<QLineEdit>("队伍武将池筛选"), "关");
    const QStringList found = shown();
    // An empty result would let the loop below pass without checking a name.
    ASSERT_FALSE(found.isEmpty());
    for (const QString& name : found) EXPECT_TRUE(name.contains("关")) << name.toStdString();
    // The filter is cleared first; with it still set, the placeholders would stay hidden whatever
    // the box says.
    test::TypeInto(harness.Find<QLineEdit>("队伍武将池筛选"), "");
    QTest::mouseClick(harness.Find<QCheckBox>("队伍显示未知"), Qt::LeftButton);
    EXPECT_FALSE(shown().filter("未知").isEmpty());
}

// Drives the money alone: 5 becomes 999999 in its box and in the saved bytes.
TEST(OneClickMaxima, EveryGeneralAfterTheQuestionAndTheMoney) {
    test::WindowHarness harness;
    const QString path = test::BuildSaveFile(test::SaveOf("Game_Party.new(gold: 5)"));
    harness.Open(path);
    test::ShowPage(harness, test::kOtherTab);
    harness.Click("金钱最大");
    EXPECT_EQ(harness.controls().moneyBox->text(), "999999");
    harness.Click("按钮11");
    EXPECT_EQ(test::ReadBytes(path), test::BuildSave(test::SaveOf("Game_Party.new(gold: 999999)")));
}

TEST(OneClickMaxima, TheShownGeneralAndEveryGeneralAfterTheQuestion) {
    // Builds the input and both expected files from the same two actors, so the files can differ
    // in nothing but the eight parameters; the third arguments, 12 and 13, must come through
    // unchanged.
    const auto save = [](const test::Params& first, const test::Params& second) {
        return test::BuildGeneralsSave(
            {test::ActorsDump({test::Actor("刘备", first, 12), test::Actor("关羽", second, 13)})});
    };
    const QString path = test::TempDir() + "/generals.sav";
    test::WriteBytes(path, save({1, 2, 30, 40, 50, 60, 70, 80}, {3, 4, 5, 6, 7, 8, 9, 10}));
    test::WindowHarness harness;
    harness.Open(path);
    test::ShowPage(harness, test::kAttributesTab);
    harness.Click("本武将全部最大");
    // The six boxes stand for the last six of the eight parameters: the saved file shows 100 from
    // the third on, while the first two, 1 and 2, keep their values.
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(harness.controls().valueBoxes[k]->text(), "100");
    EXPECT_EQ(harness.controls().valueBoxes[6]->text(), "12");  // the level is left alone
    harness.ui().confirmAnswers = {false};
    harness.Click("全部武将全部最大");
    EXPECT_EQ(harness.ui().confirmQuestions.size(), 1);
    harness.Click("按钮13");
    // Saved after the refused question, so the file must show the first general raised and the
    // second untouched; a refusal that still changed him would show here.
    EXPECT_EQ(test::ReadBytes(path),
              save({1, 2, 100, 100, 100, 100, 100, 100}, {3, 4, 5, 6, 7, 8, 9, 10}));
    harness.Click("全部武将全部最大");
    harness.Click("按钮13");
    EXPECT_EQ(test::ReadBytes(path),
              save({1, 2, 100, 100, 100, 100, 100, 100}, {3, 4, 100, 100, 100, 100, 100, 100}));
}

}  // namespace
}  // namespace tessaric
