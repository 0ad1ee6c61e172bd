#pragma once
// The save's variable-length integer (Ruby Marshal's fixnum form) as the editor reads and writes
// it in place. The marker search's readers take 1-based positions in a SaveImage and its writers
// give DecimalByteText; MarshalIntegerAtOffset and MarshalIntegerBytes are the one reader and the
// one encoder of the structure path.

#include <cstdint>
#include <optional>
#include <string>

#include "save/save_image.h"

namespace tessaric {

// A one-byte count: the byte minus 5, or 0 for the byte 0. Multi-byte forms read as byte - 5.
int CountAt(ByteView image, int position);

// The value of the forms 0x00, 0x02 b0 b1 and 0x03 b0 b1 b2; no value for any other first byte,
// or when the image ends inside the integer.
std::optional<std::int32_t> FixnumAt(ByteView image, int position);

// A non-negative integer in any form Ruby writes one: 0x00, one byte 0x05..0x7F (value + 5)
// (0x05 reads as 0, as Ruby reads it), or a length byte 0x01..0x04 and that many little-endian
// bytes. `length` counts every byte of the form. No value for negative forms or when the image ends
// inside the integer.
struct StoredInteger {
    std::int64_t value;
    int length;
};
std::optional<StoredInteger> NonNegativeIntegerAt(ByteView image, int position);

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
Bytes MarshalIntegerBytes(std::int32_t value);

// A type byte and an integer after it in the form MarshalIntegerBytes gives: an integer value
// ('i'), an object link ('@') or a symbol link (';') as Ruby writes it.
Bytes TypedIntegerBytes(std::uint8_t type, std::int32_t value);

// Writers. Each argument must be in the writer's range; callers guarantee it.
std::string CountByte(int count);          // n + 5, for n in 0..122
std::string Fixnum16Element(int value);    // 69 02 lo hi
std::string Fixnum24(std::int64_t value);  // 03 b0 b1 b2 (low 24 bits), no type byte

}  // namespace tessaric
