/*
 * Applies the rules for editing the weapons list without touching the save. AddWeapon and
 * MaxWeapon change the rows through one shared routine, and CheckWeaponRows later decides whether
 * the rows can be stored.
 */
#include "fields/weapon_entries.h"

#include <cstdint>

#include "fields/number_text.h"

namespace tessaric {
namespace {

// The quantity byte is quantity + 5 and must read back as a one-byte count (see the header).
bool QuantityFits(std::int64_t quantity) {
    // For example 122 becomes 0x7F and fits, while 123 would become 0x80, a negative number.
    return quantity == -5 || (quantity >= 0 && quantity <= kMaxWeaponQuantity);
}

bool IdFits(int id) { return id >= 0 && id <= kMaxWeaponId; }

WeaponsReplacement Refusal(WeaponsRefusal refusal, int row = -1) {
    WeaponsReplacement result;
    result.refusal = refusal;
    result.row = row;
    return result;
}

WeaponRowChange PickWeapon(std::vector<WeaponRow>& rows, std::string_view poolText, int poolId,
                           bool toCap) {
    for (WeaponRow& row : rows) {
        if (row.name != poolText) continue;
        const std::int64_t quantity = NumberFromText(row.quantity);
        // A quantity already above the cap is kept, so 120 is not lowered to 99 by either button.
        if (quantity >= kWeaponQuantityCap) return WeaponRowChange::kNone;
        row.quantity = std::to_string(toCap ? kWeaponQuantityCap : quantity + 1);
        return WeaponRowChange::kRaised;
    }
    // The number of kinds is not limited here; a 123rd row is refused by CheckWeaponRows.
    rows.push_back({std::string(poolText), std::to_string(toCap ? kWeaponQuantityCap : 1), poolId});
    return WeaponRowChange::kAppended;
}

}  // namespace

WeaponsReplacement CheckWeaponRows(const std::vector<WeaponRow>& rows) {
    if (rows.size() > static_cast<std::size_t>(kMaxWeaponKinds)) {
        return Refusal(WeaponsRefusal::kTooManyKinds);
    }
    // The first row that does not fit is the one reported, and its id is tested before its
    // quantity.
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

WeaponRowChange AddWeapon(std::vector<WeaponRow>& rows, std::string_view poolText, int poolId) {
    return PickWeapon(rows, poolText, poolId, false);
}

WeaponRowChange MaxWeapon(std::vector<WeaponRow>& rows, std::string_view poolText, int poolId) {
    return PickWeapon(rows, poolText, poolId, true);
}

}  // namespace tessaric
