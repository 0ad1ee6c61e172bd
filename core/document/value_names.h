#pragma once
// What the game calls a value of the save's tree, shown beside it so that a player finds what he
// knows: an object's name, the general a party member stands for, the weapon a weapon id names.
// Texts are UTF-8; the empty text where the game has no name for the value.

#include <string>
#include <string_view>

#include "document/save_tree.h"
#include "save/marshal_index.h"

namespace tessaric {

// The name of the value of `entry`, whose parent value is held under `holder` (an instance
// variable's name, or empty): an object's @name when that is a string; the general's name for
// an actor id in "@actors" (the party) or "@actors2" (the formation office).
std::string ValueGameName(const MarshalIndex& index, const TreeEntry& entry,
                          std::string_view holder);

// The name of the key of `entry`: the weapon's name for a weapon id keying "@weapons".
std::string KeyGameName(const MarshalIndex& index, const TreeEntry& entry, std::string_view holder);

}  // namespace tessaric
