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
// By bytes, for a save that did not pass the check (a cut or damaged file): the name's UTF-8
// bytes are searched for, and the bytes around each occurrence are taken as the record:
//
//   pre-window   up to 100 bytes in front of the name. It holds the attribute array, 0x5B 0x0D
//                (an array of eight) followed by eight integers 0x69 v, then two bytes (the link
//                to @states) and the empty array 0x5B 0x00.
//   post-window  up to 100 bytes from the name's first byte on. The 11th byte 0x3B in it is the
//                symbol link to @level; the level's byte stands three bytes after it.
//
// The byte search's positions are 1-based, as its windows' contract states; -1 means "not found".

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "save/marshal_index.h"
#include "save/save_image.h"

namespace tessaric {

inline constexpr int kRecordWindowLength = 100;  // bytes looked at on either side of a name
inline constexpr int kMaxRecordsPerName = 3;     // records per name; the byte search examines
                                                 // as many occurrences
inline constexpr int kMaxAttributeSpan = 16;     // eight integers of two bytes each
inline constexpr int kLevelLinkOrdinal = 11;     // the 11th symbol link after the name is @level
inline constexpr int kAttributeCount = 6;        // elements 3 to 8 of the attribute array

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

// The check of a pre-window: q, the position of the attribute marker 0x5B 0x0D nearest to the
// name (its last one), when the window passes; -1 when it fails. It fails when the marker is
// missing, when no empty array 0x5B 0x00 follows the marker, or when more than 16 bytes stand
// between the marker's count byte and the two bytes in front of that empty array (an element in
// a longer integer form, or further bytes).
int CheckPreWindow(ByteView preWindow);

// The entries of one name by the byte search, in file order. `name` is the name's search bytes (its
// UTF-8 bytes without a trailing zero). At most three occurrences are examined, each the first one
// that starts after the first byte of the previous one. The pre-window of an occurrence is the up
// to 100 bytes in front of it, from position 1 on and, for the second and third, from the byte
// after the previous occurrence's first byte on; so it may be shorter than 100 bytes. An occurrence
// whose check fails gives no entry but does not stop the search. No entries for an empty name.
// Cost: one forward scan of the image; nothing is copied.
std::vector<RecordEntry> LocateRecords(ByteView image, ByteView name);

// The entries of every name at once: result[i] holds those of names[i], in file order, at most
// three. With `index` (the index of `image`, for a save that passed the structure check) the
// records are found by structure, in one pass over the index's objects; without, by the byte
// search of LocateRecords, in one pass over the image for all names.
std::vector<std::vector<RecordEntry>> LocateAllRecords(ByteView image, const MarshalIndex* index,
                                                       std::span<const ByteView> names);

}  // namespace tessaric
