#pragma once
// Where the seven instance-variable names of the saved party object (marker::, searched exactly
// as written, trailing type byte included) stand in a save that fails the structure check, and
// the fixed offsets of its fields from each. (A well-formed save's fields are found by structure:
// fields/structure/party_fields.h.)

#include "fields/save_fields.h"
#include "marshal/save_image.h"

namespace tessaric {

// Offsets from a marker's first byte.
namespace offset {
// Party: the count byte follows "@actors[", the elements follow the count.
inline constexpr int kPartyCount = 8;
inline constexpr int kPartyElements = 9;
// Battle members: the type byte follows the 26-byte name, then the count, then the elements.
inline constexpr int kBattleMembersCount = 27;
inline constexpr int kBattleMembersElements = 28;
// The next marker is preceded by its symbol header (":" and a length byte), so the last element
// byte of the battle members (and of the weapons hash) stands three bytes before it.
inline constexpr int kBytesBeforeNextMarker = 2;
// Office: type byte at 8, count at 9, elements from 10.
inline constexpr int kOfficeCount = 9;
inline constexpr int kOfficeElements = 10;
// Weapons: hash type byte at 8, pair count at 9, pairs from 10.
inline constexpr int kWeaponsCount = 9;
inline constexpr int kWeaponsEntries = 10;
// Money: the integer's first byte follows "@goldi"; its value bytes follow that.
inline constexpr int kMoneyInteger = 6;
}  // namespace offset

// 1-based positions of the markers' first bytes; -1 when absent, 0 before the first search.
struct SectionAnchors {
    int party = 0;
    int battleMembers = 0;
    int items = 0;
    int office = 0;
    int weapons = 0;
    int armors = 0;
    int money = 0;

    bool AnyFound() const;
};

// Each marker's first occurrence in the image (-1 when absent), all found in one pass.
SectionAnchors FindAnchors(ByteView image);

}  // namespace tessaric
