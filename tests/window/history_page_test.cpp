// The page 存档历史 in the real window: the versions of the open save, their differences to the
// current save, restoring one through the one save path, and comparing another save; every
// restored file read back by Ruby.

#include "history_page.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "document/save_history.h"
#include "file/save_backups.h"
#include "support/edit_saves.h"
#include "support/window_harness.h"

namespace tessaric {
namespace {

using test::kHistoryTab;

std::string SaveWithGold(int gold) {
    return test::SaveOf("Game_Party.new(gold: " + std::to_string(gold) + ")");
}

struct HistoryControls {
    explicit HistoryControls(test::WindowHarness& harness)
        : versions(harness.Find<QTreeWidget>("历史版本")),
          differences(harness.Find<QTableView>("差异")),
          count(harness.Find<QLabel>("差异数")),
          restore(harness.Find<QPushButton>("恢复此版本")),
          compare(harness.Find<QPushButton>("与其他存档比较")) {}

    QTreeWidget* versions;
    QTableView* differences;
    QLabel* count;
    QPushButton* restore;
    QPushButton* compare;
};

// Waits until the chosen version's differences are listed.
void WaitForRows(const HistoryControls& controls) {
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !controls.count->text().contains("正在列出"); }, 20000));
}

// Shows the page and waits until every version listed is compared, and the chosen one's
// differences listed.
HistoryControls ShowHistory(test::WindowHarness& harness) {
    test::ShowPage(harness, kHistoryTab);
    HistoryControls controls(harness);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QTreeWidget* list = controls.versions;
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                if (list->topLevelItem(row)->text(HistoryPage::kState) == "正在比较…") {
                    return false;
                }
            }
            return list->topLevelItemCount() > 0;
        },
        20000));
    WaitForRows(controls);
    return controls;
}

// The listed versions as "version|state".
QStringList Listed(const HistoryControls& controls) {
    QStringList listed;
    for (int row = 0; row < controls.versions->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = controls.versions->topLevelItem(row);
        listed << item->text(HistoryPage::kVersion) + "|" + item->text(HistoryPage::kState);
    }
    return listed;
}

// Chooses the version by a click on its row: the newest whose names begin with that name.
void Choose(const HistoryControls& controls, const QString& version) {
    const QList<QTreeWidgetItem*> found =
        controls.versions->findItems(version, Qt::MatchStartsWith, HistoryPage::kVersion);
    ASSERT_FALSE(found.isEmpty()) << version.toStdString();
    controls.versions->scrollToItem(found.front());
    // the row's first column, where it is seen
    const QRect rect = controls.versions->visualItemRect(found.front());
    QTest::mouseClick(controls.versions->viewport(), Qt::LeftButton, {},
                      QPoint(rect.left() + 8, rect.center().y()));
    ASSERT_EQ(controls.versions->currentItem(), found.front());
    WaitForRows(controls);
}

// The difference rows shown, as "label|version's value|current value|path".
QStringList Rows(const HistoryControls& controls) {
    const QAbstractItemModel* model = controls.differences->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            cells << model->index(row, column).data().toString();
        }
        rows << cells.join('|');
    }
    return rows;
}

// Opens the save and saves each amount of money in turn, as typed on the page 其他.
void OpenAndSaveGold(test::WindowHarness& harness, const QString& path,
                     std::initializer_list<const char*> golds) {
    harness.Open(path);
    test::ShowPage(harness, test::kOtherTab);
    for (const char* gold : golds) {
        test::TypeInto(harness.controls().moneyBox, gold);
        harness.Click("按钮11");
    }
}

// Undoing the run's last save: the version before it, then 恢复此版本, then the answer.
TEST(HistoryPage, TheLastSaveIsUndoneInTwoClicks) {
    const QString path = test::BuildSaveFile(SaveWithGold(10), "Save01.sav");
    const Bytes original = test::ReadBytes(path);
    test::WindowHarness harness;
    harness.Open(path);
    test::ShowPage(harness, test::kOtherTab);
    test::TypeInto(harness.controls().moneyBox, "500");
    harness.Click("按钮11");
    test::ExpectFileReadsAs(path, SaveWithGold(500));

    HistoryControls history = ShowHistory(harness);
    EXPECT_EQ(Listed(history).first(), "磁盘上的存档|与当前存档相同");
    // the backup written by the save holds what the save replaced: one row of both names
    EXPECT_EQ(Listed(history).mid(1), QStringList{"第 1 次保存前、备份 Save01.sav.bak|1 处不同"});
    Choose(history, "第 1 次保存前");
    EXPECT_EQ(Rows(history), QStringList{"金钱|10|500|Game_Party › @gold"});
    EXPECT_EQ(history.count->text(), "1 处不同");

    harness.ui().restoreAnswers = {true};
    QTest::mouseClick(history.restore, Qt::LeftButton);
    ASSERT_EQ(harness.ui().restoreQuestions.size(), 1);
    EXPECT_TRUE(harness.ui().restoreQuestions.front().contains("第 1 次保存前"));
    EXPECT_EQ(test::ReadBytes(path), original);
    test::ExpectFileReadsAs(path, SaveWithGold(10));
    // reloaded: the restore itself is a version that can be taken back
    EXPECT_EQ(harness.window().document().money, std::optional<std::int64_t>(10));
    history = ShowHistory(harness);
    Choose(history, "第 2 次保存前");
    EXPECT_EQ(Rows(history), QStringList{"金钱|500|10|Game_Party › @gold"});
}

// Past the memory the history may take, the oldest versions before a save stay listed with their
// sizes and a note that says why they can no longer be shown or restored; the newer ones can.
TEST(HistoryPage, VersionsPastTheMemoryBudgetAreListedWithANote) {
    // each version is held as the stretch where it differs from the next: room for the two
    // newest, not three
    std::vector<Bytes> saves;
    for (int gold : {10, 500, 600, 700}) {
        saves.push_back(test::ReadBytes(test::BuildSaveFile(SaveWithGold(gold), "Gold.sav")));
    }
    const auto held = [&saves](std::size_t write) {
        return SaveHistory::WayBack(saves[write - 1], saves[write]).bytes.size();
    };
    const QString path = test::BuildSaveFile(SaveWithGold(10), "Save01.sav");
    const auto size = static_cast<std::size_t>(QFileInfo(path).size());
    ASSERT_GT(held(1), 0u);
    test::WindowHarness harness(WriteSteps{}, held(2) + held(3));
    OpenAndSaveGold(harness, path, {"500", "600", "700"});
    test::ExpectFileReadsAs(path, SaveWithGold(700));

    HistoryControls history = ShowHistory(harness);
    const QStringList listed = Listed(history);
    ASSERT_EQ(listed.size(), 5) << listed.join('\n').toStdString();
    EXPECT_EQ(listed.mid(1, 2), (QStringList{"第 3 次保存前|1 处不同", "第 2 次保存前|1 处不同"}));
    EXPECT_TRUE(listed[3].startsWith("第 1 次保存前|已不在内存中：保存前的存档在内存中最多共留 "))
        << listed[3].toStdString();
    EXPECT_TRUE(listed[3].endsWith("更早的只留下时间和大小，不能再比较或恢复；需要时请用备份"));
    EXPECT_EQ(listed[4], "备份 Save01.sav.bak|1 处不同");

    Choose(history, "第 1 次保存前");
    EXPECT_FALSE(history.restore->isEnabled());
    EXPECT_TRUE(Rows(history).isEmpty());
    EXPECT_EQ(history.versions->currentItem()->text(HistoryPage::kSize),
              QLocale::system().toString(static_cast<qint64>(size)) + " 字节");
    Choose(history, "第 2 次保存前");
    EXPECT_TRUE(history.restore->isEnabled());
    EXPECT_EQ(Rows(history), QStringList{"金钱|500|700|Game_Party › @gold"});
}

// Each version before a save is built back from the file's newest bytes through the newer
// versions' stretches, values of other lengths among them: each shows its own values, and the
// oldest is restored byte for byte.
TEST(HistoryPage, EveryEarlierVersionIsBuiltBackThroughTheNewerOnes) {
    const QString path = test::BuildSaveFile(SaveWithGold(10), "Save01.sav");
    const Bytes original = test::ReadBytes(path);
    test::WindowHarness harness;
    OpenAndSaveGold(harness, path, {"500", "99999", "7"});
    test::ExpectFileReadsAs(path, SaveWithGold(7));

    HistoryControls history = ShowHistory(harness);
    const std::pair<const char*, const char*> versions[] = {
        {"第 3 次保存前", "99999"}, {"第 2 次保存前", "500"}, {"第 1 次保存前", "10"}};
    for (const auto& [version, gold] : versions) {
        SCOPED_TRACE(version);
        Choose(history, version);
        EXPECT_EQ(Rows(history), QStringList{QString("金钱|%1|7|Game_Party › @gold").arg(gold)});
    }
    harness.ui().restoreAnswers = {true};
    QTest::mouseClick(history.restore, Qt::LeftButton);
    EXPECT_EQ(test::ReadBytes(path), original);
}

// The edits not yet saved are listed in order; a click on one takes the document back to just
// after it (the page stays), a click on the first line to the save as opened, and a later line
// forward again; the save then writes the document as chosen.
TEST(HistoryPage, TheEditsListTakesTheDocumentBackAndForth) {
    const QString path = test::BuildSaveFile(SaveWithGold(10));
    test::WindowHarness harness;
    harness.Open(path);
    // without edits to go back through the versions take the page's width
    test::ShowPage(harness, kHistoryTab);
    auto* edits = harness.Find<QListView>("未保存的修改");
    EXPECT_FALSE(edits->isVisible());
    test::ShowPage(harness, test::kOtherTab);
    test::TypeInto(harness.controls().moneyBox, "500");
    harness.Click("金钱最大");
    test::ShowPage(harness, kHistoryTab);
    EXPECT_TRUE(edits->isVisible());
    const QAbstractItemModel* model = edits->model();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->index(row, 0).data().toString();
    EXPECT_EQ(lines, (QStringList{"打开或保存时的存档", "金钱：500", "金钱：999999"}));

    const auto clickLine = [&](int row) {
        QTest::mouseClick(edits->viewport(), Qt::LeftButton, {},
                          edits->visualRect(model->index(row, 0)).center());
    };
    clickLine(1);
    EXPECT_EQ(harness.window().document().money, std::optional<std::int64_t>(500));
    EXPECT_EQ(harness.controls().tabs->currentIndex(), kHistoryTab);
    clickLine(0);
    EXPECT_EQ(harness.window().document().money, std::optional<std::int64_t>(10));
    EXPECT_FALSE(harness.window().isWindowModified());
    clickLine(1);
    EXPECT_TRUE(harness.window().isWindowModified());
    QTest::keyClick(&harness.window(), Qt::Key_S, Qt::ControlModifier);
    test::ExpectFileReadsAs(path, SaveWithGold(500));
    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();
    EXPECT_FALSE(edits->isVisible());  // saved, the edits are the save's
}

// A backup written back over the save, once the save as it stands is backed up.
TEST(HistoryPage, RestoresABackupAfterKeepingTheSave) {
    const QString path = test::BuildSaveFile(SaveWithGold(10), "Save01.sav");
    const QString backup = test::BuildSaveFile(
        test::SaveOf("Game_Party.new(gold: 20, actors: [1, 2])"), "Save01.sav.bak");
    const Bytes current = test::ReadBytes(path);
    const Bytes kept = test::ReadBytes(backup);
    test::WindowHarness harness;
    harness.Open(path);
    HistoryControls history = ShowHistory(harness);
    Choose(history, "备份 Save01.sav.bak");
    EXPECT_EQ(Rows(history),
              (QStringList{"队伍第 3 人 · 加入|（无）|3 关羽|Game_Party › @actors › [2]",
                           "编成所第 3 人 · 加入|（无）|3 关羽|Game_Party › @actors2 › [2]",
                           "金钱|20|10|Game_Party › @gold"}));
    // a question left unanswered writes nothing
    QTest::mouseClick(history.restore, Qt::LeftButton);
    EXPECT_EQ(test::ReadBytes(path), current);

    harness.ui().restoreAnswers = {true};
    QTest::mouseClick(history.restore, Qt::LeftButton);
    EXPECT_EQ(test::ReadBytes(path), kept);
    test::ExpectFileReadsAs(path, test::SaveOf("Game_Party.new(gold: 20, actors: [1, 2])"));
    const QStringList backups = ListBackups(path);
    ASSERT_EQ(backups.size(), 2);
    EXPECT_EQ(test::ReadBytes(backups.front()), current);
    EXPECT_EQ(test::ReadBytes(backups.back()), kept);
    EXPECT_TRUE(harness.ui().messages.last().startsWith("已恢复此版本：备份 Save01.sav.bak"));
}

// The one save path's refusals hold for a restore: the file changed on disk since it was
// opened (unless the player chooses to write over it), and a full disk.
TEST(HistoryPage, ARestoreIsRefusedAsEverySaveIs) {
    const std::string backupSave = SaveWithGold(20);
    {
        SCOPED_TRACE("changed on disk");
        const QString path = test::BuildSaveFile(SaveWithGold(10), "Save01.sav");
        test::BuildSaveFile(backupSave, "Save01.sav.bak");
        test::WindowHarness harness;
        harness.Open(path);
        HistoryControls history = ShowHistory(harness);
        Choose(history, "备份 Save01.sav.bak");
        const Bytes changed = test::BuildSave(SaveWithGold(30));
        test::WriteBytes(path, changed);
        harness.ui().restoreAnswers = {true};
        QTest::mouseClick(history.restore, Qt::LeftButton);  // the player answers 取消
        EXPECT_EQ(harness.ui().changedFileQuestions.size(), 1);
        EXPECT_EQ(test::ReadBytes(path), changed);
        EXPECT_EQ(ListBackups(path).size(), 1);
    }
    {
        SCOPED_TRACE("disk full");
        const QString folder = test::TempDir() + "/full";
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + "/Save01.sav";
        test::WriteBytes(path, test::BuildSave(SaveWithGold(10)));
        test::WriteBytes(path + ".bak", test::BuildSave(backupSave));
        const Bytes before = test::ReadBytes(path);
        test::WindowHarness harness(WriteSteps{
            .flush = [](NewFile&) { return std::make_error_code(std::errc::no_space_on_device); }});
        harness.Open(path);
        HistoryControls history = ShowHistory(harness);
        Choose(history, "备份 Save01.sav.bak");
        harness.ui().restoreAnswers = {true};
        QTest::mouseClick(history.restore, Qt::LeftButton);
        EXPECT_EQ(harness.ui().messages.last(), "保存失败：磁盘空间不足");
        EXPECT_EQ(test::ReadBytes(path), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files),
                  (QStringList{"Save01.sav", "Save01.sav.bak"}));
    }
}

// A version that is not a save is listed with the reason, one equal to the save on its row;
// neither can be restored nor shows differences.
TEST(HistoryPage, VersionsThatCannotBeRestored) {
    const QString path = test::BuildSaveFile(SaveWithGold(10), "Save01.sav");
    test::WriteBytes(path + ".bak", Bytes{'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'});
    test::WriteBytes(path + ".20260101-120000.bak", test::ReadBytes(path));
    test::WindowHarness harness;
    harness.Open(path);
    HistoryControls history = ShowHistory(harness);
    const QStringList listed = Listed(history);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0], "磁盘上的存档、备份 Save01.sav.20260101-120000.bak|与当前存档相同");
    const int broken = listed.indexOf(QRegularExpression("备份 Save01\\.sav\\.bak\\|.*"));
    ASSERT_GE(broken, 0);
    EXPECT_TRUE(listed[broken].contains(
        "存档结构检查未通过，无法比较（第 1 字节：不是 Ruby Marshal 4.8 格式的数据）"))
        << listed[broken].toStdString();
    for (const QString version : {"磁盘上的存档", "备份 Save01.sav.bak"}) {
        Choose(history, version);
        EXPECT_FALSE(history.restore->isEnabled()) << version.toStdString();
        EXPECT_TRUE(Rows(history).isEmpty());
    }
}

// A save on disk that fails the structure check is what a backup is for: the backup is
// restored after the question, the file as it stood kept as a backup of its own.
TEST(HistoryPage, RestoresABackupOverASaveThatFailsTheCheck) {
    const QString path = test::BuildSaveFile(SaveWithGold(10), "Save01.sav");
    const Bytes good = test::ReadBytes(path);
    test::WriteBytes(path + ".bak", good);
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    test::WriteBytes(path, cut);
    test::WindowHarness harness;
    harness.Open(path);
    HistoryControls history = ShowHistory(harness);
    const QStringList listed = Listed(history);
    const int backup = listed.indexOf(QRegularExpression("备份 Save01\\.sav\\.bak\\|.*"));
    ASSERT_GE(backup, 0);
    EXPECT_TRUE(listed[backup].startsWith("备份 Save01.sav.bak|当前存档的结构检查未通过，无法比较"))
        << listed[backup].toStdString();
    Choose(history, "备份 Save01.sav.bak");
    ASSERT_TRUE(history.restore->isEnabled());

    harness.ui().restoreAnswers = {true};
    QTest::mouseClick(history.restore, Qt::LeftButton);
    ASSERT_EQ(harness.ui().restoreQuestions.size(), 1);
    EXPECT_TRUE(harness.ui().restoreQuestions.front().startsWith("用此版本覆盖当前存档？"));
    EXPECT_EQ(test::ReadBytes(path), good);
    const QStringList backups = ListBackups(path);
    ASSERT_EQ(backups.size(), 2);
    EXPECT_EQ(test::ReadBytes(backups.front()), cut);
}

// A version that is no game save is restored only after a question that says why.
TEST(HistoryPage, AsksBeforeRestoringWhatIsNoGameSave) {
    const QString path = test::BuildSaveFile(SaveWithGold(10), "Save01.sav");
    const Bytes before = test::ReadBytes(path);
    test::BuildSaveFile("[[1, 2, 3]]", "Save01.sav.bak");
    test::WindowHarness harness;
    harness.Open(path);
    HistoryControls history = ShowHistory(harness);
    Choose(history, "备份 Save01.sav.bak");
    ASSERT_TRUE(history.restore->isEnabled());
    QTest::mouseClick(history.restore, Qt::LeftButton);  // answered 取消
    ASSERT_EQ(harness.ui().restoreQuestions.size(), 1);
    EXPECT_TRUE(harness.ui().restoreQuestions.front().startsWith(
        "此版本不像游戏存档：其中找不到队伍（@actors）。\n仍要用它覆盖当前存档吗？"))
        << harness.ui().restoreQuestions.front().toStdString();
    EXPECT_EQ(test::ReadBytes(path), before);
}

// The listing follows the file on disk: a save another program turned into something else is
// listed as it now is, and so is a backup that appears.
TEST(HistoryPage, TheListingFollowsTheFilesOnDisk) {
    const QString path = test::BuildSaveFile(SaveWithGold(10), "Save01.sav");
    test::WindowHarness harness;
    harness.Open(path);
    HistoryControls history = ShowHistory(harness);
    EXPECT_EQ(Listed(history), QStringList{"磁盘上的存档|与当前存档相同"});
    test::WriteBytes(path, Bytes{'j', 'u', 'n', 'k'});
    test::WriteBytes(path + ".bak", test::BuildSave(SaveWithGold(20)));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList listed = Listed(history);
            return listed.size() == 2 && listed[0].startsWith("磁盘上的存档|存档结构检查未通过") &&
                   listed[1] == "备份 Save01.sav.bak|1 处不同";
        },
        20000))
        << Listed(history).join('\n').toStdString();
}

// Another save is compared with the current one and cannot be restored.
TEST(HistoryPage, ComparesAnotherSave) {
    const QString path = test::BuildSaveFile(SaveWithGold(10), "Save01.sav");
    const QString other = test::BuildSaveFile(SaveWithGold(99), "Save02.sav");
    test::WindowHarness harness;
    harness.Open(path);
    HistoryControls history = ShowHistory(harness);
    harness.ui().choices.emplace_back(other);
    QTest::mouseClick(history.compare, Qt::LeftButton);
    history = ShowHistory(harness);
    ASSERT_NE(history.versions->currentItem(), nullptr);
    EXPECT_EQ(history.versions->currentItem()->text(HistoryPage::kVersion), "其他存档 Save02.sav");
    EXPECT_EQ(Rows(history), QStringList{"金钱|99|10|Game_Party › @gold"});
    EXPECT_FALSE(history.restore->isEnabled());
    EXPECT_EQ(test::ReadBytes(path), test::BuildSave(SaveWithGold(10)));
}

// A member swapped is one row that names both generals; one put in between others is one row.
TEST(HistoryPage, MembersAreNamedAndAnInsertIsOneRow) {
    const struct {
        const char* backup;
        QStringList rows;
    } cases[] = {
        {"[3, 5, 6]",
         {"队伍第 2 人|5 赵云|4 张飞|Game_Party › @actors › [1]",
          "编成所第 2 人|5 赵云|4 张飞|Game_Party › @actors2 › [1]"}},
        {"[3, 6]",
         {"队伍第 2 人 · 加入|（无）|4 张飞|Game_Party › @actors › [1]",
          "编成所第 2 人 · 加入|（无）|4 张飞|Game_Party › @actors2 › [1]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backup);
        const QString path =
            test::BuildSaveFile(test::SaveOf("Game_Party.new(actors: [3, 4, 6])"), "Party.sav");
        test::BuildSaveFile(test::SaveOf(std::string("Game_Party.new(actors: ") + c.backup + ")"),
                            "Party.sav.bak");
        test::WindowHarness harness;
        harness.Open(path);
        HistoryControls history = ShowHistory(harness);
        Choose(history, "备份 Party.sav.bak");
        EXPECT_EQ(Rows(history), c.rows);
    }
}

// At the window's first size every column of the versions is read where it stands: nothing
// scrolls sideways, the time, the size and the comparison are whole, and a version's name too
// long for its column shows its start and end, whole in its tooltip.
TEST(HistoryPage, EveryColumnOfTheVersionsIsReadableAtTheFirstSize) {
    const QString path = test::BuildSaveFile(SaveWithGold(10), "Save01.sav");
    test::BuildSaveFile(SaveWithGold(20), "Save01.sav.bak");
    test::BuildSaveFile(SaveWithGold(30), "Save01.sav.20270104-210530.bak");
    test::WindowHarness harness;
    harness.Open(path);
    test::ShowPage(harness, test::kOtherTab);
    test::TypeInto(harness.controls().moneyBox, "500");
    harness.Click("按钮11");  // a save of this run: the version before it is listed too
    const HistoryControls history = ShowHistory(harness);
    ASSERT_EQ(harness.window().size(), MainWindow::kDesignSize);

    const QTreeWidget* list = history.versions;
    ASSERT_GE(list->topLevelItemCount(), 4);
    const QFontMetrics metrics(list->font());
    // wine's offscreen platform has no font: every character is drawn as a box of one width,
    // a digit as wide as a Chinese character, and no text keeps the width it has on screen
    if (metrics.horizontalAdvance(QStringLiteral("0")) >=
        metrics.horizontalAdvance(QStringLiteral("版"))) {
        GTEST_SKIP() << "no font that draws digits narrower than Chinese characters";
    }
    EXPECT_LE(list->header()->length(), list->viewport()->width());
    // a cell's text has a margin of the focus frame and one pixel on each side
    const int margins =
        2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int column = 0; column < list->columnCount(); ++column) {
        const int width = list->header()->sectionSize(column);
        SCOPED_TRACE(list->headerItem()->text(column).toStdString() + " " + std::to_string(width) +
                     "px");
        EXPECT_GE(width, metrics.horizontalAdvance(list->headerItem()->text(column)) + margins);
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list->topLevelItem(row);
            const QString text = item->text(column);
            SCOPED_TRACE(text.toStdString());
            if (metrics.horizontalAdvance(text) + margins <= width) continue;
            EXPECT_EQ(column, HistoryPage::kVersion);
            EXPECT_TRUE(item->toolTip(column).contains(text));
            // elided in the middle: its first and last three characters are seen
            const QString elided = metrics.elidedText(text, Qt::ElideMiddle, width - margins);
            EXPECT_TRUE(elided.startsWith(text.left(3)) && elided.endsWith(text.right(3)))
                << elided.toStdString();
        }
    }
}

// A hundred thousand differences are listed and painted.
TEST(HistoryPage, ShowsAHundredThousandDifferences) {
    const QString path = test::BuildSaveFile("[Array.new(100_000) { |i| i }]", "Big.sav");
    test::BuildSaveFile("[Array.new(100_000) { |i| -i - 1 }]", "Big.sav.bak");
    test::WindowHarness harness;
    harness.Open(path);
    HistoryControls history = ShowHistory(harness);
    Choose(history, "备份 Big.sav.bak");
    EXPECT_EQ(history.count->text(), "100000 处不同");
    ASSERT_EQ(history.differences->model()->rowCount(), 100000);
    EXPECT_EQ(Rows(history).at(99999), "|-100000|99999|Array › [99999]");
    history.differences->scrollToBottom();
    EXPECT_FALSE(history.differences->viewport()->grab().isNull());
}

}  // namespace
}  // namespace tessaric
