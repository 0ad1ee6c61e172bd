#pragma once
// Writing the money that follows "@goldi", for a save that fails the structure check.

#include <cstdint>

#include "marshal/byte_splice.h"
#include "marshal/save_image.h"

namespace tessaric {

enum class MoneyWrite { Written, MissingMarker, UnreadableForm };

// The splice that replaces the stored integer, whatever non-negative form it has, by the
// three-byte form of the value (03 b0 b1 b2). A negative stored form is left alone.
MoneyWrite SaveMoneyBytes(ByteView image, std::int64_t value, std::vector<Splice>& splices);

}  // namespace tessaric
