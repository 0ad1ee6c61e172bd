#pragma once
// Opening a save and bringing the window in line with the file: the only way the document is
// built from a file. It runs after a file is chosen, and when the file changed outside the
// editor while no edit is pending; opening another file first asks about the edits not yet
// saved.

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
    // What the file on disk is to the document (checked when the window becomes active again and
    // on a page change). A newer time alone is no change. With no edit pending, a file another
    // program changed is read again and the status line says so. With edits pending nothing is
    // read into the document: the caller asks the player.
    enum class DiskCheck { kAsRead, kReadAgain, kChangedUnderEdits };
    DiskCheck CheckFileOnDisk();
    // The open save read again from disk, its edits dropped (the player chose so).
    void ReadAgain();
    // With no save open, the status line says how to begin.
    void ShowHowToBegin();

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
