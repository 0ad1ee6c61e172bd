#pragma once
// The party object's fields found by their place in the save's structure, for a save that passed
// the structure check: the party is the first plain object with an @actors array, and each field
// is one of its instance variables, found by its name wherever it stands among the others. A
// save that fails the check is read by the marker search (fields/markers/) instead.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fields/member_array.h"
#include "fields/weapon_entries.h"
#include "marshal/collection_body.h"
#include "marshal/marshal_index.h"

namespace tessaric {

// The values of the party's instance variables, a link resolved to the value it names; none
// for a variable the party does not have (or for every one when no party is found).
struct PartyFields {
    std::optional<MarshalNode> party;          // @actors
    std::optional<MarshalNode> office;         // @actors2
    std::optional<MarshalNode> money;          // @gold
    std::optional<MarshalNode> battleMembers;  // @initialize_battle_members
    std::optional<MarshalNode> items;          // @items
    std::optional<MarshalNode> weapons;        // @weapons
    std::optional<MarshalNode> armors;         // @armors
    std::optional<MarshalNode> cantJoin;       // @cant_join_actors
    std::optional<MarshalNode> cantRemove;     // @cant_remove_actors
};

PartyFields FindPartyFields(const MarshalIndex& index);

// The members of an array of actor ids; not readable when an element is not an integer (the
// members before it are listed) or the value is not an array.
MemberArray ReadMembers(const MarshalIndex& index, MarshalNode array);

// The money when the value is a non-negative integer; none otherwise.
std::optional<std::int64_t> ReadMoney(const MarshalIndex& index, MarshalNode money);

// The weapons hash's rows: one per pair of integers (id => quantity), in the order they stand.
// `readable` is false when a pair is not two integers or the value is not a hash: the rows before
// it are listed.
struct WeaponStock {
    std::vector<WeaponRow> rows;
    bool readable = true;
};
WeaponStock ReadWeaponStock(const MarshalIndex& index, MarshalNode weapons);

// The number of elements of an array; 0 for any other value.
int ElementCount(const MarshalIndex& index, MarshalNode array);

// The number Marshal.load gives the object (its place among its dump's objects); an '@' link to
// it names it by that number.
std::optional<std::size_t> ObjectNumber(const MarshalIndex& index, MarshalNode object);

}  // namespace tessaric
