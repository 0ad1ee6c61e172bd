#pragma once
// The seven instance-variable names of the saved party object that the fields outside the
// generals' records are found from in a save that fails the structure check, and the fixed
// offsets from each. (A well-formed save's fields are found by structure: load/party_fields.h.)

#include <string_view>

#include "save/save_image.h"

namespace tessaric {

// Markers, searched exactly as written, trailing type byte included.
namespace marker {
// The party's @actors array; "[" is its array type byte.
inline constexpr std::string_view kParty = "@actors[";
// The battle-member array; its type byte follows the name.
inline constexpr std::string_view kBattleMembers = "@initialize_battle_members";
// The item stock hash, which directly follows the battle-member array; "{" is its type byte.
inline constexpr std::string_view kItems = "@items{";
// The office's @actors2 array; its type byte follows the name.
inline constexpr std::string_view kOffice = "@actors2";
// The weapons hash; its type byte follows the name.
inline constexpr std::string_view kWeapons = "@weapons";
// The armor hash, which directly follows the weapons hash.
inline constexpr std::string_view kArmors = "@armors";
// The money; "i" is the integer type byte of @gold.
inline constexpr std::string_view kMoney = "@goldi";
}  // namespace marker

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
