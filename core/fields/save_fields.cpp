/*
 * Turns a refused weapons check into the reason a write returns, holding its own copy of the row.
 */
#include "fields/save_fields.h"

namespace tessaric {

WeaponRowsRefused RowsRefusal(const WeaponsReplacement& refused, std::span<const WeaponRow> rows) {
    WeaponRowsRefused why{refused.refusal, rows.size(), {}};
    // A negative row means no single row is at fault, and why.row stays default.
    if (refused.row >= 0) why.row = rows[static_cast<std::size_t>(refused.row)];
    return why;
}

}  // namespace tessaric
