#pragma once
// What the game calls a value of the save's tree, shown beside it so that a player finds what he
// knows: an object's name, the general an actor id stands for, the item, weapon, armour, skill,
// class or state an id names, the name of a switch or variable. The fixed tables of the original
// pages come first; where they have no name (an unknown general, a weapon outside the table),
// the game's own database (GameNames, when one was read) gives it. Texts are UTF-8; the empty
// text where neither has a name for the value.

#include <string>
#include <string_view>

#include "gamedata/game_names.h"
#include "marshal/marshal_index.h"
#include "tree/save_tree.h"

namespace tessaric {

// What tells what a value means: the name its parent is held under (an instance variable's name
// or a string key's text; empty for an array's element or another key), and the class of the
// object that holds the parent (empty when none). The texts are views into the save's bytes.
struct NamePlace {
    std::string_view holder;
    std::string_view holderClass;
    // The instance variable the value itself is held under, when its entry has no key to say it
    // (the key stands in another save's bytes).
    std::string_view variable;
};

// The instance variable a key names: a symbol's name; empty for another key.
std::string_view VariableOf(const MarshalIndex& index, MarshalNode key);
// The name a key holds a value under, as NamePlace reads it: a symbol's name, a string's text;
// empty for another key.
std::string_view HeldUnder(const MarshalIndex& index, MarshalNode key);

// The place of a value whose parent is `parent`, held in the value `holding`. The elements of
// a dump's root have no place: the default.
NamePlace PlaceOf(const MarshalIndex& index, const TreeEntry& parent, MarshalNode holding);

// The name of the value of `entry`: an object's @name when that is a string; the general of an
// actor id in "@actors" (the party), "@actors2" (the formation office) or "@actor_id"; the
// weapon of "@weapon_id", the armour of "@armor1_id" .. "@armor4_id", the class of "@class_id";
// the skills of "@skills", the states of "@states"; the switch or variable of its index in the
// @data of Game_Switches or Game_Variables. `names` may be null: the fixed tables alone.
std::string ValueGameName(const MarshalIndex& index, const TreeEntry& entry, const NamePlace& place,
                          const GameNames* names);

// The name of the key of `entry`: the item, weapon or armour an id keying "@items", "@weapons"
// or "@armors" names.
std::string KeyGameName(const MarshalIndex& index, const TreeEntry& entry, const NamePlace& place,
                        const GameNames* names);

// The general of an actor id and the weapon of a weapon id: the fixed tables' name, else the
// game's; empty when neither has one.
std::string ActorName(std::int64_t id, const GameNames* names);
std::string WeaponNameOf(std::int64_t id, const GameNames* names);

// Whether any name the functions above can give contains `text`: a search for it must read the
// names, not only the bytes.
bool AnyGameNameContains(std::string_view text, const GameNames* names);

}  // namespace tessaric
