#pragma once
// A general's values as the "六围" page shows them, whichever way his record was found.
// Columns 1 to 6 are the attributes 武 技 智 防 速 攻, elements 3 to 8 of the attribute array;
// column 7 is the level.

#include <array>
#include <cstddef>
#include <optional>

namespace tessaric {

inline constexpr int kAttributeColumnCount = 7;
inline constexpr int kAttributeCount = 6;      // elements 3 to 8 of the attribute array
inline constexpr std::size_t kLevelIndex = 6;  // row[k - 1] holds column k; the level is column 7
// The highest value of an attribute the page takes.
inline constexpr int kAttributeMax = 100;

// One entry's seven values. No value (std::nullopt) where the value is unknown, such as a level
// that is not an integer. An unknown value is shown as an empty box and is not run through the
// clamp rules.
using AttributeRow = std::array<std::optional<int>, kAttributeColumnCount>;

// Every known attribute of the row (columns 1 to 6) at kAttributeMax; the level is left alone.
inline void MaxAttributes(AttributeRow& row) {
    for (std::size_t k = 0; k < kLevelIndex; ++k) {
        if (row[k]) row[k] = kAttributeMax;
    }
}

}  // namespace tessaric
