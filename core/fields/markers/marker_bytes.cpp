/*
 * Finds, cuts and replaces bytes by positions that count from 1. Cuts and replacements are
 * returned as new buffers, leaving the input as it was. FindNthHex turns its pattern into bytes
 * through HexTextToBytes, which drops 00 pairs, then calls FindBytes repeatedly.
 */
#include "fields/markers/marker_bytes.h"

#include <algorithm>

#include "fields/markers/byte_texts.h"

namespace tessaric {

int FindBytes(ByteView haystack, ByteView needle, int from) {
    if (needle.empty() || from < 1 || static_cast<std::size_t>(from - 1) > haystack.size()) {
        return -1;
    }
    const std::size_t found =
        OffsetOf(haystack.subspan(static_cast<std::size_t>(from - 1)), needle);
    // found counts from 0 within the subspan: from 5 and found 2 give position 7.
    return found == SIZE_MAX ? -1 : static_cast<int>(found) + from;
}

Bytes MiddleBytes(ByteView bytes, int start, int length) {
    if (length <= 0) return {};
    const long long first = std::max<long long>(start, 1);
    // Taken from the unclamped start, so start -1 with length 4 yields only bytes 1 and 2. The
    // wider type keeps the sum from overflowing.
    const long long last = std::min<long long>(static_cast<long long>(start) + length - 1,
                                               static_cast<long long>(bytes.size()));
    if (first > last) return {};
    return Bytes(bytes.begin() + (first - 1), bytes.begin() + last);
}

Bytes RightBytes(ByteView bytes, int n) {
    if (n <= 0) return {};
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), bytes.size());
    return Bytes(bytes.end() - static_cast<std::ptrdiff_t>(count), bytes.end());
}

Bytes ReplaceBytes(ByteView bytes, int start, int length, ByteView replacement) {
    const std::size_t size = bytes.size();
    const std::size_t head = std::clamp<long long>(static_cast<long long>(start) - 1, 0, size);
    // Here the length counts from the clamped head: start -1 with length 4 replaces the first four
    // bytes. Length 0 inserts, and a start past the end appends.
    const std::size_t tail =
        std::clamp<long long>(static_cast<long long>(head) + std::max(length, 0), head, size);
    Bytes result;
    result.reserve(size - (tail - head) + replacement.size());
    result.insert(result.end(), bytes.begin(), bytes.begin() + head);
    result.insert(result.end(), replacement.begin(), replacement.end());
    result.insert(result.end(), bytes.begin() + tail, bytes.end());
    return result;
}

int ByteAt(ByteView bytes, int position) {
    // The 0 for a position outside looks the same as a stored zero byte.
    if (position < 1 || static_cast<std::size_t>(position) > bytes.size()) return 0;
    return bytes[position - 1];
}

int FindNthHex(ByteView bytes, std::string_view hexPattern, int n) {
    const Bytes pattern = HexTextToBytes(hexPattern);
    if (n < 1) return -1;
    // Starting at 0 makes the first search begin at position 1. Occurrences may overlap: "0101" in
    // 01 01 01 is found at 1 and 2.
    int position = 0;
    for (int i = 0; i < n; ++i) {
        // each further search starts one byte after the start of the previous occurrence
        position = FindBytes(bytes, pattern, position + 1);
        if (position == -1) return -1;
    }
    return position;
}

}  // namespace tessaric
