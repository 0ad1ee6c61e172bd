#pragma once
// Reading the party and office arrays, and rewriting them (and the battle-member array that
// follows the party) in a save's bytes by their markers, for a save that fails the structure
// check (a well-formed one is read and written by structure: fields/structure_fields.h).

#include <span>
#include <string_view>

#include "fields/member_array.h"
#include "marshal/byte_splice.h"
#include "marshal/save_image.h"

namespace tessaric {

// The `count` elements of the array whose first element byte is at `firstElement` (1-based).
// A count of 0 or less gives no members.
MemberArray ReadMemberArray(ByteView image, int firstElement, int count);

// The party as the save holds it at load time.
struct PartyLayout {
    int windowLength = 0;               // element bytes of the party array at load
    bool battleMembersPresent = false;  // the battle-member array had elements at load
    int battleMembersLength = 0;        // its element bytes at load
};

// The splices that replace the party's count byte and elements by `count` and the members'
// elements, then, when the battle-member array had elements, rebuild it as the count byte and
// one link to object 1 (40 06) per member. Returns the marker it would have to write relative to
// but cannot find (no splice is added then), or an empty view.
std::string_view SavePartyBytes(ByteView image, std::span<const Member> members, int count,
                                const PartyLayout& layout, std::vector<Splice>& splices);

// The splice that replaces the office's count byte and elements; nothing else is touched.
// Returns the missing marker, or an empty view.
std::string_view SaveOfficeBytes(ByteView image, std::span<const Member> members, int count,
                                 int windowLength, std::vector<Splice>& splices);

}  // namespace tessaric
