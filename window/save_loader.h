#pragma once
// Opening a save and bringing the window in line with the file: the only way the document is
// built. It runs after a file is chosen, on every page change once one is, and after every
// save, so any reload discards what was not saved; opening another file first asks whether edits
// not yet saved may be dropped.

#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace tessaric {

class DocumentHolder;
class StatusLine;
class TextCodec;
class UserInterface;

class SaveLoader {
  public:
    // `mayDropEdits`: true when nothing is edited, or when the user agrees to drop the edits.
    SaveLoader(DocumentHolder& holder, const TextCodec& codec, UserInterface& userInterface,
               QLineEdit* pathBox, StatusLine& statusLine, QWidget* window,
               std::function<bool()> mayDropEdits);

    // 按钮1 "打开存档": the dialog, then a load of the chosen file; cancelling changes nothing.
    void OpenSave();
    // A file chosen another way (dropped on the window, named on the command line) opens like
    // one chosen in the dialog.
    void OpenFile(const QString& path);
    // A page change reloads the file once one has been chosen.
    void ReloadOnTabChange();
    void LoadSave();

  private:
    void Load(const QString& path);
    void Warn(const QString& text);

    DocumentHolder& holder_;
    const TextCodec& codec_;
    UserInterface& userInterface_;
    QLineEdit* pathBox_;
    StatusLine& statusLine_;
    QWidget* window_;
    std::function<bool()> mayDropEdits_;
};

}  // namespace tessaric
