// The page 存档结构 in the real window: the save as a tree, read as Ruby reads it, searched, its
// integers, floats, strings and booleans changed by keys in the tree, elements and entries added
// and removed from the row's menu or by the keys Insert and Delete, and saved.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "document_holder.h"
#include "save_tree_model.h"
#include "support/edit_saves.h"
#include "support/window_harness.h"

namespace tessaric {
namespace {

using test::CommitText;
using test::kStructureTab;

// Four dumps: the generals' records, the party with a hash of integer and string keys and a
// boolean, and an array whose second element is a link to its first.
std::string Save(int param = 40, const std::string& name = "关羽", bool flag = true) {
    return "[Game_System.new, Game_Actors.new([Game_Actor.new(\"刘备\", [1, 2, 30, 40, 50, 60, "
           "70, 80]), Game_Actor.new(\"" +
           name + "\", [1, 2, 31, " + std::to_string(param) +
           ", 51, 61, 71, 81], hp: 50)]), Game_Party.new(gold: 1000, items: {1 => " +
           (flag ? "true" : "false") +
           "}, weapons: {14 => 1, \"剑\" => 3, 9 => 2}), [s = \"shared\", s]]";
}

const QStringList kParamPath = {"Game_Actors", "@data", "[1]", "@params", "[3]"};
const QStringList kNamePath = {"Game_Actors", "@data", "[1]", "@name"};
const QStringList kFlagPath = {"Game_Party", "@items", "1"};

class StructurePage : public ::testing::Test {
  protected:
    void Open(const QString& path) {
        harness.Open(path);
        test::ShowPage(harness, kStructureTab);
        ASSERT_EQ(harness.controls().tabs->currentIndex(), kStructureTab);
    }

    // The row reached by names from the top, every child read.
    QModelIndex Row(const QStringList& names) { return test::TreeRow(harness, names); }
    QString Value(const QStringList& names) {
        const QModelIndex row = Row(names);
        return row.isValid() ? row.siblingAtColumn(SaveTreeModel::kValue).data().toString()
                             : QStringLiteral("<no row>");
    }

    // A click on the row's value, F2, the text typed over the old one, Enter; a cell that opens
    // no editor must be one that cannot be edited.
    void TypeIntoCell(const QStringList& names, const QString& text) {
        const QModelIndex cell = Row(names).siblingAtColumn(SaveTreeModel::kValue);
        ASSERT_TRUE(cell.isValid()) << names.join('/').toStdString();
        if (!(cell.flags() & Qt::ItemIsEditable)) return;
        test::TypeIntoTreeCell(harness, names, text);
    }
    bool EditorOpen() { return tree()->viewport()->findChild<QLineEdit*>() != nullptr; }

    // Opens the row's context menu by a right click's event and chooses the action.
    void ChooseFromMenu(const QModelIndex& row, const QString& action) {
        ASSERT_TRUE(row.isValid());
        EXPECT_TRUE(ChooseFromMenuAt(row, action)) << action.toStdString();
    }

    QLineEdit* searchBox() { return harness.Find<QLineEdit>("编辑框14"); }
    // The view shows a busy cursor while a search runs.
    bool SearchRunning() { return tree()->viewport()->cursor().shape() == Qt::BusyCursor; }
    // Types the text into the search box and presses Enter; returns once the search has ended.
    void SearchFor(const QString& text) {
        CommitText(searchBox(), text);
        QTest::keyClick(searchBox(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !SearchRunning(); }, 20000));
    }
    // The paths of the rows a search shows that have no rows below them: its hits.
    QStringList ShownLeaves(const QModelIndex& parent = {}) {
        QStringList leaves;
        for (int row = 0; row < model().rowCount(parent); ++row) {
            const QModelIndex child = model().index(row, 0, parent);
            if (model().rowCount(child) == 0) {
                leaves << model().PathOf(child);
            } else {
                leaves << ShownLeaves(child);
            }
        }
        return leaves;
    }

    // Selects the row by a click on its name.
    void Select(const QStringList& names) {
        const QModelIndex row = Row(names);
        ASSERT_TRUE(row.isValid()) << names.join('/').toStdString();
        for (QModelIndex up = row.parent(); up.isValid(); up = up.parent()) tree()->expand(up);
        tree()->scrollTo(row);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(row).center());
    }

    // The row's menu, opened as a right click opens it, and an entry of it chosen
    // ("添加条目/字符串"). False when the menu lacks the entry.
    bool ChooseFromMenu(const QStringList& names, const QString& entry) {
        return ChooseFromMenuAt(Row(names), entry);
    }
    bool ChooseFromMenuAt(const QModelIndex& row, const QString& entry) {
        if (!row.isValid()) return false;
        for (QModelIndex up = row.parent(); up.isValid(); up = up.parent()) tree()->expand(up);
        tree()->scrollTo(row);
        const QPoint at = tree()->visualRect(row).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, tree()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree()->viewport(), &click);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return false;
        QAction* chosen = nullptr;
        QMenu* level = menu;
        for (const QString& part : entry.split('/')) {
            chosen = nullptr;
            for (QAction* action : level->actions()) {
                if (action->text() == part) chosen = action;
            }
            if (chosen == nullptr) break;
            if (chosen->menu() != nullptr) level = chosen->menu();
        }
        menu->close();
        if (chosen == nullptr) return false;
        chosen->trigger();
        return true;
    }

    // Types into the editor the page opened for a new row, and commits it with Enter.
    void TypeIntoOpenEditor(const QString& text) {
        auto* editor = tree()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << "no editor opened";
        CommitText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        test::FinishTreeEdit();
        // the menu that opened the editor handed the activation away as it closed (the offscreen
        // platform gives it to no window): back to the window, as a window system gives it
        harness.window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&harness.window()));
    }

    QString Current() {
        return tree()->currentIndex().siblingAtColumn(SaveTreeModel::kValue).data().toString();
    }

    QTreeView* tree() { return harness.Find<QTreeView>("树形框1"); }
    SaveTreeModel& model() { return *static_cast<SaveTreeModel*>(tree()->model()); }
    bool Modified() { return harness.window().holder().IsModified(); }

    test::WindowHarness harness;
};

TEST_F(StructurePage, ShowsEveryDumpAndValueAsRubyReadsIt) {
    Open(test::BuildSaveFile(Save()));
    QStringList tops;
    for (int row = 0; row < model().rowCount(); ++row) {
        tops << model().index(row, SaveTreeModel::kName).data().toString();
    }
    EXPECT_EQ(tops, (QStringList{"Game_System", "Game_Actors", "Game_Party", "Array"}));

    const struct {
        QStringList path;
        const char* value;
        const char* type;
    } cases[] = {
        {{"Game_System", "@note"}, "system", "字符串"},
        {{"Game_Party", "@gold"}, "1000", "整数"},
        {kNamePath, "关羽", "字符串"},
        {kParamPath, "40", "整数"},
        // names the player knows beside ids: an actor's, a weapon's, party and office members'
        {{"Game_Actors", "@data", "[1]"}, "Game_Actor 关羽", "对象"},
        {{"Game_Party", "@weapons", "剑"}, "3", "整数"},
        {{"Game_Party", "@weapons", "14 短剑·真"}, "1", "整数"},
        {{"Game_Party", "@weapons", "9"}, "2", "整数"},  // no weapon has the id 9
        {{"Game_Party", "@actors", "[1]"}, "2 刘备", "整数"},
        {{"Game_Party", "@actors2", "[2]"}, "3 关羽", "整数"},
        {{"Game_Party", "@actors", "[0]"}, "1", "整数"},  // no general has the id 1
        {{"Game_Party", "@items", "1"}, "真", "真假值"},
        {{"Game_Party", "@initialize_battle_members"}, "空", "空值"},
        {{"Game_Party", "@weapons"}, "{3}", "哈希"},
        {{"Array"}, "[2]", "数组"},
        {{"Array", "[0]"}, "shared", "字符串"},
        {{"Array", "[1]"}, "→ Array › [0]", "链接"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.join('/').toStdString());
        EXPECT_EQ(Value(c.path), QString::fromUtf8(c.value));
        EXPECT_EQ(Row(c.path).siblingAtColumn(SaveTreeModel::kType).data().toString(),
                  QString::fromUtf8(c.type));
    }

    // the second element links to the first (its path shown above): a click on it goes there
    const QModelIndex linkRow = Row({"Array", "[1]"});
    tree()->expand(linkRow.parent());
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {},
                      tree()->visualRect(linkRow.siblingAtColumn(SaveTreeModel::kValue)).center());
    EXPECT_EQ(tree()->currentIndex().siblingAtColumn(0), Row({"Array", "[0]"}));
}

// Each value is typed into its cell and saved; Ruby reads back exactly that change.
TEST_F(StructurePage, SavesAnIntegerAStringAndABoolean) {
    const struct {
        QStringList path;
        const char* typed;
        std::string expected;
        int growth;
    } cases[] = {
        {kParamPath, "100000", Save(100000), 3},  // one byte 2d becomes 03 a0 86 01
        {kNamePath, "关云长", Save(40, "关云长"), 3},
        {kFlagPath, "假", Save(40, "关羽", false), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString path = test::BuildSaveFile(Save(), QString::fromUtf8(c.typed) + ".sav");
        const Bytes before = test::ReadBytes(path);
        Open(path);
        TypeIntoCell(c.path, QString::fromUtf8(c.typed));
        EXPECT_TRUE(Modified());
        EXPECT_EQ(Value(c.path), QString::fromUtf8(c.typed));
        harness.Click("按钮14");

        EXPECT_TRUE(harness.ui().messages.isEmpty())
            << harness.ui().messages.join('|').toStdString();
        test::ExpectFileReadsAs(path, c.expected);
        EXPECT_EQ(test::ReadBytes(path).size(), before.size() + c.growth);
        // the page shows the written file
        EXPECT_FALSE(Modified());
        EXPECT_EQ(Value(c.path), QString::fromUtf8(c.typed));
    }
}

// From the long form back to one byte, saved by Ctrl+S: the very bytes Ruby wrote for it.
TEST_F(StructurePage, CtrlSSavesAnIntegerBackToItsShortForm) {
    const QString path = test::BuildSaveFile(Save(100000));
    Open(path);
    TypeIntoCell(kParamPath, "40");
    QTest::keyClick(&harness.window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();
    EXPECT_EQ(test::ReadBytes(path), test::BuildSave(Save(40)));
}

TEST_F(StructurePage, RefusesValuesItCannotWrite) {
    Open(test::BuildSaveFile(Save()));
    // beyond what Ruby writes as a Fixnum, and not a boolean
    TypeIntoCell(kParamPath, "1073741824");
    TypeIntoCell(kFlagPath, "yes");
    ASSERT_EQ(harness.ui().messages.size(), 2);
    EXPECT_TRUE(harness.ui().messages[0].contains("1073741823"));
    EXPECT_EQ(Value(kParamPath), "40");
    EXPECT_EQ(Value(kFlagPath), "真");
    EXPECT_EQ(harness.ui().messages[1], "请输入 真 或 假");
    EXPECT_FALSE(Modified());

    // objects, hashes, links and symbols open no editor
    for (const QStringList& path :
         {QStringList{"Game_Party"}, QStringList{"Game_Party", "@weapons"},
          QStringList{"Array", "[1]"}}) {
        SCOPED_TRACE(path.join('/').toStdString());
        EXPECT_FALSE(model().flags(Row(path).siblingAtColumn(SaveTreeModel::kValue)) &
                     Qt::ItemIsEditable);
        TypeIntoCell(path, "1");
        EXPECT_FALSE(EditorOpen());
    }
    EXPECT_FALSE(Modified());
}

// An edit not yet saved stays across pages and is guarded like the other pages' edits.
TEST_F(StructurePage, KeepsAnEditAcrossPagesAndAsksBeforeDroppingIt) {
    Open(test::BuildSaveFile(Save()));
    TypeIntoCell(kNamePath, "关云长");
    test::ShowPage(harness, test::kPartyTab);
    test::ShowPage(harness, kStructureTab);
    EXPECT_EQ(harness.ui().editsQuestions.size(), 0U);
    EXPECT_EQ(Value(kNamePath), "关云长");
    harness.Open(test::BuildSaveFile(Save(), "other.sav"));  // the user answers 取消
    EXPECT_EQ(harness.ui().editsQuestions.size(), 1U);
    EXPECT_EQ(Value(kNamePath), "关云长");
}

TEST_F(StructurePage, SearchShowsTheHitsWithTheirAncestors) {
    Open(test::BuildSaveFile(Save()));
    // text only one string holds (a general's name is also shown beside his object and his id)
    SearchFor("shared");
    // only the chain down to the hit, every ancestor expanded; the hit's own children unread
    QModelIndex row;
    QStringList chain;
    while (model().rowCount(row) == 1) {
        if (row.isValid()) {
            EXPECT_TRUE(tree()->isExpanded(row)) << row.data().toString().toStdString();
        }
        row = model().index(0, 0, row);
        chain << row.data().toString();
    }
    EXPECT_EQ(chain, (QStringList{"Array", "[0]"}));
    EXPECT_EQ(row.siblingAtColumn(SaveTreeModel::kValue).data().toString(), "shared");

    SearchFor("@gold");
    EXPECT_EQ(Value({"Game_Party", "@gold"}), "1000");
    EXPECT_EQ(model().rowCount(), 1);

    // a search starts by itself once typing pauses
    test::TypeInto(searchBox(), "");
    EXPECT_EQ(model().rowCount(), 1);
    EXPECT_TRUE(QTest::qWaitFor([this] { return model().rowCount() == 4; }, 5000));
}

// A row a search found offers the same menu and keys as in the whole tree: removed from the
// menu, an entry added beside it with Insert (the whole tree then shows the new row open for
// typing).
TEST_F(StructurePage, ARowFoundBySearchIsEditedAsInTheWholeTree) {
    const QString path = test::BuildSaveFile(Save());
    Open(path);
    SearchFor("剑");
    ASSERT_TRUE(model().Searching());
    ASSERT_TRUE(ChooseFromMenu({"Game_Party", "@weapons", "剑"}, "删除"));
    EXPECT_FALSE(Row({"Game_Party", "@weapons", "剑"}).isValid());

    SearchFor("@weapons");
    Select({"Game_Party", "@weapons", "14 短剑·真"});
    QTest::keyClick(tree(), Qt::Key_Insert);
    EXPECT_FALSE(model().Searching());
    TypeIntoOpenEditor("5");
    EXPECT_EQ(Value({"Game_Party", "@weapons", "15"}), "5");
    harness.Click("按钮14");
    EXPECT_EQ(test::ReadBytes(path),
              test::BuildSave("[Game_System.new, Game_Actors.new([Game_Actor.new(\"刘备\", [1, 2, "
                              "30, 40, 50, 60, 70, 80]), Game_Actor.new(\"关羽\", [1, 2, 31, 40, "
                              "51, 61, 71, 81], hp: 50)]), Game_Party.new(gold: 1000, items: {1 => "
                              "true}, weapons: {14 => 1, 9 => 2, 15 => 5}), [s = \"shared\", s]]"));
    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();
}

// A string longer than a line editor holds: opened and left with Enter it stays whole and the
// page holds no edit; typed at its end, it is saved whole.
TEST_F(StructurePage, EditsALongStringWhole) {
    const std::string longText = "(\"长\" * 20000 + \"a\" * 20000)";
    const QString path = test::BuildSaveFile("[Game_System.new(" + longText + "), Game_Party.new]");
    Open(path);
    const QStringList note = {"Game_System", "@note"};
    const QModelIndex cell = Row(note).siblingAtColumn(SaveTreeModel::kValue);
    tree()->expand(cell.parent());
    tree()->setCurrentIndex(cell);
    const auto openBox = [&] {
        QTest::keyClick(tree(), Qt::Key_F2);
        auto* box = tree()->viewport()->findChild<QPlainTextEdit*>();
        EXPECT_NE(box, nullptr);
        if (box != nullptr) {
            EXPECT_EQ(box->toPlainText().size(), 40000);
        }
        return box;
    };
    const auto leave = [&](QPlainTextEdit* box) {
        QTest::keyClick(box, Qt::Key_Return);
        test::FinishTreeEdit();
    };

    QPlainTextEdit* box = openBox();
    ASSERT_NE(box, nullptr);
    leave(box);
    EXPECT_FALSE(Modified());

    box = openBox();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(box, "end");
    leave(box);
    EXPECT_TRUE(Modified());
    harness.Click("按钮14");
    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();
    test::ExpectFileReadsAs(path, "[Game_System.new(" + longText + " + \"end\"), Game_Party.new]");
}

// A text with line breaks edited in the larger text box keeps every break the player did not
// touch as it was, whatever its form; a break the player types takes the form of the text's
// others.
TEST_F(StructurePage, TheTextBoxKeepsEveryLineBreakItWasNotAskedToChange) {
    const auto append = [](QPlainTextEdit* box) {
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, "x");
    };
    const auto newLine = [](QPlainTextEdit* box) {
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(box, "c");
    };
    const auto bothEnds = [](QPlainTextEdit* box) {
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(box, "x");
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, "y");
    };
    const auto joinFirstLines = [](QPlainTextEdit* box) {
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Delete);
    };
    const struct {
        const char* name;
        const char* text;  // as Ruby writes it
        std::function<void(QPlainTextEdit*)> edit;
        const char* expected;
    } cases[] = {
        {"a lone \\r", R"("a\rb")", append, R"("a\rbx")"},
        {"\\r\\n", R"("a\r\nb")", append, R"("a\r\nbx")"},
        {"\\n", R"("a\nb")", append, R"("a\nbx")"},
        {"mixed \\n and \\r\\n", R"("a\nb\r\nc\nd")", append, R"("a\nb\r\nc\ndx")"},
        {"\\r before \\r\\n", R"("a\r\r\nb")", append, R"("a\r\r\nbx")"},
        {"a break at the end", R"("ab\r")", append, R"("ab\rx")"},
        {"U+2028", R"("a\u2028b")", append, R"("a\u2028bx")"},
        {"U+2029", R"("a\u2029b")", append, R"("a\u2029bx")"},
        {"a typed break among \\r\\n", R"("a\r\nb")", newLine, R"("a\r\nb\r\nc")"},
        {"a typed break among \\r", R"("a\rb")", newLine, R"("a\rb\nc")"},
        {"edits at both ends", R"("a\rb\u2028c\r\nd")", bothEnds, R"("xa\rb\u2028c\r\ndy")"},
        {"a break taken away", R"("a\rb\r\nc")", joinFirstLines, R"("ab\r\nc")"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto save = [](const std::string& text) {
            return "[Game_System.new(" + text + "), Game_Party.new]";
        };
        const QString path = test::BuildSaveFile(save(c.text), QString("lines%1.sav").arg(index++));
        Open(path);
        const QModelIndex cell =
            Row({"Game_System", "@note"}).siblingAtColumn(SaveTreeModel::kValue);
        ASSERT_TRUE(cell.isValid());
        tree()->expand(cell.parent());
        tree()->setCurrentIndex(cell);
        QTest::keyClick(tree(), Qt::Key_F2);
        auto* box = tree()->viewport()->findChild<QPlainTextEdit*>();
        ASSERT_NE(box, nullptr);
        c.edit(box);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        harness.Click("按钮14");
        EXPECT_TRUE(harness.ui().messages.isEmpty())
            << harness.ui().messages.join('|').toStdString();
        test::ExpectFileReadsAs(path, save(c.expected));
    }
}

// A 100 MB string shows its beginning and its size, cannot be edited in place, and leaves the
// window answering.
TEST_F(StructurePage, ShowsAHugeStringAndKeepsAnswering) {
    Open(test::BuildSaveFile("[Game_System.new(\"x\" * 100_000_000), Game_Party.new]"));
    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();
    const QModelIndex cell = Row({"Game_System", "@note"}).siblingAtColumn(SaveTreeModel::kValue);
    tree()->expand(cell.parent());
    tree()->viewport()->grab();  // painted
    EXPECT_EQ(cell.data().toString(), QString(300, 'x') + "… (100000000 字节)");
    EXPECT_FALSE(cell.flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(cell.data(Qt::ToolTipRole).toString().contains("不能在此修改"));

    auto* searchBox = harness.Find<QLineEdit>("编辑框14");
    searchBox->setFocus();
    QCoreApplication::postEvent(
        searchBox, new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, {}, QStringLiteral("q")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return searchBox->text() == "q"; }, 5000));
}

// A number query shows the rows whose values are in its range; a path pasted into the box
// selects its row, its ancestors expanded; the context menu copies a row's path and value.
TEST_F(StructurePage, FindsNumbersAndGoesToPaths) {
    Open(test::BuildSaveFile(Save()));
    SearchFor(">=1000");
    EXPECT_EQ(ShownLeaves(), (QStringList{"Game_Party › @gold"}));
    SearchFor("40..41");
    EXPECT_EQ(ShownLeaves(),
              (QStringList{"Game_Actors › @data › [0] › @params › [3]", kParamPath.join(" › ")}));

    SearchFor(kParamPath.join(" › "));
    EXPECT_FALSE(model().Searching());
    const QModelIndex current = tree()->currentIndex();
    EXPECT_EQ(current, Row(kParamPath));
    for (QModelIndex up = current.parent(); up.isValid(); up = up.parent()) {
        EXPECT_TRUE(tree()->isExpanded(up)) << up.data().toString().toStdString();
    }

    ChooseFromMenu(Row(kNamePath), "复制路径");
    EXPECT_EQ(QApplication::clipboard()->text(), kNamePath.join(" › "));
    ChooseFromMenu(Row(kNamePath), "复制值");
    EXPECT_EQ(QApplication::clipboard()->text(), "关羽");
    // pasted back without the spaces, it goes to the row
    SearchFor(kNamePath.join("›"));
    EXPECT_EQ(tree()->currentIndex(), Row(kNamePath));
}

// A row's export, through its context menu, reads as Ruby's own objects of that dump.
TEST_F(StructurePage, ExportsARowAsJson) {
    const QString save = test::BuildSaveFile(Save());
    Open(save);
    const QString json = test::TempDir() + "/party.json";
    harness.ui().exportChoices.push_back(json);
    ChooseFromMenu(Row({"Game_Party"}), "导出为 JSON…");
    ASSERT_EQ(harness.ui().messages, (QStringList{"已导出到 " + json}));
    test::RubySession ruby("tree_walk.rb");
    EXPECT_EQ(ruby.Ask(R"({"save": ")" + test::RubyPath(save) + R"(", "json": ")" +
                       test::RubyPath(json) + R"(", "dump": 2})"),
              "SAME\n");

    harness.ui().exportChoices.push_back(test::TempDir() + "/no such folder/party.json");
    ChooseFromMenu(Row({"Game_Party"}), "导出为 JSON…");
    ASSERT_EQ(harness.ui().messages.size(), 2);
    EXPECT_TRUE(harness.ui().messages[1].startsWith("导出失败："))
        << harness.ui().messages[1].toStdString();
}

// While a search of a large save runs, keys reach the window between its slices.
TEST_F(StructurePage, AnswersKeysWhileASearchRuns) {
    Open(test::BuildSaveFile("[Game_Party.new, Array.new(2_000_000) { |i| i }]"));
    // a range of numbers: every value is read (an exact number is found by its bytes at once)
    CommitText(searchBox(), "<-1");
    QTest::keyClick(searchBox(), Qt::Key_Return);
    ASSERT_TRUE(SearchRunning());
    int answeredWhileRunning = 0;
    QObject::connect(searchBox(), &QLineEdit::cursorPositionChanged, searchBox(), [&] {
        if (SearchRunning()) ++answeredWhileRunning;
    });
    for (int round = 0; SearchRunning() && round < 100000; ++round) {
        const Qt::Key key = round % 2 == 0 ? Qt::Key_Home : Qt::Key_End;
        QCoreApplication::postEvent(searchBox(), new QKeyEvent(QEvent::KeyPress, key, {}));
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(SearchRunning());
    // the first key may come before the first slice; the others came between slices
    EXPECT_GE(answeredWhileRunning, 2);
    EXPECT_EQ(model().rowCount(), 0);  // no value is below -1
}

// A new @items key by the key Insert, a removed @weapons entry and a string in front of a link
// from the row's menu: saved, the file holds the very bytes Ruby writes for the edited objects.
TEST_F(StructurePage, AddsAndRemovesElementsAndEntries) {
    const std::string edited =
        "[Game_System.new, Game_Actors.new([Game_Actor.new(\"刘备\", [1, 2, 30, 40, 50, 60, 70, "
        "80]), Game_Actor.new(\"关羽\", [1, 2, 31, 40, 51, 61, 71, 81], hp: 50)]), "
        "Game_Party.new(gold: 1000, items: {1 => true, 2 => true}, weapons: {14 => 1, 9 => 2}), [s "
        "= "
        "\"shared\", \"新\", s, nil]]";
    const QString path = test::BuildSaveFile(Save());
    Open(path);

    Select({"Game_Party", "@items"});
    QTest::keyClick(tree(), Qt::Key_Insert);
    // the new entry's key is free, its value of the entries' type, and open for typing
    EXPECT_EQ(tree()->currentIndex().siblingAtColumn(0).data().toString(), "2");
    // Ruby's own word is taken too
    TypeIntoOpenEditor("true");
    EXPECT_EQ(Value({"Game_Party", "@items", "2"}), "真");

    ASSERT_TRUE(ChooseFromMenu({"Game_Party", "@weapons", "剑"}, "删除"));
    ASSERT_TRUE(ChooseFromMenu({"Array", "[1]"}, "在前面添加元素/字符串"));
    TypeIntoOpenEditor("新");
    ASSERT_TRUE(ChooseFromMenu({"Array"}, "在末尾添加元素/空"));
    EXPECT_EQ(Current(), "空");
    EXPECT_FALSE(EditorOpen());
    EXPECT_TRUE(Modified());
    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();

    harness.Click("按钮14");
    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();
    EXPECT_EQ(test::ReadBytes(path), test::BuildSave(edited));
    EXPECT_FALSE(Modified());
}

TEST_F(StructurePage, RemovesAtOnceUndoesAndRefusesWhatCannotBeWritten) {
    const QString path = test::BuildSaveFile(Save());
    const Bytes before = test::ReadBytes(path);
    Open(path);

    // a link refers to the first element: it stays, and the message says where
    Select({"Array", "[0]"});
    QTest::keyClick(tree(), Qt::Key_Delete);
    ASSERT_EQ(harness.ui().messages.size(), 1);
    EXPECT_EQ(harness.ui().messages[0], QStringLiteral("这个值在 Array/[1] 处被引用，不能删除"));
    EXPECT_FALSE(Modified());

    // a new entry takes a free key; Delete removes it, and an entry of the file, at once
    ASSERT_TRUE(ChooseFromMenu({"Game_Party", "@weapons"}, "添加条目/整数"));
    TypeIntoOpenEditor("9");
    const QStringList added = {"Game_Party", "@weapons", "15"};
    EXPECT_EQ(Value(added), "9");
    Select(added);
    QTest::keyClick(tree(), Qt::Key_Delete);
    EXPECT_FALSE(Row(added).isValid());
    const QStringList sword = {"Game_Party", "@weapons", "14 短剑·真"};
    Select(sword);
    QTest::keyClick(tree(), Qt::Key_Delete);
    EXPECT_FALSE(Row(sword).isValid());
    EXPECT_EQ(harness.window().holder().EditCount(), 4);

    // undone one by one, the rows come back and go again as they were made
    tree()->setFocus();
    QTest::keyClick(tree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Row(sword).isValid());
    QTest::keyClick(tree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Value(added), "9");
    QTest::keyClick(tree(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(tree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Row(added).isValid());
    EXPECT_FALSE(Modified());
    EXPECT_EQ(harness.window().document().bytes, before);
    EXPECT_EQ(harness.ui().messages.size(), 1);
}

// A float typed as Ruby writes it, saved in Ruby's own form.
TEST_F(StructurePage, SavesAFloat) {
    const QString path = test::BuildSaveFile("[[1.5, 2.5], Game_System.new]");
    Open(path);
    harness.ui().messages.clear();  // the save lacks the game's own markers: it was told so
    TypeIntoCell({"Array", "[0]"}, "-0.25");
    TypeIntoCell({"Array", "[1]"}, "1e300");
    TypeIntoCell({"Game_System", "@timer"}, "inf");  // an integer cell takes no float
    EXPECT_EQ(harness.ui().messages, QStringList{QStringLiteral("请输入整数")});
    harness.Click("按钮14");
    EXPECT_EQ(test::ReadBytes(path), test::BuildSave("[[-0.25, 1e300], Game_System.new]"));
}

// An added element is one step: Ctrl+Z takes its row away and the page is not modified, and
// Ctrl+Y brings the row back; saved, the file holds Ruby's bytes for the added element.
TEST_F(StructurePage, UndoesAndRedoesAnAddedElement) {
    const QString path = test::BuildSaveFile(Save());
    Open(path);
    const auto press = [this](QKeyCombination key) {
        QWidget* focus = harness.window().focusWidget();
        QTest::keyClick(focus != nullptr ? focus : tree(), key.key(), key.keyboardModifiers());
    };
    ASSERT_TRUE(Row({"Array", "[1]"}).isValid());  // the elements read
    const int before = model().rowCount(Row({"Array"}));
    ASSERT_EQ(before, 2);
    ASSERT_TRUE(ChooseFromMenu({"Array"}, "在末尾添加元素/空"));
    EXPECT_EQ(model().rowCount(Row({"Array"})), before + 1);
    EXPECT_EQ(Current(), "空");
    EXPECT_TRUE(Modified());

    tree()->setFocus();
    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(model().rowCount(Row({"Array"})), before);
    EXPECT_FALSE(Modified());

    press(Qt::CTRL | Qt::Key_Y);
    EXPECT_EQ(model().rowCount(Row({"Array"})), before + 1);
    EXPECT_EQ(model().index(before, SaveTreeModel::kValue, Row({"Array"})).data().toString(), "空");
    EXPECT_TRUE(Modified());
    harness.Click("按钮14");
    EXPECT_TRUE(harness.ui().messages.isEmpty()) << harness.ui().messages.join('|').toStdString();
    std::string added = Save();
    added.replace(added.rfind("s]]"), 3, "s, nil]]");
    EXPECT_EQ(test::ReadBytes(path), test::BuildSave(added));
}

TEST_F(StructurePage, ACutSaveShowsAnEmptyPage) {
    Bytes bytes = test::BuildSave(Save());
    bytes.resize(bytes.size() - 5);
    const QString path = test::TempDir() + "/cut.sav";
    test::WriteBytes(path, bytes);
    Open(path);
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_FALSE(harness.controls().statusLine->text().isEmpty());
}

}  // namespace
}  // namespace tessaric
