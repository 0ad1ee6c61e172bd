#pragma once
// The rule that measures a party or office array without walking it: the window of
// element bytes follows from the member count and from how many three-byte elements
// (69 01 k, the keys 214 and 215) stand in it.

#include <cstdint>
#include <vector>

#include "save/save_image.h"

namespace tessaric {

struct MemberWindow {
    std::vector<std::uint8_t> keys;  // the RosterKey of each member, in save order
    int length = 0;                  // element bytes taken: 2n plus one per three-byte element
};

// Reads the elements of an array whose first element byte is at `firstElement` and whose
// count is `count`. The window is not checked against anything else: a count that disagrees
// with the array gives too few members or reads the bytes after it as members. A count of 0 or
// less gives an empty window.
MemberWindow ReadMemberWindow(ByteView image, int firstElement, int count);

}  // namespace tessaric
