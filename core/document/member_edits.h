#pragma once
// The party's and the office's members taken out and moved. Such an edit changes the array's
// length, which only a save read by its structure writes: on a save that fails the structure
// check the lists are left as they are.

#include <cstddef>
#include <cstdint>

#include "document/save_document.h"

namespace tessaric {

// The party keeps a leader: its first member.
inline constexpr std::size_t kPartyMinimum = 1;

// Why a member list cannot be reordered or shortened.
enum class MembersLock {
    kNone,
    kNoSave,           // no save is open
    kBrokenStructure,  // the save failed the structure check
    kUnreadable,       // the array holds an element that is not an actor id
};
MembersLock MembersLockOf(const SaveDocument& document, const MemberList& list);

// Takes the member at `row` out, unless that leaves fewer than `minimum`; says whether it did.
bool RemoveMember(MemberList& list, std::size_t row, std::size_t minimum);
// Moves the member at `row` by `step` places, up (negative) or down, the members between moving
// one place the other way (a drag in the list); says whether it moved.
bool MoveMember(MemberList& list, std::size_t row, int step);

// Whether the office holds the general.
bool InOffice(const SaveDocument& document, std::int64_t id);

}  // namespace tessaric
