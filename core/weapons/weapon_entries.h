#pragma once
// The save's weapons hash (@weapons, directly followed by @armors) as the weapons list sees it:
// where its entries lie, the rows they list, the bytes a save puts in their place, and what the
// add and maximise buttons do to the rows. The window copies rows to and from its list control.

#include <string>
#include <string_view>
#include <vector>

#include "save/save_image.h"
#include "save/section_anchors.h"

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

// One row of the weapons list: the name cell, the quantity cell and the row data.
struct WeaponRow {
    std::string name;      // WeaponName of the id (UTF-8), or the pool text it was added as
    std::string quantity;  // decimal text
    int id = 0;

    bool operator==(const WeaponRow&) const = default;
};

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

// The most kinds the one-byte pair count can say, the largest quantity its one-byte form holds
// (0x7F - 5), and the largest id of the two-byte form.
inline constexpr int kMaxWeaponKinds = 122;
inline constexpr int kMaxWeaponQuantity = 122;
inline constexpr int kMaxWeaponId = 0xFFFF;

enum class WeaponsRefusal {
    kNone,
    kMissingMarker,       // the block is missing
    kTooManyKinds,        // more than kMaxWeaponKinds rows
    kQuantityDoesNotFit,  // a quantity outside -5 and 0..122 (see BuildWeaponsReplacement)
    kIdDoesNotFit,        // an id outside 0..65535, which the two-byte form cannot hold
};

// The bytes a save of the weapons list puts into the image, or why it writes none.
struct WeaponsReplacement {
    WeaponsRefusal refusal = WeaponsRefusal::kNone;
    int row = -1;       // 0-based row that was refused, for the quantity and id refusals
    int position = -1;  // ReplaceBytes run: the count byte ...
    int length = 0;     // ... and the entries, count byte included
    Bytes bytes;        // the pair count, then per row 69 02 lo hi 69 (quantity + 5)

    bool Refused() const { return refusal != WeaponsRefusal::kNone; }
};

// Why the rows cannot be written, as BuildWeaponsReplacement refuses them (too many kinds, an id
// or a quantity that does not fit, with the row); not refused, with no bytes, when they can.
WeaponsReplacement CheckWeaponRows(const std::vector<WeaponRow>& rows);

// Builds the replacement of the count byte and the entries of `block` (as located in the image
// the rows were read from) by the rows. The count byte is the number of rows + 5 (00 when there
// are none). Every row is written as 69 02 lo hi 69 (quantity + 5), the quantity being the
// quantity cell's number (0 when it is not a number). The quantity byte must be a one-byte
// integer that Marshal reads back as a count: 00 (a quantity of -5, as the byte 00 lists) or
// 05..7F (quantities 0 to 122). Bytes 01..04 would be read as the length of a longer integer and
// 80..FF as a negative number, so other quantities are refused and nothing is written.
WeaponsReplacement BuildWeaponsReplacement(const WeaponsBlock& block,
                                           const std::vector<WeaponRow>& rows);

// The quantity the add button counts up to and the maximise button sets.
inline constexpr int kWeaponQuantityCap = 99;

enum class WeaponRowChange {
    kNone,      // the matching row already holds kWeaponQuantityCap or more
    kRaised,    // the matching row's quantity was raised
    kAppended,  // a new row was appended; the kinds box then shows the new row count
};

// The add button with a pool item picked: the first row whose name cell equals the pool text
// exactly gets one more, up to kWeaponQuantityCap; without such a row, a row (pool text, "1",
// pool id) is appended. Matching is by text, so a pool item whose text differs from the
// table's name of its id appends a further row with the same id.
WeaponRowChange AddWeapon(std::vector<WeaponRow>& rows, std::string_view poolText, int poolId);

// The maximise button: the same, but a matching row below kWeaponQuantityCap is set to it and
// a new row gets it.
WeaponRowChange MaxWeapon(std::vector<WeaponRow>& rows, std::string_view poolText, int poolId);

}  // namespace tessaric
