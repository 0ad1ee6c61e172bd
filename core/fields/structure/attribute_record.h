#pragma once
// The values of a general's record as the "六围" page shows them (fields/attribute_row.h). Here
// a record found by structure is read and written; one found by the
// marker search has its own (fields/markers/record_values.h).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fields/attribute_row.h"
#include "fields/structure/record_locator.h"
#include "marshal/byte_splice.h"
#include "marshal/save_image.h"

namespace tessaric {

// The seven values of a record found by structure: each attribute as Ruby reads it, in whatever
// form it is stored (a value beyond int shown as the nearest int), and the level of @level.
AttributeRow ReadAttributes(ByteView image, const GeneralRecord& record);

// The splices that give, for each record, each value of its row that differs from the one shown
// in the form Ruby writes it (so the length may change); a value left as shown keeps its stored
// bytes, whatever their form. rows[i] belongs to records[i]; records without a row are left
// alone. The level is never written.
std::vector<Splice> AttributeSplices(ByteView image, std::span<const GeneralRecord> records,
                                     std::span<const AttributeRow> rows);

}  // namespace tessaric
