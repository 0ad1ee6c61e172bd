// The game's names in the real window: read from the game folder beside the save (or its
// parent), shown in 存档结构 beside the ids and found by its search, and from a folder the player
// chooses, remembered for the saves of that folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "game_names_reader.h"
#include "history_page.h"
#include "main_window.h"
#include "save_tree_model.h"
#include "support/ruby_save.h"
#include "support/window_harness.h"

namespace tessaric {
namespace {

using test::kStructureTab;

const std::string kSave =
    "[Game_Party.new(items: {1 => 3, 9 => 1}, weapons: {2 => 1}), "
    "Game_Switches.new([nil, true, false])]";

// A game folder of the test's own: the standard database in its archive, and a save in its
// Save folder. Returns the save's path.
QString GameWithSave(const QString& name) {
    const QString game = test::TempDir() + "/" + name;
    QDir().mkpath(game + "/Save");
    test::RunFixture("game_database.rb",
                     "GameDatabase.write_archive(ARGV[0], GameDatabase.standard)", {game});
    const QString save = test::BuildSaveFile(kSave, name + ".sav");
    const QString placed = game + "/Save/Save01.sav";
    EXPECT_TRUE(QFile::rename(save, placed));
    return placed;
}

class GameNamesWindow : public ::testing::Test {
  protected:
    void Open(const QString& path) {
        harness.Open(path);
        harness.window().gameNames().WaitForNames();
        test::ShowPage(harness, kStructureTab);
    }
    QString Status() { return harness.Find<QLabel>("状态栏")->text(); }
    SaveTreeModel& model() {
        return *static_cast<SaveTreeModel*>(harness.Find<QTreeView>("树形框1")->model());
    }
    // The texts of the row reached by names from the top (the name column shows a key's name
    // after it): its name and its value.
    std::pair<QString, QString> RowTexts(const QStringList& names) {
        QModelIndex row;
        for (const QString& name : names) {
            while (model().canFetchMore(row)) model().fetchMore(row);
            const QModelIndexList found = model().match(model().index(0, 0, row), Qt::DisplayRole,
                                                        name, 1, Qt::MatchStartsWith);
            if (found.isEmpty()) return {};
            row = found.front();
        }
        return {row.data().toString(),
                row.siblingAtColumn(SaveTreeModel::kValue).data().toString()};
    }

    test::WindowHarness harness;
};

TEST_F(GameNamesWindow, NamesFromTheGameFolderAboveTheSave) {
    Open(GameWithSave("game"));
    EXPECT_TRUE(Status().contains("名称来自")) << Status().toStdString();
    EXPECT_TRUE(Status().contains("Game.rgssad")) << Status().toStdString();
    EXPECT_EQ(RowTexts({"Game_Party", "@items", "1"}).first, "1 伤药");
    EXPECT_EQ(RowTexts({"Game_Party", "@items", "9"}).first, "9");
    EXPECT_EQ(RowTexts({"Game_Party", "@weapons", "2"}).first, "2 丈八蛇矛");
    EXPECT_EQ(RowTexts({"Game_Switches", "@data", "[1]"}).second, "真 赤壁已过");
}

// Where the first pages' fixed tables have no name, the game's fills in: the pool's placeholder
// 未知1 (the general of id 11), then shown without 显示未知武将, and a weapon the weapon table
// leaves blank.
TEST_F(GameNamesWindow, TheFirstPagesFillTheirBlanksWithTheGamesNames) {
    const QString game = test::TempDir() + "/blanks";
    QDir().mkpath(game + "/Save");
    test::RunFixture("game_database.rb",
                     "files = GameDatabase.standard; files['Actors'] = GameDatabase.table("
                     "'Actors', %w[关羽 张飞 甲 乙 丙 丁 戊 己 庚 辛 曹操]); "
                     "GameDatabase.write_archive(ARGV[0], files)",
                     {game});
    const QString placed = game + "/Save/Save01.sav";
    ASSERT_TRUE(QFile::rename(test::BuildSaveFile(kSave, "blanks.sav"), placed));
    const QListWidget* pool = harness.Find<QListWidget>("列表框10");
    const auto poolRow = [pool] {
        for (int row = 0; row < pool->count(); ++row) {
            if (pool->item(row)->data(Qt::UserRole).toInt() == 16) return pool->item(row);
        }
        return static_cast<QListWidgetItem*>(nullptr);
    };
    ASSERT_NE(poolRow(), nullptr);
    EXPECT_EQ(poolRow()->text(), "未知1");
    EXPECT_TRUE(poolRow()->isHidden());

    Open(placed);
    EXPECT_EQ(poolRow()->text(), "曹操");
    EXPECT_FALSE(poolRow()->isHidden());
    EXPECT_EQ(harness.Find<QTreeWidget>("列表框3")->topLevelItem(0)->text(0), "丈八蛇矛");
}

// The page 道具 names the party's items by the game's data and shows their descriptions; an id
// the data does not know keeps its number.
TEST_F(GameNamesWindow, TheItemsPageShowsTheGamesNamesAndDescriptions) {
    Open(GameWithSave("items"));
    test::ShowPage(harness, test::kItemsTab);
    const auto* list = harness.Find<QTableWidget>("道具列表");
    QStringList rows;
    for (int row = 0; row < list->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column) {
            cells << (list->item(row, column) != nullptr ? list->item(row, column)->text() : "");
        }
        rows << cells.join('|');
    }
    EXPECT_EQ(rows, (QStringList{"伤药|3|回复体力", "物品 9|1|"}));
}

TEST_F(GameNamesWindow, AChosenFolderIsReadAndRememberedForTheSavesBesideIt) {
    const QString save = test::BuildSaveFile(kSave, "alone.sav");
    Open(save);
    // no game folder: the status line stays as it was, the button says why
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(harness.Find<QPushButton>("游戏文件夹")->toolTip().contains("未找到游戏数据"));
    EXPECT_EQ(RowTexts({"Game_Party", "@items", "1"}).first, "1");

    const QString game = QFileInfo(GameWithSave("chosen")).absolutePath() + "/..";
    harness.ui().folderChoices.push_back(game);
    harness.Click("游戏文件夹");
    harness.window().gameNames().WaitForNames();
    EXPECT_TRUE(Status().contains("名称来自")) << Status().toStdString();
    EXPECT_EQ(RowTexts({"Game_Party", "@items", "1"}).first, "1 伤药");
    // another save of the same folder: the chosen folder, not the one beside it
    EXPECT_EQ(GameNamesReader::GameFolderFor(test::TempDir() + "/other.sav"), game);

    // a cancelled choice keeps the names
    harness.Click("游戏文件夹");
    harness.window().gameNames().WaitForNames();
    EXPECT_EQ(RowTexts({"Game_Party", "@items", "1"}).first, "1 伤药");
}

// The history's rows, listed before the game's names were read, say the names once they are.
TEST_F(GameNamesWindow, TheHistorysLabelsTakeTheNamesOnceRead) {
    const QString save = test::BuildSaveFile(kSave, "history.sav");
    test::BuildSaveFile(
        "[Game_Party.new(items: {1 => 2, 9 => 1}, weapons: {2 => 1}), "
        "Game_Switches.new([nil, true, false])]",
        "history.sav.bak");
    Open(save);
    test::ShowPage(harness, test::kHistoryTab);
    auto* versions = harness.Find<QTreeWidget>("历史版本");
    const QAbstractItemModel* rows = harness.Find<QTableView>("差异")->model();
    const auto label = [rows] { return rows->index(0, 0).data().toString(); };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<QTreeWidgetItem*> found =
                versions->findItems("备份", Qt::MatchStartsWith, HistoryPage::kVersion);
            return !found.isEmpty() && found.front()->text(HistoryPage::kState) == "1 处不同";
        },
        20000));
    const QRect backup = versions->visualItemRect(
        versions->findItems("备份", Qt::MatchStartsWith, HistoryPage::kVersion).front());
    QTest::mouseClick(versions->viewport(), Qt::LeftButton, {},
                      QPoint(backup.left() + 8, backup.center().y()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->rowCount() == 1; }, 20000));
    EXPECT_EQ(label(), "道具 · 编号 1 数量");

    harness.ui().folderChoices.push_back(QFileInfo(GameWithSave("history-game")).absolutePath() +
                                         "/..");
    test::ShowPage(harness, kStructureTab);
    harness.Click("游戏文件夹");
    harness.window().gameNames().WaitForNames();
    EXPECT_EQ(label(), "道具 · 伤药 数量");
}

TEST_F(GameNamesWindow, ADamagedArchiveCostsOnlyTheNames) {
    const QString save = GameWithSave("damaged");
    const QString archive = QFileInfo(save).absolutePath() + "/../Game.rgssad";
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(20));
    file.close();
    Open(save);
    EXPECT_TRUE(Status().contains("没有可读的游戏数据")) << Status().toStdString();
    EXPECT_EQ(RowTexts({"Game_Party", "@items", "1"}).first, "1");
    EXPECT_EQ(harness.window().document().path, save);
    EXPECT_EQ(QFileInfo(archive).size(), 20);
}

}  // namespace
}  // namespace tessaric
