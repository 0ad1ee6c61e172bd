#pragma once
// The fields of a save that fails the structure check (a cut or damaged file), by the old marker
// search: each field at fixed offsets from its instance variable's name, and the generals'
// records by the byte search around their names.

#include <memory>

#include "fields/save_fields.h"
#include "marshal/save_image.h"

namespace tessaric {

// The fields of `bytes`; each call is given that save.
std::unique_ptr<SaveFields> FieldsByMarkers(ByteView bytes);

}  // namespace tessaric
