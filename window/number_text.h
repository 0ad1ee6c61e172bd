#pragma once
// What a number box may hold: its text brought into the box's range as it is typed.

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaric {

// A control text brought into low..high: the empty text and numbers below low become low,
// numbers above high become high; any other text is kept as it is.
std::string ClampNumberText(std::string_view text, std::int64_t low, std::int64_t high);

// The text-changed rules of the "六围" page's boxes: the corrected text, or the same text when it
// is in range. An attribute box: empty or below 0 -> "0", above 100 -> "100".
std::string ClampAttribute(std::string_view text);
// The level box: empty or below 1 -> "1", above 50 -> "50". Not for an unknown level.
std::string ClampLevel(std::string_view text);

}  // namespace tessaric
