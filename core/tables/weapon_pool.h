#pragma once
// The weapon pool: the fixed list of weapons the user can pick to add (list box 列表框4).

#include <span>
#include <string_view>

namespace tessaric {

// One pool item: its text (UTF-8) and the weapon id it carries as item data.
struct WeaponPoolItem {
    std::string_view text;
    int id;
};

inline constexpr int kWeaponPoolSize = 98;

// The 98 items in the list's order. Some texts differ from WeaponName of the same id: 73 and 74
// carry "·真", 434 reads "玄铁斧·真", and each run's special weapon (578-583) has its own name.
std::span<const WeaponPoolItem> WeaponPool();

}  // namespace tessaric
