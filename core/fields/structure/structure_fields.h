#pragma once
// The fields of a save that passed the structure check, by their place in its structure: the
// party object's instance variables found by name (party_fields.h), each written by
// replacing exactly its value's bytes in the form Ruby writes them (field_writes.h).

#include <memory>

#include "fields/save_fields.h"
#include "marshal/marshal_index.h"

namespace tessaric {

// The fields of the save `index` indexes; each call is given that save.
std::unique_ptr<SaveFields> FieldsByStructure(const MarshalIndex& index);

}  // namespace tessaric
