#pragma once
// The page 武器: the weapon stock (列表框3) read from the save's weapons hash, the weapon pool
// (列表框4), and the add, maximise and save commands behind the buttons the page lays out
// disabled.

namespace tessaric {

struct Controls;
struct EditorState;
class SaveFlow;

class WeaponsPage {
  public:
    WeaponsPage(const Controls& controls, EditorState& state, SaveFlow& saveFlow);

    // Connects the three buttons to their commands.
    void WireEvents();

    // The last step of every load.
    void FillWeaponList();

    void AddWeapon();
    void MaxWeapon();
    void SaveWeapons();
};

}  // namespace tessaric
