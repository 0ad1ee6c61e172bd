#pragma once
// The one way a command's changes reach the file. Every save command hands its change of the
// bytes to Save(), which refuses (and says why, writing nothing) when a marker is missing, when
// the change would break a well-formed save, when the file on disk is no longer what was
// loaded, or when the write fails; otherwise it writes safely and reloads the window.

#include <QString>
#include <QStringList>
#include <functional>
#include <string_view>

#include "save/save_image.h"

class QWidget;

namespace tessaric {

struct Controls;
struct EditorState;
class SaveFileWriter;
class SaveLoader;
class UserInterface;

// What a command did to a copy of the save's bytes.
struct Change {
    // Set when the command refuses: nothing is written and the user is told this.
    QString refusal;
    // Told to the user after the file was written (or found unchanged).
    QStringList notes;
};

// "存档中找不到" + marker + "，未写入".
QString MissingMarker(std::string_view marker);

class SaveFlow {
  public:
    using Edit = std::function<Change(SaveImage& image)>;

    SaveFlow(const Controls& controls, EditorState& state, UserInterface& userInterface,
             SaveFileWriter& writer, SaveLoader& loader, QWidget* window);

    // Nothing at all happens before a save has been chosen. Returns whether the file was
    // written.
    bool Save(const Edit& edit);

  private:
    void Tell(const QString& text);

    const Controls& controls_;
    EditorState& state_;
    UserInterface& userInterface_;
    SaveFileWriter& writer_;
    SaveLoader& loader_;
    QWidget* window_;
};

}  // namespace tessaric
