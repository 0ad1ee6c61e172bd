#pragma once
// The save held as one byte array, the views it is read through, and the search for a run of
// bytes in it. A byte is named by its Offset, counted from 0.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tessaric {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// A byte's place in the save, counted from 0; ranges of them are half-open.
using Offset = std::size_t;

// The whole save file; replaced whole on every load, written back whole by every save.
using SaveImage = Bytes;

// Views a plain ASCII marker such as "@actors[" as the bytes it is searched as.
inline ByteView AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Views bytes as the text they hold, to compare or search them as text; nothing is copied.
inline std::string_view AsText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The 0-based offset of the first occurrence of needle in haystack; SIZE_MAX when absent. An
// empty needle never occurs. One scan, whatever bytes the needle repeats; nothing is copied.
std::size_t OffsetOf(ByteView haystack, ByteView needle);

}  // namespace tessaric
