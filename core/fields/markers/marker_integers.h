#pragma once
// The integers the marker search reads at 1-based positions of a SaveImage, and the decimal texts
// (DecimalByteText) its writers give, for a save that fails the structure check.

#include <cstdint>
#include <optional>
#include <string>

#include "marshal/byte_splice.h"
#include "marshal/marshal_fixnum.h"
#include "marshal/save_image.h"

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
std::optional<StoredInteger> NonNegativeIntegerAt(ByteView image, int position);

// The splice that ReplaceBytes(image, start, length, replacement) makes: the run from the
// 1-based `start` on, cut to the bytes that exist, replaced.
Splice ReplacementSplice(ByteView image, int start, int length, ByteView replacement);

// Writers. Each argument must be in the writer's range; callers guarantee it.
std::string CountByte(int count);          // n + 5, for n in 0..122
std::string Fixnum16Element(int value);    // 69 02 lo hi
std::string Fixnum24(std::int64_t value);  // 03 b0 b1 b2 (low 24 bits), no type byte

}  // namespace tessaric
