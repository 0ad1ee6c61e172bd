#pragma once
// The number a box's decimal text stands for: what the pages' boxes and the weapons' quantity
// cells hold, read alike by the window and by both ways to the fields.

#include <cstdint>
#include <string_view>

namespace tessaric {

// The numeric value of a control's text, truncated toward zero: an optional sign, digits and an
// optional fraction, surrounded by optional spaces; any other text (and the empty text) is 0.
// Values beyond the 64-bit range saturate.
std::int64_t NumberFromText(std::string_view text);

}  // namespace tessaric
