#pragma once
// The values of a record found by the byte search (record_search.h), and the bytes they are
// written back as: columns 1 to 6 are the value bytes of elements 3 to 8 of the attribute array
// (q + 7, q + 9, ... q + 17 of the pre-window), each a one-byte integer; column 7, the level, is
// the byte t + 3 of the post-window.

#include <cstdint>
#include <span>

#include "fields/attribute_row.h"
#include "fields/markers/record_search.h"
#include "marshal/byte_splice.h"
#include "marshal/save_image.h"

namespace tessaric {

// A one-byte integer as shown: 0 for the byte 0, otherwise the byte minus 5, without a range
// check (0x01..0x04 give -4..-1, 0x80 and above give 123..250).
int DecodeValueByte(std::uint8_t byte);

// The byte an attribute value is written as, in the one-byte integer form Ruby writes: 0x00 for
// 0, otherwise the value plus 5 (its low eight bits).
std::uint8_t AttributeByte(int value);

// The seven values of an entry located in `image`. No value where the value's byte lies outside
// its window, and no level when the post-window holds fewer than 11 bytes 0x3B.
AttributeRow ReadAttributes(ByteView image, const RecordEntry& entry);

// The splices that give, for each entry, columns 1 to 6 of its row written as the 11 bytes
// q + 7 .. q + 17 of the entry's pre-window: the six value bytes with the integer type byte 0x69
// between each two of them, one splice a byte. Nothing else of the image changes, so records whose
// windows overlap keep each other's edits (the later entry's byte where both write one), and the
// length never changes. A byte that lies outside the entry's
// pre-window, or that belongs to a column without a value, is left as it is. rows[i] belongs to
// entries[i]; entries without a row are left alone. The level is never written.
std::vector<Splice> AttributeSplices(ByteView image, std::span<const RecordEntry> entries,
                                     std::span<const AttributeRow> rows);

}  // namespace tessaric
