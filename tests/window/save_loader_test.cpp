#include "save_loader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <filesystem>

#include "fields/markers/section_anchors.h"
#include "file/file_system.h"
#include "recent_saves.h"
#include "support/ruby_save.h"
#include "support/window_harness.h"
#include "tab_control.h"

namespace tessaric {
namespace {

// Two dumps around the party, which holds 邓艾 (id 214) in the middle.
constexpr const char* kSave =
    "[Game_System.new, Game_Party.new(actors: [1, 2, 214, 3], actors2: [5, 215, 9], gold: 10000,"
    " weapons: {14 => 1, 161 => 3})]";

TEST(LoadSave, CountersAndMemberLists) {
    test::WindowHarness harness;
    const QString path = test::BuildSaveFile(kSave);
    harness.Open(path);
    const test::Controls& c = harness.controls();
    EXPECT_EQ(c.pathBox->text(), QDir::toNativeSeparators(path));
    EXPECT_EQ(c.partyCount->text(), "4");
    EXPECT_EQ(c.officeCount->text(), "3");
    EXPECT_EQ(c.moneyBox->text(), "10000");
    EXPECT_EQ(c.weaponKinds->text(), "2");
    EXPECT_EQ(test::ItemsOf(c.partyList), (QStringList{"未知:6", "刘备:7", "邓艾:214", "关羽:8"}));
    EXPECT_EQ(test::ItemsOf(c.officeList), (QStringList{"赵云:10", "文鸯:215", "童渊:14"}));
    EXPECT_EQ(harness.window().document().party.windowLength, 9);
    EXPECT_EQ(harness.window().document().office.windowLength, 7);
    EXPECT_TRUE(harness.ui().messages.isEmpty());
}

TEST(LoadSave, ACountThatDisagreesWithTheArray) {
    test::WindowHarness harness;
    // the office's count byte says 2 although the array holds 3 members
    const QString path = test::BuildSaveFile("[Game_Party.new(actors: [1], actors2: [5, 6, 7])]");
    Bytes bytes = test::ReadBytes(path);
    bytes[FindAnchors(bytes).office + 9 - 1] = 2 + 5;
    test::WriteBytes(path, bytes);
    harness.Open(path);
    EXPECT_EQ(harness.controls().officeCount->text(), "2");
    EXPECT_EQ(test::ItemsOf(harness.controls().officeList), (QStringList{"赵云:10", "马超:11"}));
}

// With no edit pending, a page change reads a file another program changed again and says so;
// the same bytes with a newer time are no change. (With edits pending it reads nothing:
// document_edits_test.)
TEST(LoadSave, APageChangeReadsAFileChangedOnDiskAgain) {
    test::WindowHarness harness;
    const QString path = test::BuildSaveFile(kSave);
    harness.Open(path);
    const Bytes before = test::ReadBytes(path);
    test::WriteBytes(path, before);
    test::ShowPage(harness, test::kOtherTab);
    EXPECT_TRUE(harness.controls().statusLine->text().isEmpty());

    test::WriteBytes(path, test::BuildSave("[Game_Party.new(actors: [1, 2], gold: 7)]"));
    test::ShowPage(harness, test::kOfficeTab);
    EXPECT_EQ(harness.controls().partyCount->text(), "2");
    EXPECT_EQ(harness.controls().moneyBox->text(), "7");
    EXPECT_EQ(harness.controls().statusLine->text(), "存档已被其他程序修改，已重新读取");
    EXPECT_TRUE(harness.ui().messages.isEmpty());

    // a program that puts the file's time back does not hide another size
    const std::filesystem::path file = NativePath(path);
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(file);
    test::WriteBytes(path, test::BuildSave("[Game_Party.new(actors: [1, 2, 3], gold: 4321)]"));
    std::filesystem::last_write_time(file, time);
    test::ShowPage(harness, test::kOtherTab);
    EXPECT_EQ(harness.controls().partyCount->text(), "3");
    EXPECT_EQ(harness.controls().moneyBox->text(), "4321");
}

TEST(OpenSave, CancellingKeepsTheOpenSave) {
    test::WindowHarness harness;
    const QString path = test::BuildSaveFile(kSave);
    harness.Open(path);
    harness.ui().choices.push_back(std::nullopt);
    harness.Click("按钮1");
    EXPECT_EQ(harness.controls().pathBox->text(), QDir::toNativeSeparators(path));
    EXPECT_EQ(harness.controls().partyList->count(), 4);
}

TEST(OpenSave, AnotherSaveReplacesEverything) {
    test::WindowHarness harness;
    harness.Open(test::BuildSaveFile(kSave));
    const QString second = test::BuildSaveFile(
        "[Game_Party.new(actors: [6], actors2: [6, 7], gold: 100)]", "second.sav");
    harness.Open(second);
    const test::Controls& c = harness.controls();
    EXPECT_EQ(c.pathBox->text(), QDir::toNativeSeparators(second));
    EXPECT_EQ(test::ItemsOf(c.partyList), (QStringList{"马超:11"}));
    EXPECT_EQ(c.officeCount->text(), "2");
    EXPECT_EQ(c.moneyBox->text(), "100");  // the one-byte form is read too
}

// The message says why; afterwards no file is open (the status line says how to begin), so a
// page change says nothing more.
TEST(OpenSave, AnUnreadableFileLeavesTheEmptyStateWithNoCurrentFile) {
    test::WindowHarness harness;
    harness.Open(test::BuildSaveFile(kSave));
    const QString missing = test::TempDir() + "/gone.sav";
    harness.Open(missing);
    const test::Controls& c = harness.controls();
    ASSERT_EQ(harness.ui().messages.size(), 1);
    EXPECT_TRUE(harness.ui().messages[0].startsWith("无法读取文件：" +
                                                    QDir::toNativeSeparators(missing) + "（"))
        << harness.ui().messages[0].toStdString();
    EXPECT_EQ(harness.ui().messageKinds, std::vector<MessageKind>{MessageKind::kWarning});
    EXPECT_FALSE(harness.window().document().IsOpen());
    EXPECT_TRUE(c.pathBox->text().isEmpty());
    for (QLineEdit* box : {c.partyCount, c.officeCount, c.moneyBox, c.weaponKinds}) {
        EXPECT_EQ(box->text(), "0") << box->objectName().toStdString();
    }
    EXPECT_EQ(c.partyList->count(), 0);
    EXPECT_EQ(c.officeList->count(), 0);
    EXPECT_EQ(c.statusLine->text(), "点击“打开存档”选择游戏存档（.sav），或把存档文件拖到窗口上");

    test::ShowPage(harness, test::kOtherTab);
    EXPECT_EQ(harness.ui().messages.size(), 1);
}

// A save whose structure is broken still shows what can be read, and says so.
TEST(OpenSave, ABrokenStructureIsOpenedWithANote) {
    Bytes bytes = test::BuildSave(kSave);
    bytes.push_back(0x04);  // a dump that ends at once
    const QString path = test::TempDir() + "/broken.sav";
    test::WriteBytes(path, bytes);
    test::WindowHarness harness;
    harness.Open(path);
    EXPECT_TRUE(harness.ui().messages.isEmpty());
    EXPECT_EQ(harness.controls().partyCount->text(), "4");
    EXPECT_EQ(harness.controls().statusLine->text(), "存档结构不完整，游戏可能无法读取");
    harness.Open(test::BuildSaveFile(kSave, "whole.sav"));
    EXPECT_TRUE(harness.controls().statusLine->text().isEmpty());
}

// A JSON export, a text, a picture, an empty file: refused before anything is asked, and the
// open save stays open with its edits.
TEST(OpenSave, AFileThatIsNoSaveIsRefusedAndTheOpenSaveStays) {
    test::WindowHarness harness;
    const QString path = test::BuildSaveFile(kSave);
    harness.Open(path);
    test::ShowPage(harness, test::kOtherTab);
    test::TypeInto(harness.controls().moneyBox, "777");
    const std::pair<const char*, QByteArray> files[] = {
        {"export.json", R"([{"@class":"Game_Party"}])"},
        {"notes.txt", "关羽\n"},
        {"picture.png", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")},
        {"empty.sav", ""},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const QString other = test::TempDir() + "/" + QString::fromUtf8(name);
        test::WriteBytes(other, Bytes(bytes.begin(), bytes.end()));
        harness.ui().messages.clear();
        harness.Open(other);
        EXPECT_EQ(harness.ui().messages,
                  QStringList{"这不是游戏存档：" + QDir::toNativeSeparators(other)});
        EXPECT_TRUE(harness.ui().editsQuestions.isEmpty());
        EXPECT_EQ(harness.window().document().path, path);
        EXPECT_EQ(harness.window().document().money, 777);
        EXPECT_EQ(harness.controls().moneyBox->text(), "777");
    }
}

TEST(OpenSave, AFileWithoutMarkers) {
    test::WindowHarness harness;
    harness.Open(test::BuildSaveFile("[Game_System.new]"));
    EXPECT_EQ(harness.ui().messages, (QStringList{"未找到存档数据，请确认选择的是游戏存档"}));
    EXPECT_EQ(harness.controls().partyCount->text(), "0");
    EXPECT_EQ(harness.controls().partyList->count(), 0);
}

TEST(OpenSave, MoneyThatCannotBeReadIsNotThePreviousSaves) {
    test::WindowHarness harness;
    harness.Open(test::BuildSaveFile(kSave));
    harness.Open(test::BuildSaveFile("[Game_Party.new(gold: -20)]", "negative.sav"));
    // an empty box: neither the previous save's money nor a 0 the box's rule made of it
    EXPECT_EQ(harness.controls().moneyBox->text(), "");
}

// The menu beside the path lists the saves opened, newest first, ten at most, kept for the
// next run; a choice reopens one; a save that is gone is dropped from it with a word and the
// open save stays open.
TEST(OpenSave, RecentSavesReopenFromTheMenu) {
    RecentSaves().Clear();
    test::WindowHarness harness;
    QStringList opened;
    for (int n = 0; n < 12; ++n) {
        opened.prepend(test::BuildSaveFile(kSave, QStringLiteral("save%1.sav").arg(n)));
        harness.Open(opened.front());
    }
    EXPECT_EQ(RecentSaves().paths(), opened.mid(0, 10));

    auto* button = harness.Find<QToolButton>("最近存档");
    const auto choose = [&](const QString& path) {
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                shown << action->text();
                if (action->toolTip().endsWith(QDir::toNativeSeparators(path))) chosen = action;
            }
            menu->close();
            if (chosen != nullptr) chosen->trigger();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        return shown;
    };
    const QStringList shown = choose(opened[5]);
    ASSERT_EQ(shown.size(), 12);  // ten saves, a line, 清除列表
    EXPECT_EQ(shown[0], QStringLiteral("save11.sav（%1）")
                            .arg(QDir::toNativeSeparators(QFileInfo(opened[0]).absolutePath())));
    EXPECT_EQ(shown[11], "清除列表");
    EXPECT_EQ(harness.window().document().path, opened[5]);
    EXPECT_EQ(RecentSaves().paths().front(), opened[5]);

    ASSERT_TRUE(QFile::remove(opened[0]));
    choose(opened[0]);
    EXPECT_EQ(harness.window().document().path, opened[5]);
    EXPECT_EQ(harness.ui().messages,
              QStringList{QStringLiteral("存档已不存在：%1\n已从最近的存档中移除")
                              .arg(QDir::toNativeSeparators(opened[0]))});
    EXPECT_FALSE(RecentSaves().paths().contains(opened[0]));
}

TEST(OpenSave, ADroppedFileOpensLikeAChosenOne) {
    test::WindowHarness harness;
    const QString path = test::BuildSaveFile(kSave);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(100, 100);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&harness.window(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&harness.window(), &drop);
    EXPECT_EQ(harness.controls().pathBox->text(), QDir::toNativeSeparators(path));
    EXPECT_EQ(harness.controls().partyList->count(), 4);
    // the dialog opens at the dropped file next time
    EXPECT_EQ(harness.window().document().path, path);
}

}  // namespace
}  // namespace tessaric
