#pragma once
// Finds the generals' records in the save by their names.
//
// By structure, in a save that passed the structure check (its MarshalIndex): a record is an
// object with an instance variable whose value is a string equal to a name (its UTF-8 bytes),
// in which an instance variable holding an array of exactly eight integers (in any form Ruby
// writes them: equipment can raise an attribute past the one-byte form) is directly followed by
// one holding an empty array (@states), before the name. The attributes are elements 3 to 8 of
// that array; the level is the value of the object's instance variable @level, found by its name.
//
// By bytes, for a save that did not pass the check (a cut or damaged file): the marker search's
// record search (fields/markers/record_search.h) gives entries of the same kind, described by
// windows of bytes around the name.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "save/marshal_index.h"
#include "save/save_image.h"

namespace tessaric {

inline constexpr int kMaxRecordsPerName = 3;  // records per name; the byte search examines
                                              // as many occurrences
inline constexpr int kAttributeCount = 6;     // elements 3 to 8 of the attribute array

// One record. The windows are described by their place in the SaveImage the entry was found
// in; nothing is copied, so an entry stays valid as long as that image is unchanged (or changed
// only in place, without a change of length). A record found by structure has a pre-window
// that starts at its attribute array (q = 1) and reaches up to the name, no post-window, and
// its level in `level`; one found by bytes has the windows and offsets described above.
struct RecordEntry {
    int position = -1;         // P: the name's first byte in the SaveImage
    int preWindowStart = 1;    // the pre-window's first byte in the SaveImage; it ends at P - 1
    int postWindowLength = 0;  // the post-window is the bytes P .. P + postWindowLength - 1
    int q = -1;                // the record's attribute marker 0x5B 0x0D, 1-based in the pre-window
    int t = -1;                // the 11th byte 0x3B, 1-based in the post-window; -1 if fewer
    // The value of the record's @level when the record was found by structure and @level holds
    // an integer.
    std::optional<std::int64_t> level;
    // Found by structure: where each attribute's integer value (its type byte 'i') stands in the
    // SaveImage. The values are read and written there, whatever their forms.
    std::optional<std::array<Offset, kAttributeCount>> attributeValues;

    int PreWindowLength() const { return position - preWindowStart; }
    // Position in the SaveImage of position `offset` of the pre-window.
    int ImagePositionInPreWindow(int offset) const { return preWindowStart + offset - 1; }
    // The windows as views into `image` (cut to the image, should it be shorter than expected).
    ByteView PreWindow(ByteView image) const;
    ByteView PostWindow(ByteView image) const;
};

// Positions are ints: an image this large has no records.
bool TooLargeForRecords(ByteView image);

// The entries of every name by structure: result[i] holds those of names[i] (their UTF-8 bytes),
// in file order, at most three, found in one pass over the index's objects.
std::vector<std::vector<RecordEntry>> LocateRecordsByStructure(const MarshalIndex& index,
                                                               std::span<const ByteView> names);

}  // namespace tessaric
