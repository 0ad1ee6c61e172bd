#pragma once
// The save's weapons hash (@weapons, directly followed by @armors) as the marker search finds it
// in a save that fails the structure check: where its entries lie, the rows they list, and the
// bytes a save puts in their place.

#include <string_view>
#include <vector>

#include "fields/markers/section_anchors.h"
#include "fields/weapon_entries.h"
#include "marshal/save_image.h"

namespace tessaric {

// Where the weapons hash lies. With P the position of "@weapons" and Q that of "@armors", the
// pair count stands at P + 9 and the entries fill P + 10 .. Q - 3 (Q - P - 12 bytes): the two
// bytes before Q are the symbol header of the next name.
struct WeaponsBlock {
    int countPosition = -1;  // 1-based position of the pair count; -1 when the block is missing
    int entriesLength = 0;   // bytes of entries after the count
    // The marker the block cannot be found without: "@weapons" when it is absent, "@armors"
    // when it is absent or does not follow "@weapons" far enough to leave room for the count.
    // Empty when the block was found.
    std::string_view missingMarker;

    bool Found() const { return missingMarker.empty(); }
};

WeaponsBlock LocateWeaponsBlock(const SectionAnchors& anchors);

// The number of weapon kinds as the kinds box shows it: the one-byte count at the count
// position (CountAt), or 0 when the block is missing.
int WeaponKindCountAt(ByteView image, const WeaponsBlock& block);

// The rows the entries list, in the order they stand, at most `weaponKindCount` of them.
// Each entry's form is chosen by its second byte b:
//   b = 1:  69 01 id 69 q        -> id, q - 5   (5 bytes)
//   b = 2:  69 02 lo hi 69 q     -> lo + 256·hi, q - 5   (6 bytes)
//   b >= 3: 69 b 69 q            -> b - 5, q - 5   (4 bytes)
//   b = 0:  the list ends here.
// The first byte and the byte before the quantity are not looked at. The walk also ends at an
// entry that does not lie wholly inside the block; nothing past the block is read. No rows
// when the block is missing.
std::vector<WeaponRow> ReadWeaponRows(ByteView image, const WeaponsBlock& block,
                                      int weaponKindCount);

// Builds the replacement of the count byte and the entries of `block` (as located in the image
// the rows were read from) by the rows. The count byte is the number of rows + 5 (00 when there
// are none). Every row is written as 69 02 lo hi 69 (quantity + 5), the quantity being the
// quantity cell's number (0 when it is not a number). Rows CheckWeaponRows refuses are refused,
// and nothing is written.
WeaponsReplacement BuildWeaponsReplacement(const WeaponsBlock& block,
                                           const std::vector<WeaponRow>& rows);

}  // namespace tessaric
