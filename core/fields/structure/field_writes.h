#pragma once
// Writing the party's fields by their place in the save's structure (party_fields.h): each
// write replaces exactly the bytes of the values it changes, in the form Ruby writes them, so the
// save may grow or shrink and everything else keeps its bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fields/member_array.h"
#include "fields/story_restrictions.h"
#include "fields/structure/party_fields.h"
#include "fields/weapon_entries.h"
#include "marshal/byte_splice.h"
#include "marshal/marshal_index.h"
#include "marshal/save_image.h"

namespace tessaric {

// An array's count and elements replaced by the members; none when `array` is not an array.
std::optional<Splice> MembersSplice(const MarshalIndex& index, MarshalNode array,
                                    std::span<const Member> members);

// The battle-member array's count and elements replaced by one link to the party's @actors array
// per member, as the game keeps them; none when either is not an array or the party array cannot
// be named by a link.
std::optional<Splice> BattleMembersSplice(const MarshalIndex& index, MarshalNode battleMembers,
                                          MarshalNode party, std::size_t memberCount);

// An integer value replaced by another; none when `value` is not an integer.
std::optional<Splice> IntegerSplice(const MarshalIndex& index, MarshalNode value,
                                    std::int32_t replacement);

// A weapons hash's count and pairs replaced by the rows (id => quantity, the quantity cell's
// number); none when `weapons` is not a hash. The rows are checked by CheckWeaponRows first.
std::optional<Splice> WeaponsSplice(const MarshalIndex& index, MarshalNode weapons,
                                    std::span<const WeaponRow> rows);

// Every element of a story-restriction array set to the id 1, which belongs to no general of the
// pool. Unsupported (nothing changed) when the value is not an array or an element is not an
// integer of 0..122 in the one-byte form.
UnlockOutcome UnlockArray(const MarshalIndex& index, std::optional<MarshalNode> array,
                          std::vector<Splice>& splices);

}  // namespace tessaric
