#pragma once
// The one way a command's changes reach the file. Every save command hands its change of the
// bytes to Save(), which refuses (and says why, writing nothing) when a marker is missing, when
// the change would break a well-formed save, when the file on disk is no longer what was
// loaded (checked again right before the new file replaces it), when the file is read-only, or
// when the write fails; otherwise it writes safely and reloads the window.

#include <functional>

#include "document/save_commands.h"
#include "document/save_history.h"

class QWidget;

namespace tessaric {

class DocumentHolder;
class SaveFileWriter;
class SaveLoader;
class StatusLine;
class UserInterface;
enum class MessageKind;

class SaveFlow {
  public:
    // A page's save command: the document's edits applied to a copy of the save's bytes.
    using Command = std::function<Change(const SaveDocument& document, SaveImage& image)>;

    SaveFlow(DocumentHolder& holder, UserInterface& userInterface, SaveFileWriter& writer,
             SaveLoader& loader, StatusLine& statusLine, QWidget* window);

    // Nothing at all happens before a save has been chosen. Returns whether the file was
    // written.
    bool Save(const Command& command);
    // What each write of this run replaced.
    const SaveHistory& history() const { return history_; }

  private:
    void Tell(MessageKind kind, const QString& text);
    void ReloadChangedFile();

    DocumentHolder& holder_;
    // the holder's document, which stays in place from load to load
    const SaveDocument& document_;
    UserInterface& userInterface_;
    SaveFileWriter& writer_;
    SaveLoader& loader_;
    StatusLine& statusLine_;
    QWidget* window_;
    SaveHistory history_;
};

}  // namespace tessaric
