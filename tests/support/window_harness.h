#pragma once
// The real window, shown offscreen, with a user interface that chooses files and records
// messages instead of opening modal dialogs.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTreeView>
#include <QTreeWidget>
#include <array>
#include <deque>
#include <optional>
#include <vector>

#include "file/save_file.h"
#include "main_window.h"
#include "spin_edit.h"
#include "tab_control.h"
#include "user_interface.h"

namespace tessaric::test {

// Every control of the window that tests read or drive, found by its name in the window's
// design (given beside it).
struct Controls {
    explicit Controls(const QWidget& window);

    TabControl* tabs;         // 选择夹1
    QLineEdit* pathBox;       // 编辑框1
    QPushButton* openButton;  // 按钮1
    QLabel* statusLine;       // 状态栏

    QListWidget* partyList;  // 列表框9
    QListWidget* partyPool;  // 列表框10
    QLineEdit* partyCount;   // 编辑框5

    QListWidget* officeList;  // 列表框1
    QListWidget* officePool;  // 列表框2
    QLineEdit* officeCount;   // 编辑框2

    QListWidget* generalList;  // 列表框5
    // Columns 1 to 7: 编辑框7 武, 编辑框8 技, 编辑框9 智, 编辑框10 防, 编辑框11 速, 编辑框12 攻,
    // 编辑框13 LV.
    std::array<SpinEdit*, 7> valueBoxes;
    QLineEdit* generalCount;  // 编辑框6

    QTreeWidget* weaponList;  // 列表框3
    QPushButton* weaponAdd;   // 按钮6
    QPushButton* weaponMax;   // 按钮7
    QPushButton* weaponSave;  // 按钮12
    QListWidget* weaponPool;  // 列表框4
    QLineEdit* weaponKinds;   // 编辑框4

    QLineEdit* moneyBox;  // 编辑框3
};

class RecordingInterface : public UserInterface {
  public:
    // What the open-file dialog answers next; nothing queued means the user cancels.
    std::deque<std::optional<QString>> choices;
    // What the export dialog answers next; nothing queued means the user cancels.
    std::deque<std::optional<QString>> exportChoices;
    // What the game folder dialog answers next; nothing queued means the user cancels.
    std::deque<std::optional<QString>> folderChoices;
    QStringList messages;
    std::vector<MessageKind> messageKinds;  // messageKinds[i] is the kind of messages[i]
    // What the user answers when asked about unsaved edits; nothing queued means "取消". The
    // questions asked are kept.
    std::deque<EditsAnswer> editsAnswers;
    QStringList editsQuestions;
    // What the user answers when the file changed on disk while edits are pending; nothing
    // queued means "取消". The questions asked are kept.
    std::deque<ChangedFileAnswer> changedFileAnswers;
    QStringList changedFileQuestions;
    // What the user answers when asked to restore an earlier version; nothing queued means
    // "取消". The questions asked are kept.
    std::deque<bool> restoreAnswers;
    QStringList restoreQuestions;
    // What the user answers when asked before a command that changes much at once, or before a
    // general outside the office joins the party; nothing queued means the user agrees.
    std::deque<bool> confirmAnswers;
    QStringList confirmQuestions;

    std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& lastFileName) override;
    std::optional<QString> ChooseExportFile(QWidget* parent, const QString& suggestedName) override;
    std::optional<QString> ChooseGameFolder(QWidget* parent, const QString& start) override;
    void ShowMessage(QWidget* parent, MessageKind kind, const QString& text) override;
    EditsAnswer AskAboutEdits(QWidget* parent, const QString& question) override;
    ChangedFileAnswer AskAboutChangedFile(QWidget* parent, const QString& question) override;
    bool ConfirmRestore(QWidget* parent, const QString& question) override;
    bool Confirm(QWidget* parent, const QString& question, const QString& answer) override;
};

class WindowHarness {
  public:
    WindowHarness();
    explicit WindowHarness(SaveFileWriter::WriteStep writeStep);
    explicit WindowHarness(WriteSteps steps);
    // `historyBudget`: what the saves before each write may take in memory.
    WindowHarness(WriteSteps steps, std::size_t historyBudget);

    MainWindow& window() { return window_; }
    const Controls& controls() const { return controls_; }
    RecordingInterface& ui() { return ui_; }

    // Chooses the file in the dialog behind "打开存档" by a click on the button.
    void Open(const QString& path);
    // A click on a control found by its name in the window's design.
    void Click(const char* objectName);
    // Selects a list's row as a person would, with a mouse click.
    void ClickRow(QListWidget* list, int row);
    // Selects a pool row by its text.
    void ClickRowNamed(QListWidget* list, const QString& text);

    template <typename Control>
    Control* Find(const char* objectName) {
        return window_.findChild<Control*>(QString::fromUtf8(objectName));
    }

  private:
    // Every harness is the first run: no size or column widths kept from an earlier window.
    struct FreshSettings {
        FreshSettings();
    } freshSettings_;
    RecordingInterface ui_;
    SaveFileWriter writer_;
    MainWindow window_;
    Controls controls_;
};

// Texts and item data of a list, as "name:data" strings.
QStringList ItemsOf(const QListWidget* list);

// The pages of 选择夹1 by index.
inline constexpr int kPartyTab = 0;
inline constexpr int kOfficeTab = 1;
inline constexpr int kAttributesTab = 2;
inline constexpr int kWeaponsTab = 3;
inline constexpr int kOtherTab = 4;
inline constexpr int kItemsTab = 6;
inline constexpr int kStructureTab = 7;
inline constexpr int kHistoryTab = 8;

// A click on a page's tab.
void ShowPage(WindowHarness& harness, int tab);

// The structure page's tree (树形框1).
QTreeView* StructureTree(WindowHarness& harness);
// The row of the structure page's tree reached by names from the top, every child read; invalid
// when there is none.
QModelIndex TreeRow(WindowHarness& harness, const QStringList& names);
// A click on the row's value, F2, the text typed over the old one as an input method commits it,
// Enter; returns once the edit is made. Fails the test when no editor opens.
void TypeIntoTreeCell(WindowHarness& harness, const QStringList& names, const QString& text);
// Lets the tree's editor, after Enter, commit its text, close, make the edit and be deleted.
void FinishTreeEdit();
// Replaces the box's text by what an input method commits, the way Chinese text arrives.
void CommitText(QLineEdit* box, const QString& text);

// Replaces a box's whole text by typing; an empty text is a Backspace over the selection.
void TypeInto(QLineEdit* box, const QString& text);

}  // namespace tessaric::test
