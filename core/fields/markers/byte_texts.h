#pragma once
// The two text forms the marker search's bytes travel in (DecimalByteText "105,1,214" and
// HexByteText "6901"), and hexadecimal numbers.

#include <cstdint>
#include <string>
#include <string_view>

#include "marshal/save_image.h"

namespace tessaric {

// "105,1,214" -> 69 01 D6. An element that is not a number 0..255 gives the byte of its value
// modulo 256 (0 for a non-number); the empty text gives no bytes.
Bytes DecimalTextToBytes(std::string_view decimalByteText);

// Joins byte texts with "," skipping empty pieces, so writers can be concatenated.
std::string JoinDecimalText(std::initializer_list<std::string_view> pieces);

// 69 01 -> "6901": two upper-case digits per byte.
std::string BytesToHexText(ByteView bytes);

// "6901" -> 69 01; either case. A pair whose value is 0 yields no byte, so the result never
// holds a zero byte. A character that is not a hexadecimal digit counts as 0.
Bytes HexTextToBytes(std::string_view hexByteText);

// Upper-case hexadecimal digits of the value taken as unsigned, no leading zeros; "0" for 0.
std::string HexText(std::uint32_t value);

// Hexadecimal digits with or without a leading "0x" to a 32-bit signed integer; 0 when the
// text is not a hexadecimal number.
std::int32_t HexTextToInteger(std::string_view text);

}  // namespace tessaric
