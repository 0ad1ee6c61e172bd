/*
 * Parses decimal text by trimming spaces, taking off one sign, checking the characters on both
 * sides of the dot and adding up the whole part alone.
 */
#include "fields/number_text.h"

#include <limits>
#include <string>

namespace tessaric {

std::int64_t NumberFromText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    // Rejects a lone sign or dot, while "12." gives 12 and ".5" gives 0.
    if (whole.empty() && fraction.empty()) return 0;
    for (const std::string_view part : {whole, fraction}) {
        for (const char c : part) {
            // A second dot falls into the fraction and fails here, so "1.2.3" is 0.
            if (c < '0' || c > '9') return 0;
        }
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (const char c : whole) {
        const int digit = c - '0';
        // Tested before multiplying, since signed overflow is undefined.
        if (value > (kMax - digit) / 10) {
            value = kMax;
            break;
        }
        value = value * 10 + digit;
    }
    // Negative values saturate at -kMax, so the negation cannot overflow.
    return negative ? -value : value;
}

}  // namespace tessaric
