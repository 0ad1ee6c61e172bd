// Every kind of edit on every page is one step of the document's one history that Ctrl+Z takes
// back and Ctrl+Shift+Z or Ctrl+Y makes again; the page shows the values as they were, the
// unsaved state follows, and a save or an open starts the history anew. The holder of the
// document tells the window.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>
#include <QWindow>
#include <functional>

#include "document_holder.h"
#include "page.h"
#include "save_tree_model.h"
#include "support/edit_saves.h"
#include "support/generals_saves.h"
#include "support/window_harness.h"
#include "weapons_page.h"

namespace tessaric {
namespace {

using test::kStructureTab;

const std::string kSave =
    "require '" FIXTURES_DIR
    "/generals_samples.rb'; "
    "[Game_Party.new(actors: [1, 2], actors2: [1, 2, 3], gold: 500, weapons: {14 => 1}, "
    "items: {1 => 5}), " +
    test::ActorsDump({test::Actor("关羽", {1, 2, 50, 60, 70, 80, 90, 99})}) + "]";

class UndoTest : public ::testing::Test {
  public:
    void Open(int tab) {
        path_ = test::BuildSaveFile(kSave);
        harness_.Open(path_);
        test::ShowPage(harness_, tab);
        ASSERT_EQ(c().tabs->currentIndex(), tab);
    }

    // A key as the user presses it: to the control that has the focus.
    void Press(QKeyCombination key) {
        QWidget* focus = window().focusWidget();
        QTest::keyClick(focus != nullptr ? focus : &window(), key.key(), key.keyboardModifiers());
    }
    void Undo() { Press(Qt::CTRL | Qt::Key_Z); }

    const test::Controls& c() { return harness_.controls(); }
    MainWindow& window() { return harness_.window(); }
    Page* CurrentPage() { return qobject_cast<Page*>(c().tabs->currentWidget()); }

    // The row of the structure page reached by names from the top.
    QModelIndex StructureRow(const QStringList& names) {
        return test::TreeRow(harness_, names).siblingAtColumn(SaveTreeModel::kValue);
    }

    test::WindowHarness harness_;
    QString path_;
};

struct EditCase {
    const char* name;
    int tab;
    EditPage page;
    std::function<void(UndoTest&)> edit;
    // What the page shows of the values the edit changes.
    std::function<QString(UndoTest&)> shown;
};

QString ShownBoxes(const test::Controls& c) {
    QStringList texts;
    for (const SpinEdit* box : c.valueBoxes) texts << box->text();
    return texts.join(' ');
}

// The rows of the page 道具 and the kind they are of.
QString ShownItems(UndoTest& t) {
    const auto* list = t.harness_.Find<QTableWidget>("道具列表");
    QStringList rows{t.harness_.Find<QComboBox>("道具种类")->currentText()};
    for (int row = 0; row < list->rowCount(); ++row) {
        rows << list->item(row, 0)->text() + "=" + list->item(row, 1)->text();
    }
    return rows.join(',');
}

QString ShownWeapons(const test::Controls& c) {
    QStringList rows;
    for (int i = 0; i < c.weaponList->topLevelItemCount(); ++i) {
        rows << c.weaponList->topLevelItem(i)->text(0) + " " +
                    c.weaponList->topLevelItem(i)->text(1);
    }
    return rows.join(',') + " / " + c.weaponKinds->text();
}

const EditCase kEdits[] = {
    {"party member replaced", test::kPartyTab, EditPage::kParty,
     [](UndoTest& t) {
         t.harness_.ClickRow(t.c().partyList, 0);
         t.harness_.ClickRowNamed(t.c().partyPool, "张飞");
         t.harness_.Click("按钮9");
     },
     [](UndoTest& t) {
         return test::ItemsOf(t.c().partyList).join(',') + " / " + t.c().partyCount->text();
     }},
    {"office member added", test::kOfficeTab, EditPage::kOffice,
     [](UndoTest& t) {
         t.harness_.ClickRowNamed(t.c().officePool, "赵云");
         t.harness_.Click("按钮4");
     },
     [](UndoTest& t) {
         return test::ItemsOf(t.c().officeList).join(',') + " / " + t.c().officeCount->text();
     }},
    {"attribute typed", test::kAttributesTab, EditPage::kAttributes,
     [](UndoTest& t) { test::TypeInto(t.c().valueBoxes[0], "77"); },
     [](UndoTest& t) { return ShownBoxes(t.c()); }},
    {"attribute stepped twice, one step", test::kAttributesTab, EditPage::kAttributes,
     [](UndoTest& t) {
         t.c().valueBoxes[2]->setFocus();
         t.Press(Qt::Key_Up);
         t.Press(Qt::Key_Up);
     },
     [](UndoTest& t) { return ShownBoxes(t.c()); }},
    {"party member moved down", test::kPartyTab, EditPage::kParty,
     [](UndoTest& t) {
         t.harness_.ClickRow(t.c().partyList, 0);
         QTest::keyClick(t.c().partyList, Qt::Key_Down, Qt::AltModifier);
     },
     [](UndoTest& t) { return test::ItemsOf(t.c().partyList).join(','); }},
    {"party member taken out", test::kPartyTab, EditPage::kParty,
     [](UndoTest& t) {
         t.harness_.ClickRow(t.c().partyList, 1);
         QTest::keyClick(t.c().partyList, Qt::Key_Delete);
     },
     [](UndoTest& t) {
         return test::ItemsOf(t.c().partyList).join(',') + " / " + t.c().partyCount->text();
     }},
    {"every general at the maximum", test::kAttributesTab, EditPage::kAttributes,
     [](UndoTest& t) { t.harness_.Click("全部武将全部最大"); },
     [](UndoTest& t) { return ShownBoxes(t.c()); }},
    {"money at its maximum", test::kOtherTab, EditPage::kOther,
     [](UndoTest& t) { t.harness_.Click("金钱最大"); },
     [](UndoTest& t) { return t.c().moneyBox->text(); }},
    {"item counts at the maximum on 道具", test::kItemsTab, EditPage::kItems,
     [](UndoTest& t) { t.harness_.Click("道具全部最大"); },
     [](UndoTest& t) { return ShownItems(t); }},
    {"money typed", test::kOtherTab, EditPage::kOther,
     [](UndoTest& t) { test::TypeInto(t.c().moneyBox, "4321"); },
     [](UndoTest& t) { return t.c().moneyBox->text(); }},
    {"weapon added", test::kWeaponsTab, EditPage::kWeapons,
     [](UndoTest& t) {
         t.harness_.ClickRowNamed(t.c().weaponPool, "短剑·真");
         t.window().weaponsPage().AddWeapon();
     },
     [](UndoTest& t) { return ShownWeapons(t.c()); }},
    {"structure value changed", kStructureTab, EditPage::kStructure,
     [](UndoTest& t) {
         const QModelIndex gold = t.StructureRow({"Game_Party", "@gold"});
         ASSERT_TRUE(gold.isValid());
         ASSERT_TRUE(const_cast<QAbstractItemModel*>(gold.model())
                         ->setData(gold, QStringLiteral("654321"), Qt::EditRole));
         // made once the view could close its editor
         QCoreApplication::processEvents();
     },
     [](UndoTest& t) {
         return t.StructureRow({"Game_Party", "@gold"}).data().toString();
     }},
};

TEST_F(UndoTest, EveryKindOfEditIsOneStepBackAndForth) {
    for (const EditCase& k : kEdits) {
        SCOPED_TRACE(k.name);
        Open(k.tab);
        Page* page = CurrentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->editPage(), k.page);
        DocumentHolder& holder = window().holder();
        const QString before = k.shown(*this);
        k.edit(*this);
        const QString after = k.shown(*this);
        ASSERT_NE(before, after);
        EXPECT_TRUE(holder.IsModified());
        EXPECT_NE(window().document().bytes, test::ReadBytes(path_));
        EXPECT_TRUE(window().isWindowModified());

        Undo();
        EXPECT_EQ(k.shown(*this), before);
        EXPECT_FALSE(holder.IsModified());
        EXPECT_FALSE(window().isWindowModified());
        Press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        EXPECT_EQ(k.shown(*this), after);
        EXPECT_TRUE(holder.IsModified());
        Undo();
        Press(Qt::CTRL | Qt::Key_Y);
        EXPECT_EQ(k.shown(*this), after);

        // all undone, the document is the file again
        Undo();
        EXPECT_EQ(k.shown(*this), before);
        EXPECT_EQ(window().document().bytes, test::ReadBytes(path_));
        EXPECT_EQ(harness_.ui().editsQuestions.size(), 0U);
        EXPECT_TRUE(harness_.ui().messages.isEmpty())
            << harness_.ui().messages.join('\n').toStdString();
    }
}

// A save writes what the redone edit made, and the steps start anew: Ctrl+Z then changes
// nothing.
TEST_F(UndoTest, ASaveStartsTheStepsAnew) {
    Open(test::kOtherTab);
    test::TypeInto(c().moneyBox, "4321");
    Undo();
    Press(Qt::CTRL | Qt::Key_Y);
    QTest::keyClick(&window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window().document().money, 4321);
    EXPECT_FALSE(window().holder().undoStack()->canUndo());
    Undo();
    EXPECT_EQ(c().moneyBox->text(), "4321");
    EXPECT_FALSE(window().isWindowModified());

    // opening the save again, the edits dropped, does the same
    test::TypeInto(c().moneyBox, "5");
    harness_.ui().editsAnswers = {EditsAnswer::kDiscard};
    harness_.Open(path_);
    EXPECT_FALSE(window().holder().undoStack()->canUndo());
    EXPECT_EQ(window().document().money, 4321);
}

// Keys typed into one box are one step; an edit of another general's value is another.
TEST_F(UndoTest, StepsFollowTheBoxAndTheGeneral) {
    const std::string save =
        "require '" FIXTURES_DIR "/generals_samples.rb'; [Game_Party.new, " +
        test::ActorsDump({test::Actor("刘备", {1, 2, 11, 12, 13, 14, 15, 16}),
                          test::Actor("关羽", {1, 2, 21, 22, 23, 24, 25, 26})}) +
        "]";
    path_ = test::BuildSaveFile(save);
    harness_.Open(path_);
    test::ShowPage(harness_, test::kAttributesTab);
    test::TypeInto(c().valueBoxes[0], "40");
    test::TypeInto(c().valueBoxes[1], "41");
    harness_.ClickRow(c().generalList, 1);
    test::TypeInto(c().valueBoxes[0], "50");
    EXPECT_EQ(window().holder().undoStack()->count(), 3);

    // each undo shows the general whose value it puts back
    Undo();
    EXPECT_EQ(c().valueBoxes[0]->text(), "21");
    Undo();
    EXPECT_EQ(c().generalList->currentRow(), 0);
    EXPECT_EQ(ShownBoxes(c()), "40 12 13 14 15 16 1");
    EXPECT_TRUE(window().isWindowModified());
    Undo();
    EXPECT_EQ(ShownBoxes(c()), "11 12 13 14 15 16 1");
    EXPECT_FALSE(window().isWindowModified());
}

// Loads, the unsaved state and saves reach whoever listens through the holder, and the title
// names the file.
TEST_F(UndoTest, TheDocumentTellsLoadsEditsAndSaves) {
    DocumentHolder& holder = window().holder();
    QSignalSpy loaded(&holder, &DocumentHolder::Loaded);
    QSignalSpy modified(&holder, &DocumentHolder::ModifiedChanged);
    QSignalSpy saved(&holder, &DocumentHolder::SavedTo);
    EXPECT_EQ(window().windowHandle()->title(), "Tessaric-存档修改器2.0");
    Open(test::kOtherTab);
    EXPECT_EQ(loaded.count(), 1);  // the open; a page change reads nothing

    test::TypeInto(c().moneyBox, "4321");
    test::TypeInto(c().moneyBox, "4322");
    ASSERT_EQ(modified.count(), 1);
    EXPECT_TRUE(modified.at(0).at(0).toBool());
    EXPECT_TRUE(window().isWindowModified());
    EXPECT_EQ(window().windowHandle()->title(), "test.sav* — Tessaric-存档修改器2.0");

    QTest::keyClick(&window(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toString(), path_);
    EXPECT_EQ(saved.at(0).at(1).toInt(), 1);  // keys typed into one box are one edit
    ASSERT_EQ(modified.count(), 2);
    EXPECT_FALSE(modified.at(1).at(0).toBool());
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(window().windowHandle()->title(), "test.sav — Tessaric-存档修改器2.0");

    // with nothing to save, nothing is saved
    QTest::keyClick(&window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved.count(), 1);
}

// Ctrl+S and every page's save button write every edit of the document, whichever page is
// shown and whichever page made it.
TEST_F(UndoTest, CtrlSAndEverySaveButtonSaveEveryEdit) {
    Open(test::kPartyTab);
    const struct {
        int tab;
        const char* button;  // none: Ctrl+S
    } saves[] = {
        {test::kPartyTab, "按钮2"},       {test::kOfficeTab, "按钮8"},
        {test::kAttributesTab, "按钮13"}, {test::kWeaponsTab, nullptr},
        {test::kOtherTab, "按钮11"},      {5, nullptr},
        {kStructureTab, "按钮14"},        {test::kHistoryTab, nullptr},
    };
    int money = 100;
    for (const auto& save : saves) {
        SCOPED_TRACE(save.tab);
        test::ShowPage(harness_, test::kOtherTab);
        test::TypeInto(c().moneyBox, QString::number(++money));
        test::ShowPage(harness_, save.tab);
        if (save.button != nullptr) {
            harness_.Click(save.button);
        } else {
            QTest::keyClick(&window(), Qt::Key_S, Qt::ControlModifier);
        }
        EXPECT_EQ(*window().document().fileBytes, test::ReadBytes(path_));
        EXPECT_FALSE(window().holder().IsModified());
    }
    EXPECT_EQ(window().document().money, money);
    EXPECT_TRUE(harness_.ui().messages.isEmpty());
}

}  // namespace
}  // namespace tessaric
