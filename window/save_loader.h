#pragma once
// Opening a save and bringing the window in line with the file: the only way the document is
// built. It runs after a file is chosen, on every page change once one is, and after every
// save, so any reload discards what was not saved; the user is asked first when the document
// holds edits not yet saved.

#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace tessaric {

struct SaveDocument;
class StatusLine;
class TextCodec;
class UserInterface;

class SaveLoader {
  public:
    SaveLoader(SaveDocument& document, const TextCodec& codec, UserInterface& userInterface,
               QLineEdit* pathBox, StatusLine& statusLine, QWidget* window);
    // What shows the document on the pages once it is built.
    void SetShowDocument(std::function<void()> showDocument);

    // 按钮1 "打开存档": the dialog, then a load of the chosen file; cancelling changes nothing.
    void OpenSave();
    // A file chosen another way (dropped on the window, named on the command line) opens like
    // one chosen in the dialog.
    void OpenFile(const QString& path);
    // A page change reloads the file once one has been chosen.
    void ReloadOnTabChange();
    void LoadSave();

    // True when nothing is edited, or when the user agrees to drop the edits.
    bool MayDropEdits();

  private:
    void Warn(const QString& text);

    SaveDocument& document_;
    const TextCodec& codec_;
    UserInterface& userInterface_;
    QLineEdit* pathBox_;
    StatusLine& statusLine_;
    QWidget* window_;
    std::function<void()> showDocument_;
};

}  // namespace tessaric
