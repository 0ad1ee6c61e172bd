/*
 * Shows the real main window and drives it with simulated mouse, keyboard and input method events.
 * Before an action, a test queues in RecordingInterface the answers the window will ask for;
 * afterwards it reads the recorded questions and messages and the widgets in Controls. The free
 * functions work on lists, tabs, text boxes and the structure tree, whose rows are loaded on
 * demand and whose edits finish only in the event loop.
 */
#include "support/window_harness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTest>

#include "spin_edit.h"
#include "tab_control.h"

namespace tessaric::test {
namespace {

template <typename Control>
Control* Named(const QWidget& window, const char* name) {
    // Searches the window's descendants at any depth. A missing control fails the test but leaves
    // a null pointer, so the rest of the harness is still built.
    auto* control = window.findChild<Control*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// The answer queued first, taken from the queue; nothing when none is queued.
std::optional<QString> TakeAnswer(std::deque<std::optional<QString>>& answers) {
    std::optional<QString> answer;
    if (!answers.empty()) {
        // A queued nullopt is used up like any other answer and means cancel, the same as an empty
        // queue.
        answer.swap(answers.front());
        answers.pop_front();
    }
    return answer;
}

}  // namespace

// The pointers are looked up once and belong to the window, so they are valid only as long as it
// lives.
Controls::Controls(const QWidget& w)
    : tabs(Named<TabControl>(w, "选择夹1")),
      pathBox(Named<QLineEdit>(w, "编辑框1")),
      openButton(Named<QPushButton>(w, "按钮1")),
      statusLine(Named<QLabel>(w, "状态栏")),
      partyList(Named<QListWidget>(w, "列表框9")),
      partyPool(Named<QListWidget>(w, "列表框10")),
      partyCount(Named<QLineEdit>(w, "编辑框5")),
      officeList(Named<QListWidget>(w, "列表框1")),
      officePool(Named<QListWidget>(w, "列表框2")),
      officeCount(Named<QLineEdit>(w, "编辑框2")),
      generalList(Named<QListWidget>(w, "列表框5")),
      valueBoxes{Named<SpinEdit>(w, "编辑框7"),  Named<SpinEdit>(w, "编辑框8"),
                 Named<SpinEdit>(w, "编辑框9"),  Named<SpinEdit>(w, "编辑框10"),
                 Named<SpinEdit>(w, "编辑框11"), Named<SpinEdit>(w, "编辑框12"),
                 Named<SpinEdit>(w, "编辑框13")},
      generalCount(Named<QLineEdit>(w, "编辑框6")),
      weaponList(Named<QTreeWidget>(w, "列表框3")),
      weaponAdd(Named<QPushButton>(w, "按钮6")),
      weaponMax(Named<QPushButton>(w, "按钮7")),
      weaponSave(Named<QPushButton>(w, "按钮12")),
      weaponPool(Named<QListWidget>(w, "列表框4")),
      weaponKinds(Named<QLineEdit>(w, "编辑框4")),
      moneyBox(Named<QLineEdit>(w, "编辑框3")) {}

std::optional<QString> RecordingInterface::ChooseSaveFile(QWidget*, const QString&) {
    return TakeAnswer(choices);
}

std::optional<QString> RecordingInterface::ChooseExportFile(QWidget*, const QString&) {
    return TakeAnswer(exportChoices);
}

std::optional<QString> RecordingInterface::ChooseGameFolder(QWidget*, const QString&) {
    return TakeAnswer(folderChoices);
}

void RecordingInterface::ShowMessage(QWidget*, MessageKind kind, const QString& text) {
    messages << text;
    messageKinds.push_back(kind);
}

namespace {

// The next queued answer, `unqueued` when none is; the question is kept.
template <typename Answer>
Answer Take(std::deque<Answer>& answers, QStringList& questions, const QString& question,
            Answer unqueued) {
    // The question is kept even when no answer is queued, so a test can check that it was asked.
    questions << question;
    if (answers.empty()) return unqueued;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace

EditsAnswer RecordingInterface::AskAboutEdits(QWidget*, const QString& question) {
    return Take(editsAnswers, editsQuestions, question, EditsAnswer::kCancel);
}

ChangedFileAnswer RecordingInterface::AskAboutChangedFile(QWidget*, const QString& question) {
    return Take(changedFileAnswers, changedFileQuestions, question, ChangedFileAnswer::kCancel);
}

bool RecordingInterface::ConfirmRestore(QWidget*, const QString& question) {
    return Take(restoreAnswers, restoreQuestions, question, false);
}

bool RecordingInterface::Confirm(QWidget*, const QString& question, const QString&) {
    // Agreement is the default here, unlike in the other questions, so a test that expects a
    // refusal must queue false.
    return Take(confirmAnswers, confirmQuestions, question, true);
}

// Runs before the window is built, because freshSettings_ is the harness's first member; a window
// built earlier could already have read the old settings.
WindowHarness::FreshSettings::FreshSettings() { QSettings().clear(); }

// The members are built in the order of their declaration: the interface and the writer exist
// before the window that receives them and are destroyed after it.
WindowHarness::WindowHarness() : window_(ui_, writer_), controls_(window_) {
    window_.show();
    // Clicks are aimed at positions on the screen layout, so the window must be exposed before a
    // test uses it.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
}

WindowHarness::WindowHarness(SaveFileWriter::WriteStep writeStep)
    : WindowHarness(WriteSteps{.write = std::move(writeStep)}) {}

WindowHarness::WindowHarness(WriteSteps steps)
    : WindowHarness(std::move(steps), SaveHistory::kDefaultBudget) {}

// The other constructors with arguments end up here: a single write step is wrapped in WriteSteps,
// and the budget defaults to SaveHistory::kDefaultBudget.
WindowHarness::WindowHarness(WriteSteps steps, std::size_t historyBudget)
    : writer_(std::move(steps)), window_(ui_, writer_, historyBudget), controls_(window_) {
    window_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
}

void WindowHarness::Open(const QString& path) {
    // The answer must be queued before the click, since the window asks for the file while
    // handling it; with an empty queue the dialog would count as cancelled.
    ui_.choices.push_back(path);
    QTest::mouseClick(controls().openButton, Qt::LeftButton);
}

void WindowHarness::Click(const char* objectName) {
    auto* button = Find<QPushButton>(objectName);
    ASSERT_NE(button, nullptr) << objectName;
    // a click on a button that is not on the current page still reaches it
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowHarness::ClickRow(QListWidget* list, int row) {
    // a hidden row has no place to click: the click would reach another row
    ASSERT_FALSE(list->item(row)->isHidden()) << "row " << row << " is hidden";
    // visualItemRect gives the row's place as currently scrolled, so the row is scrolled into view
    // before its rectangle is taken.
    list->scrollToItem(list->item(row));
    const QRect rect = list->visualItemRect(list->item(row));
    // Item views get their mouse events through the viewport, and the rectangle is in its
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void WindowHarness::ClickRowNamed(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    // When several rows have the same text, the first one is clicked.
    ClickRow(list, list->row(found.front()));
}

QStringList ItemsOf(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text() + ":" + list->item(i)->data(Qt::UserRole).toString();
    }
    return items;
}

void ShowPage(WindowHarness& harness, int tab) {
    QTabBar* bar = harness.controls().tabs->tabBar();
    // Goes through the tab bar, so the page changes as it does for a user's click.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
}

QTreeView* StructureTree(WindowHarness& harness) { return harness.Find<QTreeView>("树形框1"); }

// Walks down one name at a time from the invisible root: {"a", "b"} finds "a" among the top rows,
// then "b" among its children. An empty list gives the invalid root index, as does a name that is
// not found.
QModelIndex TreeRow(WindowHarness& harness, const QStringList& names) {
    QAbstractItemModel* model = StructureTree(harness)->model();
    QModelIndex row;
    for (const QString& name : names) {
        while (model->canFetchMore(row)) model->fetchMore(row);
        // Looks at column 0 of the current parent's children only and stops at the first match, so
        // of rows with equal names the first is taken.
        const QModelIndexList found =
            model->match(model->index(0, 0, row), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        if (found.isEmpty()) return {};
        row = found.front();
    }
    return row;
}

void CommitText(QLineEdit* box, const QString& text) {
    // The committed text replaces the selection; without selecting first it would be inserted at
    // the cursor.
    box->selectAll();
    QInputMethodEvent typed;
    typed.setCommitString(text);
    // sendEvent delivers before it returns, which is why the event can live on the stack.
    QCoreApplication::sendEvent(box, &typed);
}

void FinishTreeEdit() {
    // the delegate commits the text and closes the editor from the event loop, the edit is made
    // from it after that, and the editor is deleted later: it must not be found by the next edit
    QCoreApplication::processEvents();
    // The second pass handles what the first one queued.
    QCoreApplication::processEvents();
    // processEvents does not carry out deletions requested with deleteLater here, so they are sent
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TypeIntoTreeCell(WindowHarness& harness, const QStringList& names, const QString& text) {
    QTreeView* tree = StructureTree(harness);
    // Names stand in column 0, values in column 1. The sibling of an invalid index is invalid too,
    // so the check below also catches a path that was not found.
    const QModelIndex cell = TreeRow(harness, names).siblingAtColumn(1);
    ASSERT_TRUE(cell.isValid()) << names.join('/').toStdString();
    // A row under a collapsed parent has no rectangle to click, so the ancestors are opened up to
    // the top.
    for (QModelIndex up = cell.parent(); up.isValid(); up = up.parent()) tree->expand(up);
    tree->scrollTo(cell);
    // The click makes the cell current, and F2 then opens the editor on the current cell.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(cell).center());
    QTest::keyClick(tree, Qt::Key_F2);
    // The editor is a child of the viewport and is found by type alone, so no editor of an earlier
    // edit may still exist there.
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "no editor opened";
    CommitText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    FinishTreeEdit();
}

// Types key by key, so the box passes through intermediate texts: "12" is first "1". CommitText
// delivers the whole text in one event instead.
void TypeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    if (text.isEmpty()) {
        // Typing an empty text would send no key at all and leave the old text in place.
        QTest::keyClick(box, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(box, text);
    }
}

}  // namespace tessaric::test
