#include "fields/markers/record_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "fields/markers/marker_bytes.h"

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

// The entry of the occurrence at `position` when its pre-window passes the check; `previous`
// is the first byte of the name's previous occurrence (0 for none).
std::optional<RecordEntry> EntryAt(ByteView image, int position, int previous) {
    RecordEntry entry;
    entry.position = position;
    entry.preWindowStart = std::max({position - kRecordWindowLength, previous + 1, 1});
    entry.q = CheckPreWindow(entry.PreWindow(image));
    if (entry.q == -1) return std::nullopt;
    const int size = static_cast<int>(image.size());
    entry.postWindowLength = std::min(kRecordWindowLength, size - position + 1);
    entry.t = FindNthHex(entry.PostWindow(image), kSymbolLink, kLevelLinkOrdinal);
    return entry;
}

}  // namespace

ByteView RecordEntry::PreWindow(ByteView image) const {
    return Slice(image, preWindowStart, PreWindowLength());
}

ByteView RecordEntry::PostWindow(ByteView image) const {
    return Slice(image, position, postWindowLength);
}

std::vector<std::vector<RecordEntry>> LocateRecordsByBytes(ByteView image,
                                                           std::span<const ByteView> names) {
    std::vector<std::vector<RecordEntry>> found(names.size());
    if (TooLargeForRecords(image) || image.empty()) return found;

    // A name's occurrences are each the first one after the first byte of the previous one:
    // every place its first byte stands is tried, overlapping occurrences included. The places
    // of each first byte are found with memchr, in order, for all names that begin with it.
    std::vector<int> previous(names.size(), 0);
    std::vector<int> examined(names.size(), 0);
    const std::uint8_t* const begin = image.data();
    const std::uint8_t* const end = begin + image.size();
    std::array<bool, 256> searched{};
    for (std::size_t lead = 0; lead < names.size(); ++lead) {
        if (names[lead].empty() || searched[names[lead][0]]) continue;
        const std::uint8_t first = names[lead][0];
        searched[first] = true;
        std::size_t searching = 0;
        for (std::size_t n = lead; n < names.size(); ++n) {
            if (!names[n].empty() && names[n][0] == first) ++searching;
        }
        for (const std::uint8_t* at = begin; searching > 0 && at < end; ++at) {
            at = static_cast<const std::uint8_t*>(
                std::memchr(at, first, static_cast<std::size_t>(end - at)));
            if (at == nullptr) break;
            const auto left = static_cast<std::size_t>(end - at);
            for (std::size_t n = lead; n < names.size(); ++n) {
                const ByteView name = names[n];
                if (name.empty() || name[0] != first || examined[n] == kMaxRecordsPerName ||
                    name.size() > left || std::memcmp(at, name.data(), name.size()) != 0) {
                    continue;
                }
                const int position = static_cast<int>(at - begin) + 1;
                if (const std::optional<RecordEntry> entry =
                        EntryAt(image, position, previous[n])) {
                    found[n].push_back(*entry);
                }
                previous[n] = position;
                if (++examined[n] == kMaxRecordsPerName) --searching;
            }
        }
    }
    return found;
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
    return LocateRecordsByBytes(image, std::span(&name, 1)).front();
}

}  // namespace tessaric
