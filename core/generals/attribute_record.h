#pragma once
// The values of a general's record as the "六围" page shows them, and the rules of its boxes.
// Columns 1 to 6 are the attributes 武 技 智 防 速 攻, elements 3 to 8 of the attribute array;
// column 7 is the level. Here a record found by structure is read and written; one found by the
// marker search has its own (fields/markers/record_values.h).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "generals/record_locator.h"
#include "save/byte_splice.h"
#include "save/save_image.h"

namespace tessaric {

inline constexpr int kAttributeColumnCount = 7;
inline constexpr std::size_t kLevelIndex = 6;  // row[k - 1] holds column k; the level is column 7
// The highest value of an attribute the page takes.
inline constexpr int kAttributeMax = 100;

// One entry's seven values. No value (std::nullopt) where the value is unknown, such as a level
// that is not an integer. An unknown value is shown as an empty box and is not run through the
// clamp rules.
using AttributeRow = std::array<std::optional<int>, kAttributeColumnCount>;

// The seven values of a record found by structure: each attribute as Ruby reads it, in whatever
// form it is stored (a value beyond int shown as the nearest int), and the level of @level.
AttributeRow ReadAttributes(ByteView image, const GeneralRecord& record);

// The text-changed rules of the boxes: the corrected text, or the same text when it is in range.
// An attribute box: empty or below 0 -> "0", above 100 -> "100".
std::string ClampAttribute(std::string_view text);
// The level box: empty or below 1 -> "1", above 50 -> "50". Not for an unknown level.
std::string ClampLevel(std::string_view text);

// Every known attribute of the row (columns 1 to 6) at kAttributeMax; the level is left alone.
void MaxAttributes(AttributeRow& row);

// The splices that give, for each record, each value of its row that differs from the one shown
// in the form Ruby writes it (so the length may change); a value left as shown keeps its stored
// bytes, whatever their form. rows[i] belongs to records[i]; records without a row are left
// alone. The level is never written.
std::vector<Splice> AttributeSplices(ByteView image, std::span<const GeneralRecord> records,
                                     std::span<const AttributeRow> rows);

}  // namespace tessaric
