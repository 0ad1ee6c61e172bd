/*
 * Limits typed numbers to a box's range. The attribute and level rules only supply their bounds to
 * the shared rule, whose results lie in range, so correcting a corrected text changes nothing
 * further.
 */
#include "number_text.h"

#include "fields/attribute_row.h"
#include "fields/number_text.h"

namespace tessaric {
namespace {

constexpr int kAttributeMin = 0;
constexpr int kLevelMin = 1;
constexpr int kLevelMax = 50;

}  // namespace

std::string ClampNumberText(std::string_view text, std::int64_t low, std::int64_t high) {
    if (text.empty() || NumberFromText(text) < low) return std::to_string(low);
    if (NumberFromText(text) > high) return std::to_string(high);
    return std::string(text);
}

std::string ClampAttribute(std::string_view text) {
    return ClampNumberText(text, kAttributeMin, kAttributeMax);
}

std::string ClampLevel(std::string_view text) {
    return ClampNumberText(text, kLevelMin, kLevelMax);
}

}  // namespace tessaric
