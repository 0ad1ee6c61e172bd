#pragma once
// The generals' records of a save that fails the structure check, by the byte search around
// their names: the name's UTF-8 bytes are searched for, and the bytes around each occurrence are
// taken as the record:
//
//   pre-window   up to 100 bytes in front of the name. It holds the attribute array, 0x5B 0x0D
//                (an array of eight) followed by eight integers 0x69 v, then two bytes (the link
//                to @states) and the empty array 0x5B 0x00.
//   post-window  up to 100 bytes from the name's first byte on. The 11th byte 0x3B in it is the
//                symbol link to @level; the level's byte stands three bytes after it.
//
// The byte search's positions are 1-based, as its windows' contract states; -1 means "not found".

#include <span>
#include <vector>

#include "fields/general_records.h"
#include "marshal/save_image.h"

namespace tessaric {

// One record found by the byte search. The windows are described by their place in the
// SaveImage the entry was found in; nothing is copied, so an entry stays valid as long as that
// image is unchanged (or changed only in place, without a change of length).
struct RecordEntry {
    int position = -1;         // P: the name's first byte in the SaveImage
    int preWindowStart = 1;    // the pre-window's first byte in the SaveImage; it ends at P - 1
    int postWindowLength = 0;  // the post-window is the bytes P .. P + postWindowLength - 1
    int q = -1;                // the record's attribute marker 0x5B 0x0D, 1-based in the pre-window
    int t = -1;                // the 11th byte 0x3B, 1-based in the post-window; -1 if fewer

    int PreWindowLength() const { return position - preWindowStart; }
    // Position in the SaveImage of position `offset` of the pre-window.
    int ImagePositionInPreWindow(int offset) const { return preWindowStart + offset - 1; }
    // The windows as views into `image` (cut to the image, should it be shorter than expected).
    ByteView PreWindow(ByteView image) const;
    ByteView PostWindow(ByteView image) const;
};

inline constexpr int kRecordWindowLength = 100;  // bytes looked at on either side of a name
inline constexpr int kMaxAttributeSpan = 16;     // eight integers of two bytes each
inline constexpr int kLevelLinkOrdinal = 11;     // the 11th symbol link after the name is @level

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

// The entries of every name at once, as LocateRecords finds them: result[i] holds those of
// names[i], in one pass over the image for all names.
std::vector<std::vector<RecordEntry>> LocateRecordsByBytes(ByteView image,
                                                           std::span<const ByteView> names);

}  // namespace tessaric
