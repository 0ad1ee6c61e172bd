#pragma once
// Which way a save's fields are read and written: by structure when the save passed the structure
// check, else by the old marker search. The only place that reaches the marker folder.

#include <memory>

#include "fields/save_fields.h"

namespace tessaric {

// The way to the fields of `save`: by structure when it has an index, else by the markers.
std::unique_ptr<SaveFields> ChooseFields(const FieldSource& save);

// Whether the bytes look like a save at all: one of the party's markers stands in them. A file
// without any is no save of the game, whether or not it is well-formed Marshal.
bool LooksLikeSave(ByteView bytes);

// Whether a well-formed save holds the party object its fields are read from.
bool HoldsParty(const MarshalIndex& index);

}  // namespace tessaric
