#pragma once
// Opening a save and bringing the window in line with the file: the only way the window is
// filled. It runs after a file is chosen, on every page change once one is, and after every
// save, so any reload discards what was not saved.

#include <QString>
#include <functional>

class QWidget;

namespace tessaric {

struct Controls;
struct EditorState;
class UserInterface;

class SaveLoader {
  public:
    // The fillers of the pages that come later in the load.
    struct PageFillers {
        std::function<void()> resetAttributes;  // at the end of the formation-office list
        std::function<void()> fillAttributes;
        std::function<void()> fillWeapons;
    };

    SaveLoader(const Controls& controls, EditorState& state, UserInterface& userInterface,
               QWidget* window);
    void SetPageFillers(PageFillers fillers);

    // 按钮1 "打开存档": the dialog, then a load of the chosen file; cancelling changes nothing.
    void OpenSave();
    // A file chosen another way (dropped on the window) opens like one chosen in the dialog.
    void OpenFile(const QString& path);
    // A page change reloads the file once one has been chosen.
    void ReloadOnTabChange();
    void LoadSave();

  private:
    void FillTeamList();
    void FillFormationList();

    const Controls& controls_;
    EditorState& state_;
    UserInterface& userInterface_;
    QWidget* window_;
    PageFillers fillers_;
};

}  // namespace tessaric
