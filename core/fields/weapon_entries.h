#pragma once
// The weapons list's rows: what each shows, the forms the save's weapons hash can hold them in,
// and what the add and maximise buttons do to them. The window copies rows to and from its list
// control; the fields (fields/save_fields.h) read and write them.

#include <string>
#include <string_view>
#include <vector>

#include "marshal/save_image.h"

namespace tessaric {

// One row of the weapons list: the name cell, the quantity cell and the row data.
struct WeaponRow {
    std::string name;      // WeaponName of the id (UTF-8), or the pool text it was added as
    std::string quantity;  // decimal text
    int id = 0;

    bool operator==(const WeaponRow&) const = default;
};

// The most kinds the one-byte pair count can say, the largest quantity its one-byte form holds
// (0x7F - 5), and the largest id of the two-byte form.
inline constexpr int kMaxWeaponKinds = 122;
inline constexpr int kMaxWeaponQuantity = 122;
inline constexpr int kMaxWeaponId = 0xFFFF;

enum class WeaponsRefusal {
    kNone,
    kMissingMarker,       // the block is missing (the marker search's weapons block)
    kTooManyKinds,        // more than kMaxWeaponKinds rows
    kQuantityDoesNotFit,  // a quantity outside -5 and 0..122, which one byte cannot hold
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

// Why the rows cannot be written (too many kinds, an id or a quantity that does not fit, with
// the row); not refused, with no bytes, when they can. The quantity byte must be a one-byte
// integer that Marshal reads back as a count: 00 (a quantity of -5, as the byte 00 lists) or
// 05..7F (quantities 0 to 122). Bytes 01..04 would be read as the length of a longer integer and
// 80..FF as a negative number.
WeaponsReplacement CheckWeaponRows(const std::vector<WeaponRow>& rows);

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
