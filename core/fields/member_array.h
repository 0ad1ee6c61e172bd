#pragma once
// The members of the party and office arrays: each member is an actor id in whatever integer form
// Ruby wrote it, kept with the bytes it stands as, so that a member the user did not change is
// written back exactly as he was.

#include <cstdint>
#include <vector>

#include "marshal/small_bytes.h"

namespace tessaric {

struct Member {
    std::int64_t id = 0;
    SmallBytes element;  // 69 and the integer's bytes, as they stand in the save

    bool operator==(const Member&) const = default;
};

// The roster's key of an actor id: the id + 5 for ids 0..122 (the byte of the one-byte form),
// the id itself for 123..255 (the byte after 69 01); -1, which names no general, otherwise.
int RosterKeyOf(std::int64_t id);

// A new member of a roster key (RosterKeyOf reversed), in the form Ruby writes his id.
Member MemberOfRosterKey(int rosterKey);

struct MemberArray {
    std::vector<Member> members;
    int length = 0;  // element bytes of the members read
    // False when an element is not an integer or the save ends inside the array: the members
    // before it are listed, and the array cannot be written back.
    bool readable = true;
};

}  // namespace tessaric
