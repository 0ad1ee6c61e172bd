#pragma once
// The values of a general's record as the "六围" page shows them, and the bytes they are written
// back as. Columns 1 to 6 are the attributes 武 技 智 防 速 攻, the value bytes of elements 3 to 8
// of the attribute array (q + 7, q + 9, ... q + 17 of the pre-window); column 7 is the level,
// the value of @level when the record was found by structure, else the byte t + 3 of the
// post-window.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "generals/record_locator.h"
#include "save/save_image.h"

namespace tessaric {

inline constexpr int kAttributeColumnCount = 7;
inline constexpr std::size_t kLevelIndex = 6;  // row[k - 1] holds column k; the level is column 7
// The highest value of an attribute the page takes.
inline constexpr int kAttributeMax = 100;

// One entry's seven values. No value (std::nullopt) where the value is unknown: the level when
// the post-window holds fewer than 11 bytes 0x3B, and any value whose byte lies outside its
// window. An unknown value is shown as an empty box and is not run through the clamp rules.
using AttributeRow = std::array<std::optional<int>, kAttributeColumnCount>;

// A one-byte integer as shown: 0 for the byte 0, otherwise the byte minus 5, without a range
// check (0x01..0x04 give -4..-1, 0x80 and above give 123..250).
int DecodeValueByte(std::uint8_t byte);

// The seven values of an entry located in `image`; an entry found by structure shows each
// attribute as Ruby reads it, in whatever form it is stored.
AttributeRow ReadAttributes(ByteView image, const RecordEntry& entry);

// The text-changed rules of the boxes: the corrected text, or the same text when it is in range.
// An attribute box: empty or below 0 -> "0", above 100 -> "100".
std::string ClampAttribute(std::string_view text);
// The level box: empty or below 1 -> "1", above 50 -> "50". Not for an unknown level.
std::string ClampLevel(std::string_view text);

// Every known attribute of the row (columns 1 to 6) at kAttributeMax; the level is left alone.
void MaxAttributes(AttributeRow& row);

// The byte an attribute value is written as, in the one-byte integer form Ruby writes: 0x00 for
// 0, otherwise the value plus 5 (its low eight bits).
std::uint8_t AttributeByte(int value);

// A copy of `image` with, for each entry, columns 1 to 6 of its row written at their own place.
// An entry found by bytes: the 11 bytes q + 7 .. q + 17 of the entry's pre-window, the six value
// bytes with the integer type byte 0x69 between each two of them. Nothing else of the image
// changes, so records whose windows overlap keep each other's edits, and the length never
// changes. A byte that lies outside the entry's pre-window, or that belongs to a column without a
// value, is left as it is. An entry found by structure: each value of the row replaces its
// integer's bytes in the form Ruby writes it (so the length may change), where they differ. rows[i]
// belongs to entries[i]; entries without a row are left alone. The level is never written.
Bytes PatchAttributes(ByteView image, std::span<const RecordEntry> entries,
                      std::span<const AttributeRow> rows);

}  // namespace tessaric
