#pragma once
// The real window, shown offscreen, with a user interface that chooses files and records
// messages instead of opening modal dialogs.

#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

#include "window/main_window.h"
#include "window/user_interface.h"
#include "save/save_file.h"

namespace tessaric::test {

class RecordingInterface : public UserInterface {
  public:
    // What the open-file dialog answers next; nothing queued means the user cancels.
    std::deque<std::optional<QString>> choices;
    QStringList messages;

    std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& lastFileName) override;
    void ShowMessage(QWidget* parent, const QString& text) override;
};

class WindowHarness {
  public:
    WindowHarness();
    explicit WindowHarness(SaveFileWriter::WriteStep writeStep);

    MainWindow& window() { return window_; }
    const Controls& controls() const { return window_.controls(); }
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
    RecordingInterface ui_;
    SaveFileWriter writer_;
    MainWindow window_;
};

// Texts and item data of a list, as "name:data" strings.
QStringList ItemsOf(const QListWidget* list);

// The pages of 选择夹1 by index.
inline constexpr int kPartyTab = 0;
inline constexpr int kOfficeTab = 1;
inline constexpr int kAttributesTab = 2;
inline constexpr int kWeaponsTab = 3;
inline constexpr int kOtherTab = 4;

// A click on a page's tab (which reloads the open save).
void ShowPage(WindowHarness& harness, int tab);

// Replaces a box's whole text by typing; an empty text is a Backspace over the selection.
void TypeInto(QLineEdit* box, const QString& text);

}  // namespace tessaric::test
