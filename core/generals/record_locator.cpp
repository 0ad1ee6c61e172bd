#include "generals/record_locator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace tessaric {
namespace {

constexpr std::array<std::uint8_t, 2> kAttributeMarker = {0x5B, 0x0D};  // array of eight
constexpr std::array<std::uint8_t, 2> kEmptyArray = {0x5B, 0x00};       // @states = []
// The symbol-link byte whose eleventh occurrence after the name leads to the level.
constexpr std::string_view kSymbolLink = "3B";

// The bytes first .. first + length - 1 of the image, cut to the image.
ByteView Slice(ByteView image, long long first, long long length) {
    const long long size = static_cast<long long>(image.size());
    const long long begin = std::clamp<long long>(first - 1, 0, size);
    const long long end = std::clamp<long long>(first - 1 + length, begin, size);
    return image.subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace

ByteView RecordEntry::PreWindow(ByteView image) const {
    return Slice(image, preWindowStart, PreWindowLength());
}

ByteView RecordEntry::PostWindow(ByteView image) const {
    return Slice(image, position, postWindowLength);
}

int CheckPreWindow(ByteView preWindow) {
    // The marker nearest to the name is this record's own: when records stand closer than the
    // window, markers further back belong to the records before it.
    int q = -1;
    for (int found = FindBytes(preWindow, kAttributeMarker); found != -1;
         found = FindBytes(preWindow, kAttributeMarker, found + 1)) {
        q = found;
    }
    if (q == -1) return -1;
    // The empty array is looked for behind the marker: one that stands in front of it (such as
    // the previous record's @states) says nothing about this record's elements.
    const int s = FindBytes(preWindow, kEmptyArray, q + 2);
    if (s == -1) return -1;
    const int span = std::max(s - q - 4, 0);  // the bytes q + 2 .. s - 3
    if (span > kMaxAttributeSpan) return -1;
    return q;
}

std::vector<RecordEntry> LocateRecords(ByteView image, ByteView name) {
    std::vector<RecordEntry> entries;
    if (name.empty() || image.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return entries;
    }
    const int size = static_cast<int>(image.size());
    int previous = 0;  // first byte of the previous occurrence; 0 before the first
    for (int k = 0; k < kMaxRecordsPerName; ++k) {
        const int position = FindBytes(image, name, previous + 1);
        if (position == -1) break;
        RecordEntry entry;
        entry.position = position;
        entry.preWindowStart = std::max({position - kRecordWindowLength, previous + 1, 1});
        entry.q = CheckPreWindow(entry.PreWindow(image));
        if (entry.q != -1) {
            entry.postWindowLength = std::min(kRecordWindowLength, size - position + 1);
            entry.t = FindNthHex(entry.PostWindow(image), kSymbolLink, kLevelLinkOrdinal);
            entries.push_back(entry);
        }
        previous = position;
    }
    return entries;
}

}  // namespace tessaric
