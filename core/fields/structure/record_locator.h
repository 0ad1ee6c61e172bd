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
// A save that did not pass the check (a cut or damaged file) has its records found by the marker
// search's byte search instead (fields/markers/record_search.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fields/general_records.h"
#include "marshal/marshal_index.h"
#include "marshal/save_image.h"

namespace tessaric {

// One record found by structure, by the places of its values in the save's bytes. It stays
// valid as long as those bytes are unchanged.
struct GeneralRecord {
    int position = -1;      // the name's first byte in the save, 1-based
    Offset attributes = 0;  // the attribute array's type byte
    // Where each attribute's integer value (its type byte 'i') stands. The values are read and
    // written there, whatever their forms.
    std::array<Offset, kAttributeCount> attributeValues{};
    // The value of the record's @level when @level holds an integer.
    std::optional<std::int64_t> level;
};

// The entries of every name by structure: result[i] holds those of names[i] (their UTF-8 bytes),
// in file order, at most three, found in one pass over the index's objects.
std::vector<std::vector<GeneralRecord>> LocateRecordsByStructure(const MarshalIndex& index,
                                                                 std::span<const ByteView> names);

}  // namespace tessaric
