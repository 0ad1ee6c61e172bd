#pragma once
// Weapon names by id, as the weapons list shows them. Names are UTF-8.

#include <string>

namespace tessaric {

// How many ids the table names: six runs of 18 slots with four grades each, and 470 and 475.
inline constexpr int kWeaponTableSize = 434;

// The name of a weapon id (UTF-8, e.g. "短剑·真"); the empty text when the id has no name.
//
// Ids fall into six runs of one hundred (swords, spears and halberds, blades, staffs, axes, bows
// and arrows). Run f holds 18 slots; slot s owns the ids b..b+3 with b = 100·f + 11 + 5·s, one
// per grade, named by the slot's base name and the grade suffix ("", "·锻", "·匠", "·真").
// A few slots are named id by id instead; both tables are data in weapon_table.cpp.
std::string WeaponName(int id);

}  // namespace tessaric
