#pragma once
// The page 武器: the weapon stock (列表框3) read from the save's weapons hash, the weapon pool
// (列表框4), and the add, maximise and save commands behind the buttons the page lays out
// disabled.

#include <vector>

#include "weapons/weapon_entries.h"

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

    // One more of the pool's selected weapon (up to 99), or a new row of one.
    void AddWeapon();
    // The pool's selected weapon raised to 99, or a new row of 99.
    void MaxWeapon();
    // The list written back as the save's weapons hash.
    void SaveWeapons();

  private:
    using RowChange = WeaponRowChange (*)(std::vector<WeaponRow>&, std::string_view, int);
    void ChangeRows(RowChange change);
    std::vector<WeaponRow> RowsInList() const;
    void ShowRows(const std::vector<WeaponRow>& rows);

    const Controls& controls_;
    EditorState& state_;
    SaveFlow& saveFlow_;
    // Where the entries stood at the last load; a save replaces exactly those bytes.
    WeaponsBlock block_;
};

}  // namespace tessaric
