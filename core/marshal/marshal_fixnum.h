#pragma once
// The save's variable-length integer (Ruby Marshal's fixnum form): MarshalIntegerAtOffset and
// MarshalIntegerBytes are the one reader and the one encoder of the structure path. (The marker
// search's own readers and writers are in fields/markers/marker_integers.h.)

#include <cstdint>
#include <optional>

#include "marshal/save_image.h"
#include "marshal/small_bytes.h"

namespace tessaric {

// An integer read in place: its value and every byte of its form.
struct StoredInteger {
    std::int64_t value;
    int length;
};

// An integer in any form Ruby writes one (r_long): 0x00; one byte 0x05..0x7F (value + 5) or
// 0x80..0xFB (value - 5, negative); a length 0x01..0x04 and that many little-endian bytes; or
// 0xFF..0xFC and that many bytes of a negative value. `length` counts every byte of the form.
// No value when the image ends inside the integer.
std::optional<StoredInteger> MarshalIntegerAt(ByteView image, int position);
// The same at a 0-based offset.
std::optional<StoredInteger> MarshalIntegerAtOffset(ByteView image, Offset offset);

// The integers Ruby writes with the type byte "i"; it writes larger ones as a Bignum ("l").
inline constexpr std::int32_t kMarshalIntegerMax = (1 << 30) - 1;
inline constexpr std::int32_t kMarshalIntegerMin = -(1 << 30);

// The form Ruby writes an integer of kMarshalIntegerMin .. kMarshalIntegerMax in (w_long): the
// shortest of the forms above.
SmallBytes MarshalIntegerBytes(std::int32_t value);
// The same form after `bytes`.
void AppendMarshalInteger(SmallBytes& bytes, std::int32_t value);

// A type byte and an integer after it in the form MarshalIntegerBytes gives: an integer value
// ('i'), an object link ('@') or a symbol link (';') as Ruby writes it.
SmallBytes TypedIntegerBytes(std::uint8_t type, std::int32_t value);

}  // namespace tessaric
