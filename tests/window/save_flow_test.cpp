// The one save path: the edits refused when they are made, the file changed outside, the
// backup and the status line, in the real window.

#include "save_flow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "support/edit_saves.h"
#include "support/window_harness.h"

namespace tessaric {
namespace {

const char* const kCommandButtons[] = {"按钮9", "按钮10", "按钮2",  "按钮3",
                                       "按钮4", "按钮8",  "按钮11", "按钮5"};

// An edit the save cannot take is refused when it is made: it says why, and neither the
// document nor the file changes.
TEST(SaveFlow, EditsThatCannotBeWrittenAreRefusedAtOnce) {
    const struct {
        const char* name;
        std::string save;
        int tab;
        const char* pool;  // the pool's general chosen before the button; none for money
        const char* button;
        const char* message;
    } cases[] = {
        {"no party", test::SaveOf(test::PartyWithout("@actors")), test::kPartyTab, "赵云", "按钮10",
         "存档中找不到队伍武将名单，未写入"},
        {"no office", test::SaveOf(test::PartyWithout("@actors2")), test::kOfficeTab, "赵云",
         "按钮4", "存档中找不到编成所武将名单，未写入"},
        {"no money", test::SaveOf(test::PartyWithout("@gold")), test::kOtherTab, nullptr, nullptr,
         "存档中找不到金钱，未写入"},
        // the party array holds an element that is not a general: it cannot be rebuilt
        {"party that is not all generals",
         test::SaveOf("Game_Party.new(actors: [2, nil, 3], actors2: [2])"), test::kPartyTab, "赵云",
         "按钮10", "队伍武将名单中有无法识别的武将编号，未写入"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = test::BuildSaveFile(c.save, QString("case%1.sav").arg(index++));
        const Bytes before = test::ReadBytes(path);
        test::WindowHarness harness;
        harness.Open(path);
        ASSERT_TRUE(harness.ui().messages.isEmpty());
        test::ShowPage(harness, c.tab);
        if (c.button != nullptr) {
            QListWidget* pool = c.tab == test::kPartyTab ? harness.controls().partyPool
                                                         : harness.controls().officePool;
            harness.ClickRowNamed(pool, QString::fromUtf8(c.pool));
            harness.Click(c.button);
        } else {
            test::TypeInto(harness.controls().moneyBox, "6");
        }
        EXPECT_EQ(harness.ui().messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(harness.window().document().bytes, before);
        EXPECT_FALSE(harness.window().isWindowModified());
        EXPECT_EQ(test::ReadBytes(path), before);
        EXPECT_FALSE(QFile::exists(path + ".bak"));
    }
}

// The game wrote the save after it was opened, while an edit is pending: the player is asked,
// and each answer does what it says, on disk. 取消 and 查看差异 write nothing and keep the edit
// (查看差异 shows the file on disk on 存档历史); 覆盖 writes the edit over the game's file, which
// is backed up first; 重新读取 drops the edit and shows the game's file.
TEST(SaveFlow, AFileChangedOnDiskWithEditsPendingAsksWhatToDo) {
    const QString path = test::BuildSaveFile(test::SaveOf("Game_Party.new(actors: [2, 3])"));
    test::WindowHarness harness;
    harness.Open(path);
    const test::Controls& c = harness.controls();
    harness.ClickRowNamed(c.partyPool, "赵云");
    harness.Click("按钮10");
    const QStringList edited = {"刘备:7", "关羽:8", "赵云:10"};

    const Bytes byTheGame =
        test::BuildSave(test::SaveOf("Game_Party.new(actors: [4, 5, 6], gold: 777)"));
    test::WriteBytes(path, byTheGame);
    for (const ChangedFileAnswer answer :
         {ChangedFileAnswer::kCancel, ChangedFileAnswer::kShowDifferences}) {
        harness.ui().changedFileAnswers = {answer};
        harness.Click("按钮2");
        EXPECT_EQ(test::ReadBytes(path), byTheGame);
        EXPECT_FALSE(QFile::exists(path + ".bak"));
        EXPECT_EQ(test::ItemsOf(c.partyList), edited);
        EXPECT_TRUE(harness.window().isWindowModified());
    }
    ASSERT_EQ(harness.ui().changedFileQuestions.size(), 2);
    EXPECT_TRUE(harness.ui().changedFileQuestions[0].startsWith(
        QStringLiteral("“%1”已被其他程序修改（例如游戏又存了档）。编辑器中有 1 处修改尚未保存。")
            .arg(QFileInfo(path).fileName())));
    EXPECT_EQ(c.tabs->currentIndex(), test::kHistoryTab);
    const auto* versions = harness.Find<QTreeWidget>("历史版本");
    ASSERT_NE(versions->currentItem(), nullptr);
    EXPECT_EQ(versions->currentItem()->text(0), "磁盘上的存档");

    harness.ui().changedFileAnswers = {ChangedFileAnswer::kOverwrite};
    harness.Click("按钮2");
    EXPECT_EQ(test::ReadBytes(path),
              test::BuildSave(test::SaveOf("Game_Party.new(actors: [2, 3, 5], actors2: [2, 3])")));
    EXPECT_EQ(test::ReadBytes(path + ".bak"), byTheGame);
    EXPECT_FALSE(harness.window().isWindowModified());

    test::ShowPage(harness, test::kPartyTab);
    harness.ClickRowNamed(c.partyPool, "张飞");
    harness.Click("按钮10");
    test::WriteBytes(path, byTheGame);
    harness.ui().changedFileAnswers = {ChangedFileAnswer::kReload};
    harness.Click("按钮2");
    EXPECT_EQ(test::ReadBytes(path), byTheGame);
    EXPECT_EQ(harness.window().document().money, 777);
    EXPECT_FALSE(harness.window().isWindowModified());
    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();
}

// The file written again with the very bytes it held (a newer time alone) is no change: the
// save writes without a question.
TEST(SaveFlow, TheSameBytesWithANewerTimeAreNoChange) {
    const QString path = test::BuildSaveFile(test::SaveOf("Game_Party.new(gold: 500)"));
    const Bytes before = test::ReadBytes(path);
    test::WindowHarness harness;
    harness.Open(path);
    test::TypeInto(harness.controls().moneyBox, "600");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
    file.close();
    harness.Click("按钮11");

    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();
    EXPECT_EQ(test::ReadBytes(path), test::BuildSave(test::SaveOf("Game_Party.new(gold: 600)")));
    EXPECT_EQ(test::ReadBytes(path + ".bak"), before);
}

// The game writes the save after the editor's first look and before the new file replaces it:
// the last look, right before the rename, finds it; the game's bytes and the edits are kept.
TEST(SaveFlow, AFileChangedAtTheLastMomentIsNotOverwritten) {
    const QString path = test::BuildSaveFile(test::SaveOf("Game_Party.new(gold: 500)"));
    const Bytes before = test::ReadBytes(path);
    const Bytes byTheGame = test::BuildSave(test::SaveOf("Game_Party.new(gold: 777)"));
    WriteSteps steps;
    steps.unchanged = [&](const QString& file, const LoadedFile& loaded) {
        test::WriteBytes(path, byTheGame);
        return FileUnchanged(file, loaded);
    };
    test::WindowHarness harness(steps);
    harness.Open(path);
    test::TypeInto(harness.controls().moneyBox, "600");
    harness.Click("按钮11");

    EXPECT_EQ(harness.ui().messages,
              QStringList{"存档已被其他程序修改，未写入；编辑器中的修改都还在"});
    EXPECT_EQ(test::ReadBytes(path), byTheGame);
    EXPECT_EQ(harness.controls().moneyBox->text(), "600");
    EXPECT_TRUE(harness.window().isWindowModified());
    EXPECT_EQ(test::ReadBytes(path + ".bak"), before);  // made before the last look
    EXPECT_EQ(QDir(test::TempDir()).entryList({"test.sav*"}, QDir::Files),
              (QStringList{"test.sav", "test.sav.bak"}));
}

// A write held back on its thread until the window has been tried by `whileWriting`, which runs
// on the window's thread as soon as the write has begun.
struct HeldWrite {
    std::atomic<bool> writing = false;
    std::atomic<bool> released = false;

    WriteSteps Steps() {
        WriteSteps steps;
        steps.write = [this](QIODevice& device, ByteView bytes) {
            writing = true;
            for (int waited = 0; !released && waited < 20000; waited += 5) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return WriteAllBytes(device, bytes);
        };
        return steps;
    }
    // Saves with a click on `button` and calls `whileWriting` during the held write; returns
    // whether it was called.
    bool SaveTrying(test::WindowHarness& harness, const char* button,
                    const std::function<void()>& whileWriting) {
        writing = released = false;
        bool tried = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!writing || tried) return;
            tried = true;
            whileWriting();
            released = true;
        });
        poll.start();
        harness.Click(button);
        return tried;
    }
};

// While a save is written (slowly here) the window goes on answering: its timers run, it shows
// "正在保存…" after a moment; but no input reaches it: typing, Ctrl+Z, another Ctrl+S, a page
// change, a file dropped on it and closing it are all dropped, and a check of the file on disk
// waits. Afterwards the file holds just the edit, as Ruby writes it, and nothing is lost.
TEST(SaveFlow, TheWindowAnswersDuringASlowSaveButTakesNoInput) {
    const QString path = test::BuildSaveFile(test::SaveOf("Game_Party.new(gold: 500)"));
    const Bytes before = test::ReadBytes(path);
    const QString other =
        test::BuildSaveFile(test::SaveOf("Game_Party.new(gold: 9)"), QStringLiteral("other.sav"));
    HeldWrite held;
    test::WindowHarness harness(held.Steps());
    const test::Controls& c = harness.controls();
    harness.Open(path);
    test::ShowPage(harness, test::kOtherTab);
    test::TypeInto(c.moneyBox, "600");

    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start();
    bool boxShown = false;
    const bool tried = held.SaveTrying(harness, "按钮11", [&] {
        QTest::keyClick(c.moneyBox, Qt::Key_7);
        QTest::keyClick(&harness.window(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&harness.window(), Qt::Key_S, Qt::ControlModifier);
        test::ShowPage(harness, test::kPartyTab);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(other)});
        QDragEnterEvent enter({100, 100}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&harness.window(), &enter);
        EXPECT_FALSE(enter.isAccepted());
        QDropEvent drop({100, 100}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&harness.window(), &drop);
        EXPECT_FALSE(harness.window().close());
        const int ticksBefore = ticks;
        // the box comes after a moment, and the window's timers go on meanwhile
        for (int waited = 0; waited < 5000 && !boxShown; waited += 10) {
            QTest::qWait(10);
            const auto* box = harness.window().findChild<QDialog*>("正在进行");
            boxShown = box != nullptr && box->isVisible() && box->windowTitle() == "正在保存…";
        }
        EXPECT_GT(ticks, ticksBefore);
    });
    ASSERT_TRUE(tried);
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(harness.window().findChild<QDialog*>("正在进行"), nullptr);

    test::ExpectFileReadsAs(path, test::SaveOf("Game_Party.new(gold: 600)"));
    EXPECT_EQ(test::ReadBytes(path + ".bak"), before);
    EXPECT_EQ(harness.window().document().path, path);
    EXPECT_EQ(c.moneyBox->text(), "600");
    EXPECT_EQ(c.tabs->currentIndex(), test::kOtherTab);
    EXPECT_TRUE(harness.window().isVisible());
    EXPECT_FALSE(harness.window().isWindowModified());
    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();

    // The game writes the save during the next one: the page change does not ask about it (the
    // document is being written); the save's own last look finds it and keeps both.
    test::TypeInto(c.moneyBox, "700");
    const Bytes byTheGame = test::BuildSave(test::SaveOf("Game_Party.new(gold: 777)"));
    ASSERT_TRUE(held.SaveTrying(harness, "按钮11", [&] {
        test::WriteBytes(path, byTheGame);
        c.tabs->setCurrentIndex(test::kPartyTab);
        EXPECT_TRUE(harness.ui().changedFileQuestions.isEmpty());
    }));
    EXPECT_EQ(harness.ui().messages,
              QStringList{"存档已被其他程序修改，未写入；编辑器中的修改都还在"});
    EXPECT_EQ(test::ReadBytes(path), byTheGame);
    EXPECT_EQ(c.moneyBox->text(), "700");
    EXPECT_TRUE(harness.window().isWindowModified());
}

// Backups stamped later than the clock are kept, and the status line says the clock disagrees.
TEST(SaveFlow, BackupsAheadOfTheClockAreNamedInTheStatusLine) {
    const QString path = test::BuildSaveFile(test::SaveOf("Game_Party.new(gold: 500)"));
    const Bytes before = test::ReadBytes(path);
    test::WriteBytes(path + ".bak", before);
    const QString ahead = path + ".20990101-000000.bak";
    test::WriteBytes(ahead, before);
    test::WindowHarness harness;
    const test::Controls& c = harness.controls();
    harness.Open(path);
    test::TypeInto(c.moneyBox, "600");
    harness.Click("按钮11");
    test::ExpectFileReadsAs(path, test::SaveOf("Game_Party.new(gold: 600)"));
    EXPECT_TRUE(QFile::exists(ahead));
    EXPECT_TRUE(c.statusLine->text().contains("有备份的时间晚于电脑的时钟，电脑的时钟可能不准"))
        << c.statusLine->text().toStdString();
}

// A read-only save (0444) is refused with a message, though the editor runs as root here and the
// system would let it write; no file changes and none is added.
TEST(SaveFlow, AReadOnlySaveIsRefused) {
    const QString path = test::BuildSaveFile(test::SaveOf("Game_Party.new(gold: 500)"));
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const Bytes before = test::ReadBytes(path);
    test::WindowHarness harness;
    harness.Open(path);
    test::TypeInto(harness.controls().moneyBox, "600");
    harness.Click("按钮11");

    EXPECT_EQ(harness.ui().messages, QStringList{"存档是只读文件，未写入"});
    EXPECT_EQ(test::ReadBytes(path), before);
    EXPECT_EQ(QDir(test::TempDir()).entryList(QDir::Files), QStringList{"test.sav"});
}

#ifndef _WIN32  // QFile::link makes a shortcut on Windows (save_file_windows_test.cpp links)
// A save opened through a symbolic link: the file it leads to holds the edit, its backup beside
// it, the link stays a link, and the path box keeps the path the user chose.
TEST(SaveFlow, ASaveBehindALinkIsWrittenThroughIt) {
    const QString real = test::BuildSaveFile(test::SaveOf("Game_Party.new(gold: 500)"), "real.sav");
    const Bytes before = test::ReadBytes(real);
    const QString links = test::TempDir() + "/links";
    ASSERT_TRUE(QDir().mkpath(links));
    const QString link = links + "/game.sav";
    ASSERT_TRUE(QFile::link(real, link));

    test::WindowHarness harness;
    harness.Open(link);
    test::TypeInto(harness.controls().moneyBox, "600");
    harness.Click("按钮11");

    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();
    test::ExpectFileReadsAs(real, test::SaveOf("Game_Party.new(gold: 600)"));
    EXPECT_EQ(test::ReadBytes(real + ".bak"), before);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    EXPECT_EQ(QDir(links).entryList(QDir::Files | QDir::System), QStringList{"game.sav"});
    EXPECT_EQ(harness.controls().pathBox->text(), QDir::toNativeSeparators(link));
    EXPECT_TRUE(harness.controls().statusLine->text().contains(real + ".bak"))
        << harness.controls().statusLine->text().toStdString();
}
#endif

// A write that fails, of the backup or of the save itself, leaves the save as it was.
TEST(SaveFlow, AFailedWriteIsReportedAndTheFileKept) {
    const struct {
        const char* name;
        int fullWrites;  // writes that complete before they start stopping half-way
    } cases[] = {{"backup", 0}, {"save", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = test::BuildSaveFile(test::SaveOf("Game_Party.new(gold: 500)"),
                                                 QString("%1.sav").arg(c.name));
        const Bytes before = test::ReadBytes(path);
        int writes = 0;
        test::WindowHarness harness([&](QIODevice& device, ByteView bytes) {
            const bool full = writes++ < c.fullWrites;
            const auto size = static_cast<qint64>(full ? bytes.size() : bytes.size() / 2);
            return device.write(reinterpret_cast<const char*>(bytes.data()), size) ==
                   static_cast<qint64>(bytes.size());
        });
        harness.Open(path);
        test::TypeInto(harness.controls().moneyBox, "600");
        harness.Click("按钮11");

        const QStringList& messages = harness.ui().messages;
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.front().startsWith("保存失败：")) << messages.front().toStdString();
        EXPECT_GT(messages.front().size(), QString("保存失败：").size());  // with the reason
        EXPECT_EQ(test::ReadBytes(path), before);
        EXPECT_EQ(writes, c.fullWrites + 1);
        // the backup, when it was made, holds the save; no temporary file is left behind
        const QString name = QString("%1.sav").arg(c.name);
        QStringList expected(name);
        if (c.fullWrites > 0) {
            expected << name + ".bak";
            EXPECT_EQ(test::ReadBytes(path + ".bak"), before);
        }
        // the status line names the backup exactly when one was made
        EXPECT_EQ(
            harness.controls().statusLine->text().contains(QDir::toNativeSeparators(path + ".bak")),
            c.fullWrites > 0);
        const QStringList pattern(name + "*");
        EXPECT_EQ(QDir(test::TempDir()).entryList(pattern, QDir::Files), expected);
    }
}

// The first write of a run over a save keeps the file as it was; the status line says where,
// without a message box. Later writes keep that first backup; another save gets its own.
TEST(SaveFlow, BackupBeforeTheFirstWriteNamedInTheStatusLine) {
    const QString first = test::BuildSaveFile(test::SaveOf("Game_Party.new(gold: 500)"), "a.sav");
    const QString second = test::BuildSaveFile(test::SaveOf("Game_Party.new(gold: 800)"), "b.sav");
    const Bytes firstBefore = test::ReadBytes(first);
    const Bytes secondBefore = test::ReadBytes(second);
    test::WindowHarness harness;
    const test::Controls& c = harness.controls();
    harness.Open(first);
    EXPECT_TRUE(c.statusLine->text().isEmpty());

    test::TypeInto(c.moneyBox, "600");
    harness.Click("按钮11");
    EXPECT_EQ(test::ReadBytes(first + ".bak"), firstBefore);
    EXPECT_TRUE(c.statusLine->text().contains(QDir::toNativeSeparators(first + ".bak")))
        << c.statusLine->text().toStdString();

    test::TypeInto(c.moneyBox, "700");
    harness.Click("按钮11");
    test::ExpectFileReadsAs(first, test::SaveOf("Game_Party.new(gold: 700)"));
    EXPECT_EQ(test::ReadBytes(first + ".bak"), firstBefore);

    harness.Open(second);
    test::TypeInto(c.moneyBox, "900");
    harness.Click("按钮11");
    test::ExpectFileReadsAs(second, test::SaveOf("Game_Party.new(gold: 900)"));
    EXPECT_EQ(test::ReadBytes(second + ".bak"), secondBefore);
    EXPECT_TRUE(c.statusLine->text().contains(QDir::toNativeSeparators(second + ".bak")))
        << c.statusLine->text().toStdString();
    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();
}

TEST(SaveFlow, CommandsBeforeAnySaveIsOpenedDoNothing) {
    test::WindowHarness harness;
    const test::Controls& c = harness.controls();
    const QString howToBegin = c.statusLine->text();
    harness.ClickRowNamed(c.partyPool, "赵云");
    test::ShowPage(harness, test::kOfficeTab);
    harness.ClickRowNamed(c.officePool, "赵云");
    test::TypeInto(c.moneyBox, "500");
    for (const char* button : kCommandButtons) harness.Click(button);

    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();
    EXPECT_EQ(c.partyList->count(), 0);
    EXPECT_EQ(c.officeList->count(), 0);
    EXPECT_TRUE(c.partyCount->text().isEmpty());
    EXPECT_TRUE(c.pathBox->text().isEmpty());
    EXPECT_EQ(c.statusLine->text(), howToBegin);
    EXPECT_TRUE(QDir(test::TempDir()).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace tessaric
