/*
 * Reads the weapons hash into rows and builds the bytes that put changed rows back.
 * LocateWeaponsBlock comes first, since reading and building both work from the block it gives.
 * Entries are read in three forms but written in one, so a save can change the length of the run
 * even when no row changed. Quantities travel as text in the rows and are turned back into numbers
 * wherever they are compared or written.
 */
#include "weapons/weapon_entries.h"

#include <cstdint>

#include "save/byte_text.h"
#include "save/marshal_fixnum.h"
#include "weapons/weapon_table.h"

namespace tessaric {
namespace {

// The two bytes of the next name's symbol header stand between the entries and "@armors".
constexpr int kHeaderBeforeArmors = offset::kBytesBeforeNextMarker;

// The quantity byte is quantity + 5 and must read back as a one-byte count (see the header).
bool QuantityFits(std::int64_t quantity) {
    // -5 is let through because it is written as the byte 00, and ReadWeaponRows lists that byte
    // as -5 again; -4 to -1 would give the bytes 01 to 04.
    return quantity == -5 || (quantity >= 0 && quantity <= kMaxWeaponQuantity);
}

bool IdFits(int id) { return id >= 0 && id <= kMaxWeaponId; }

WeaponsReplacement Refusal(WeaponsRefusal refusal, int row = -1) {
    WeaponsReplacement result;
    result.refusal = refusal;
    result.row = row;
    return result;
}

// With toCap false a row of "98" becomes "99" and a new row starts at "1"; with toCap true both
// get "99". A row already above the cap is left as it is, never lowered.
WeaponRowChange PickWeapon(std::vector<WeaponRow>& rows, std::string_view poolText, int poolId,
                           bool toCap) {
    for (WeaponRow& row : rows) {
        if (row.name != poolText) continue;
        const std::int64_t quantity = NumberFromText(row.quantity);
        if (quantity >= kWeaponQuantityCap) return WeaponRowChange::kNone;
        row.quantity = std::to_string(toCap ? kWeaponQuantityCap : quantity + 1);
        return WeaponRowChange::kRaised;
    }
    rows.push_back({std::string(poolText), std::to_string(toCap ? kWeaponQuantityCap : 1), poolId});
    return WeaponRowChange::kAppended;
}

}  // namespace

WeaponsBlock LocateWeaponsBlock(const SectionAnchors& anchors) {
    WeaponsBlock block;
    if (anchors.weapons <= 0) {
        block.missingMarker = marker::kWeapons;
        return block;
    }
    // Worked out in 64 bits so that distant positions cannot overflow the subtraction. With
    // "@weapons" at 100 and "@armors" at 120 it gives 8 bytes of entries after the count at 109.
    // Zero is accepted, as an empty hash has no entries; a negative result means that the markers
    // stand too close or in the wrong order.
    const long long entriesLength = static_cast<long long>(anchors.armors) - anchors.weapons -
                                    offset::kWeaponsEntries - kHeaderBeforeArmors;
    if (anchors.armors <= 0 || entriesLength < 0) {
        block.missingMarker = marker::kArmors;
        return block;
    }
    block.countPosition = anchors.weapons + offset::kWeaponsCount;
    block.entriesLength = static_cast<int>(entriesLength);
    return block;
}

int WeaponKindCountAt(ByteView image, const WeaponsBlock& block) {
    return block.Found() ? CountAt(image, block.countPosition) : 0;
}

std::vector<WeaponRow> ReadWeaponRows(ByteView image, const WeaponsBlock& block,
                                      int weaponKindCount) {
    std::vector<WeaponRow> rows;
    if (!block.Found()) return rows;
    const Bytes entries = MiddleBytes(image, block.countPosition + 1, block.entriesLength);
    const int length = static_cast<int>(entries.size());
    const auto byte = [&](int position) { return ByteAt(entries, position); };

    int m = 1;  // first byte of the current entry
    for (int pass = 0; pass < weaponKindCount; ++pass) {
        // The form byte must lie inside the block before it is read. The check after it does the
        // same for the entry's last byte, once the form has told its length.
        if (m + 1 > length) break;
        const int form = byte(m + 1);
        if (form == 0) break;
        const int entryLength = form == 1 ? 5 : form == 2 ? 6 : 4;
        if (m + entryLength - 1 > length) break;
        int id = 0;
        int quantity = 0;
        if (form == 1) {
            id = byte(m + 2);
            quantity = byte(m + 4) - 5;
        } else if (form == 2) {
            // Low byte first: 69 02 2C 01 69 0F gives the id 44 + 256 = 300 and the quantity 15 -
            // 5 = 10.
            id = byte(m + 2) + 256 * byte(m + 3);
            quantity = byte(m + 5) - 5;
        } else {
            id = form - 5;
            quantity = byte(m + 3) - 5;
        }
        rows.push_back({WeaponName(id), std::to_string(quantity), id});
        m += entryLength;
    }
    return rows;
}

WeaponsReplacement CheckWeaponRows(const std::vector<WeaponRow>& rows) {
    if (rows.size() > static_cast<std::size_t>(kMaxWeaponKinds)) {
        return Refusal(WeaponsRefusal::kTooManyKinds);
    }
    // The walk stops at the first row that does not fit, and a row's id is judged before its
    // quantity, so one refusal names one row.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const WeaponRow& row = rows[i];
        if (!IdFits(row.id)) {
            return Refusal(WeaponsRefusal::kIdDoesNotFit, i);
        }
        if (!QuantityFits(NumberFromText(row.quantity))) {
            return Refusal(WeaponsRefusal::kQuantityDoesNotFit, i);
        }
    }
    return {};
}

WeaponsReplacement BuildWeaponsReplacement(const WeaponsBlock& block,
                                           const std::vector<WeaponRow>& rows) {
    if (!block.Found()) {
        return Refusal(WeaponsRefusal::kMissingMarker);
    }
    WeaponsReplacement result = CheckWeaponRows(rows);
    if (result.Refused()) return result;

    const int kinds = static_cast<int>(rows.size());
    // The bytes are gathered as comma-separated decimal text, 105 being the 0x69 before each
    // integer. One row of id 300 and quantity 10 becomes 06 69 02 2C 01 69 0F.
    std::string text = kinds == 0 ? "0" : CountByte(kinds);
    for (const WeaponRow& row : rows) {
        const std::int64_t quantity = NumberFromText(row.quantity);
        text += ',';
        text += JoinDecimalText({Fixnum16Element(row.id), "105", std::to_string(quantity + 5)});
    }
    result.position = block.countPosition;
    // The run covers the old count byte as well as the old entries. A four-byte entry comes back
    // as six bytes, so whatever follows the block may move and positions found earlier no longer
    // hold.
    result.length = block.entriesLength + 1;
    result.bytes = DecimalTextToBytes(text);
    return result;
}

WeaponRowChange AddWeapon(std::vector<WeaponRow>& rows, std::string_view poolText, int poolId) {
    return PickWeapon(rows, poolText, poolId, false);
}

WeaponRowChange MaxWeapon(std::vector<WeaponRow>& rows, std::string_view poolText, int poolId) {
    return PickWeapon(rows, poolText, poolId, true);
}

}  // namespace tessaric
