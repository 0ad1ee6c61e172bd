// One open save, one set of edits, one save: every page's edit changes the one document at once,
// every page shows it, one history takes the edits back in order, and one save writes them all.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUndoStack>

#include "document_holder.h"
#include "support/generals_saves.h"
#include "support/window_harness.h"

namespace tessaric {
namespace {

// The save as Ruby writes it: the party, then the generals; `hp` is a value no page but the tree
// shows.
std::string Save(const std::string& actors = "[2, 3]", int gold = 500, int wu = 50, int hp = 100,
                 const std::string& cantJoin = "[5, 6]") {
    return "require '" FIXTURES_DIR "/generals_samples.rb'; [Game_Party.new(actors: " + actors +
           ", actors2: [2, 3, 4], gold: " + std::to_string(gold) + ", cant_join: " + cantJoin +
           "), " +
           test::ActorsDump({test::Actor("关羽", {1, 2, wu, 60, 70, 80, 90, 99}, 1,
                                         "hp: " + std::to_string(hp))}) +
           "]";
}

const QStringList kHpPath = {"Game_Actors", "@data", "[1]", "@hp"};

class DocumentEditsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = test::BuildSaveFile(Save());
        original_ = test::ReadBytes(path_);
        harness_.Open(path_);
    }
    const SaveDocument& document() { return harness_.window().document(); }
    DocumentHolder& holder() { return harness_.window().holder(); }
    const test::Controls& c() { return harness_.controls(); }
    void Press(QKeyCombination key) {
        QWidget* focus = harness_.window().focusWidget();
        QTest::keyClick(focus != nullptr ? focus : &harness_.window(), key.key(),
                        key.keyboardModifiers());
    }

    // 张飞 for 刘备 on 队伍, 77 for 武 on 六围, 4321 money on 其他, 315 hp on 存档结构.
    void EditFourPages() {
        harness_.ClickRow(c().partyList, 0);
        harness_.ClickRowNamed(c().partyPool, "张飞");
        harness_.Click("按钮9");
        test::ShowPage(harness_, test::kAttributesTab);
        test::TypeInto(c().valueBoxes[0], "77");
        test::ShowPage(harness_, test::kOtherTab);
        test::TypeInto(c().moneyBox, "4321");
        test::ShowPage(harness_, test::kStructureTab);
        test::TypeIntoTreeCell(harness_, kHpPath, "315");
    }

    QString path_;
    Bytes original_;
    test::WindowHarness harness_;
};

// Edits on four pages are one document: the bytes are Ruby's own dump of the same changes, the
// file is untouched until the one save writes them all.
TEST_F(DocumentEditsTest, EditsOnFourPagesAreOneSaveAsRubyDumpsIt) {
    EditFourPages();
    EXPECT_TRUE(harness_.ui().messages.isEmpty()) << harness_.ui().messages.join('|').toStdString();
    const Bytes expected = test::BuildSave(Save("[4, 3]", 4321, 77, 315));
    EXPECT_EQ(document().bytes, expected);
    EXPECT_EQ(test::ReadBytes(path_), original_);
    EXPECT_EQ(holder().EditCount(), 4);
    EXPECT_TRUE(harness_.window().isWindowModified());
    EXPECT_EQ(harness_.window().windowTitle(), "test.sav[*] — Tessaric-存档修改器2.0");

    // any page's save button (and Ctrl+S) writes every edit
    test::ShowPage(harness_, test::kAttributesTab);
    harness_.Click("按钮13");
    EXPECT_EQ(test::ReadBytes(path_), expected);
    EXPECT_TRUE(harness_.ui().messages.isEmpty()) << harness_.ui().messages.join('|').toStdString();
    EXPECT_TRUE(c().statusLine->text().contains(
        QRegularExpression("^已保存 \\d\\d:\\d\\d:\\d\\d（4 处修改）；已备份原存档：")))
        << c().statusLine->text().toStdString();
    EXPECT_EQ(test::ReadBytes(path_ + ".bak"), original_);
    EXPECT_FALSE(holder().IsModified());
    EXPECT_FALSE(harness_.window().isWindowModified());
    // the page keeps its place, and undo past the save is not offered
    EXPECT_EQ(c().tabs->currentIndex(), test::kAttributesTab);
    EXPECT_EQ(c().valueBoxes[0]->text(), "77");
    EXPECT_FALSE(holder().undoStack()->canUndo());
    EXPECT_FALSE(harness_.Find<QPushButton>("按钮13")->isEnabled());
}

// Undo takes the edits back last first, each on its own page with its row chosen; undone
// all, the document is the file again and there is nothing to save; redo makes them again.
TEST_F(DocumentEditsTest, UndoInReverseOrderShowsEachEditAndEndsAtTheFile) {
    EditFourPages();
    const struct {
        int tab;
        std::string save;
    } steps[] = {
        {test::kStructureTab, Save("[4, 3]", 4321, 77)},
        {test::kOtherTab, Save("[4, 3]", 500, 77)},
        {test::kAttributesTab, Save("[4, 3]")},
        {test::kPartyTab, Save()},
    };
    test::ShowPage(harness_, test::kOfficeTab);
    for (const auto& step : steps) {
        Press(Qt::CTRL | Qt::Key_Z);
        EXPECT_EQ(c().tabs->currentIndex(), step.tab);
        EXPECT_EQ(document().bytes, test::BuildSave(step.save)) << step.tab;
    }
    EXPECT_EQ(c().partyList->currentRow(), 0);
    EXPECT_EQ(test::ItemsOf(c().partyList).front(), "刘备:7");
    EXPECT_EQ(document().bytes, original_);
    EXPECT_FALSE(holder().IsModified());
    EXPECT_FALSE(harness_.Find<QPushButton>("按钮2")->isEnabled());
    QTest::keyClick(&harness_.window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(test::ReadBytes(path_), original_);
    EXPECT_FALSE(QFile::exists(path_ + ".bak"));

    for (int n = 0; n < 4; ++n) Press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    EXPECT_EQ(c().tabs->currentIndex(), test::kStructureTab);
    EXPECT_EQ(document().bytes, test::BuildSave(Save("[4, 3]", 4321, 77, 315)));
    EXPECT_EQ(test::TreeRow(harness_, kHpPath),
              test::StructureTree(harness_)->currentIndex().siblingAtColumn(0));
}

// Every page shows the document as edited, whichever page made the edit; the later of two edits
// to one value stands on both pages.
TEST_F(DocumentEditsTest, EveryPageShowsEveryEdit) {
    harness_.ClickRow(c().partyList, 0);
    harness_.ClickRowNamed(c().partyPool, "张飞");
    harness_.Click("按钮9");
    test::ShowPage(harness_, test::kStructureTab);
    const QStringList firstMember = {"Game_Party", "@actors", "[0]"};
    EXPECT_TRUE(
        test::TreeRow(harness_, firstMember).siblingAtColumn(1).data().toString().startsWith("4"));

    test::ShowPage(harness_, test::kOtherTab);
    test::TypeInto(c().moneyBox, "777");
    test::ShowPage(harness_, test::kStructureTab);
    test::TypeIntoTreeCell(harness_, {"Game_Party", "@gold"}, "888");
    EXPECT_EQ(c().moneyBox->text(), "888");
    EXPECT_EQ(document().money, 888);
    EXPECT_EQ(document().bytes, test::BuildSave(Save("[4, 3]", 888)));
}

// The game saves while edits are pending: a page change or the window becoming active again
// reads nothing and keeps every edit, and asks once about that version of the file (取消 keeps
// the edits and is not asked again); 覆盖 given when the window comes back writes the edits over
// the game's file, which is backed up first.
TEST_F(DocumentEditsTest, AFileChangedUnderEditsIsToldOnAPageChangeAndOnActivation) {
    test::ShowPage(harness_, test::kOtherTab);
    test::TypeInto(c().moneyBox, "777");
    const Bytes byTheGame = test::BuildSave(Save("[2, 3]", 1));
    test::WriteBytes(path_, byTheGame);
    for (const int tab : {test::kPartyTab, test::kStructureTab, test::kOtherTab}) {
        test::ShowPage(harness_, tab);
    }
    EXPECT_EQ(c().moneyBox->text(), "777");
    EXPECT_EQ(document().money, 777);
    EXPECT_EQ(harness_.ui().editsQuestions.size(), 0U);
    EXPECT_EQ(harness_.ui().changedFileQuestions.size(), 1);
    EXPECT_TRUE(holder().IsModified());

    // the game saves again while the player is in it; the editor's window comes back
    QWidget game;
    game.show();
    game.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&game));
    test::WriteBytes(path_, test::BuildSave(Save("[2, 3]", 2)));
    const Bytes secondByTheGame = test::ReadBytes(path_);
    harness_.ui().changedFileAnswers = {ChangedFileAnswer::kOverwrite};
    harness_.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&harness_.window()));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !holder().IsModified(); }));
    EXPECT_EQ(harness_.ui().changedFileQuestions.size(), 2);
    EXPECT_EQ(test::ReadBytes(path_), test::BuildSave(Save("[2, 3]", 777)));
    EXPECT_EQ(test::ReadBytes(path_ + ".bak"), secondByTheGame);
    EXPECT_TRUE(harness_.ui().messages.isEmpty()) << harness_.ui().messages.join('|').toStdString();
}

// Unlock is an edit like the others: it keeps the money typed before it, says what it did, is
// saved with it, and undone it puts the arrays back.
TEST_F(DocumentEditsTest, UnlockIsAnEditThatKeepsTheTypedMoney) {
    test::ShowPage(harness_, test::kOtherTab);
    test::TypeInto(c().moneyBox, "777");
    harness_.Click("按钮5");
    EXPECT_EQ(harness_.ui().messages, QStringList{"已解锁 2 名武将"});
    EXPECT_EQ(c().moneyBox->text(), "777");
    EXPECT_EQ(document().bytes, test::BuildSave(Save("[2, 3]", 777, 50, 100, "[1, 1]")));

    harness_.Click("按钮5");
    EXPECT_EQ(harness_.ui().messages.last(), "没有需要解锁的武将");
    EXPECT_EQ(holder().EditCount(), 2);

    Press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(document().bytes, test::BuildSave(Save("[2, 3]", 777)));
    Press(Qt::CTRL | Qt::Key_Y);
    harness_.Click("按钮11");
    EXPECT_EQ(test::ReadBytes(path_), test::BuildSave(Save("[2, 3]", 777, 50, 100, "[1, 1]")));
}

// Opening another save with edits pending asks, naming the file and the edits: 取消 keeps all,
// 保存 writes them first, 不保存 drops them; the file on disk is what the answer says.
TEST_F(DocumentEditsTest, OpeningAnotherSaveOffersToSaveTheEdits) {
    const QString other = test::BuildSaveFile(Save("[4]"), "other.sav");
    test::ShowPage(harness_, test::kOtherTab);
    test::TypeInto(c().moneyBox, "777");

    harness_.Open(other);  // nothing queued: 取消
    ASSERT_EQ(harness_.ui().editsQuestions.size(), 1U);
    EXPECT_EQ(
        harness_.ui().editsQuestions[0],
        QStringLiteral("“%1”有 1 处修改尚未保存，要先保存吗？").arg(QFileInfo(path_).fileName()));
    EXPECT_EQ(document().path, path_);
    EXPECT_EQ(c().moneyBox->text(), "777");
    EXPECT_EQ(test::ReadBytes(path_), original_);

    harness_.ui().editsAnswers = {EditsAnswer::kSave};
    harness_.Open(other);
    EXPECT_EQ(test::ReadBytes(path_), test::BuildSave(Save("[2, 3]", 777)));
    EXPECT_EQ(document().path, other);

    test::TypeInto(c().moneyBox, "888");
    harness_.ui().editsAnswers = {EditsAnswer::kDiscard};
    harness_.Open(path_);
    EXPECT_EQ(document().path, path_);
    EXPECT_EQ(document().money, 777);
    EXPECT_EQ(test::ReadBytes(other), test::BuildSave(Save("[4]")));
}

// A screen reader names every box by its label and every save button by what it saves.
TEST_F(DocumentEditsTest, ControlsHaveAccessibleNames) {
    const std::pair<const char*, const char*> names[] = {
        {"编辑框12", "攻"},      {"编辑框13", "LV"},           {"编辑框3", "钱"},
        {"编辑框1", "存档路径"}, {"编辑框5", "队伍 武将总数"}, {"编辑框2", "编成所 武将总数"},
        {"列表框9", "队伍武将"}, {"列表框2", "编成所 武将池"}, {"按钮2", "保存队伍"},
        {"按钮8", "保存编成所"}, {"按钮13", "保存六围"},       {"按钮11", "保存金钱"},
    };
    for (const auto& [object, name] : names) {
        auto* control = harness_.Find<QWidget>(object);
        ASSERT_NE(control, nullptr) << object;
        EXPECT_EQ(control->accessibleName(), QString::fromUtf8(name)) << object;
    }
    EXPECT_EQ(harness_.Find<QLabel>("标签19")->buddy(), harness_.Find<QWidget>("编辑框12"));
}

}  // namespace
}  // namespace tessaric
