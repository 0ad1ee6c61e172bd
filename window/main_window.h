#pragma once
// The editor's one window: the tab control with its six pages, the bottom bar with the path of
// the open save, and the wiring of every event to its handler.

#include <QWidget>
#include <memory>

#include "window/controls.h"
#include "window/editor_state.h"
#include "save/save_file.h"

namespace tessaric {

class UserInterface;
class SaveLoader;
class SaveFlow;
class MemberEditor;
class MoneyEditor;
class UnlockCommand;
class AttributesPage;
class WeaponsPage;

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // The interface and the writer stay the caller's; tests pass their own.
    MainWindow(UserInterface& userInterface, SaveFileWriter& writer, QWidget* parent = nullptr);
    ~MainWindow() override;

    const Controls& controls() const { return controls_; }
    EditorState& state() { return state_; }
    SaveLoader& loader() { return *loader_; }
    WeaponsPage& weaponsPage() { return *weaponsPage_; }

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildControls();
    void WireEvents();

    Controls controls_;
    EditorState state_;
    std::unique_ptr<SaveLoader> loader_;
    std::unique_ptr<SaveFlow> saveFlow_;
    std::unique_ptr<MemberEditor> party_;
    std::unique_ptr<MemberEditor> office_;
    std::unique_ptr<MoneyEditor> money_;
    std::unique_ptr<UnlockCommand> unlock_;
    std::unique_ptr<AttributesPage> attributesPage_;
    std::unique_ptr<WeaponsPage> weaponsPage_;
};

}  // namespace tessaric
