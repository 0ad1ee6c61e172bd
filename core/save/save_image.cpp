#include "save/save_image.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "save/byte_text.h"

namespace tessaric {

namespace {

// How often a byte stands in a save, rarest 0: Marshal's counts, lengths, small integers and
// type bytes are everywhere; other ASCII often; the lead bytes of Chinese text in UTF-8 and the
// counts of negative integers less; the bytes inside UTF-8 characters seldom; others rarely.
int Commonness(std::uint8_t byte) {
    if (byte < 0x10) return 4;
    if (byte < 0x80)
        return std::string_view("\"0:;@EFIT[io{").find(static_cast<char>(byte)) !=
                       std::string_view::npos
                   ? 4
                   : 3;
    if (byte >= 0xFA || (byte >= 0xE4 && byte <= 0xE9)) return 2;
    return byte < 0xC0 ? 1 : 0;
}

// Below this size the whole needle is searched at once.
constexpr std::size_t kPrefilterFrom = 4096;
// Where a rare byte turns out not to be, this many places are searched whole before it is
// tried again.
constexpr std::size_t kWholeStretch = std::size_t{64} * 1024;

std::size_t SearchWhole(ByteView haystack, ByteView needle) {
#ifdef __GLIBC__
    // glibc's memmem compares pairs of bytes by a hash: fast even where the needle's first byte
    // is everywhere, as an integer's type byte is in a save
    const void* const found =
        memmem(haystack.data(), haystack.size(), needle.data(), needle.size());
    return found == nullptr ? SIZE_MAX
                            : static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) -
                                                       haystack.data());
#else
    const auto found =
        std::search(haystack.begin(), haystack.end(),
                    std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
    return found == haystack.end() ? SIZE_MAX : static_cast<std::size_t>(found - haystack.begin());
#endif
}

}  // namespace

std::size_t OffsetOf(ByteView haystack, ByteView needle) {
    if (needle.empty() || needle.size() > haystack.size()) return SIZE_MAX;
    // memchr passes over bytes many times faster than a search of the whole needle does: where
    // the needle holds a rare byte, only the places of that byte are compared, as long as they
    // are few (one in 256 bytes or fewer since the last stretch searched whole); where they are
    // not, as where the bytes of a run of integers repeat, the next stretch is searched whole.
    std::size_t rare = 0;
    for (std::size_t i = 1; i < needle.size(); ++i) {
        if (Commonness(needle[i]) < Commonness(needle[rare])) rare = i;
    }
    if (haystack.size() < kPrefilterFrom || Commonness(needle[rare]) > 2) {
        return SearchWhole(haystack, needle);
    }
    const std::size_t last = haystack.size() - needle.size();  // where the needle can begin last
    std::size_t from = 0;
    std::size_t since = 0;
    std::size_t compared = 0;
    while (from <= last) {
        if (compared > 16 && compared * 256 > from - since) {
            const std::size_t stretch = std::min(kWholeStretch, last + 1 - from);
            const std::size_t found =
                SearchWhole(haystack.subspan(from, stretch + needle.size() - 1), needle);
            if (found != SIZE_MAX) return from + found;
            from += stretch;
            since = from;
            compared = 0;
            continue;
        }
        const auto* const byte = static_cast<const std::uint8_t*>(
            std::memchr(haystack.data() + from + rare, needle[rare], last - from + 1));
        if (byte == nullptr) return SIZE_MAX;
        const std::size_t begin = static_cast<std::size_t>(byte - haystack.data()) - rare;
        if (std::memcmp(haystack.data() + begin, needle.data(), needle.size()) == 0) return begin;
        from = begin + 1;
        ++compared;
    }
    return SIZE_MAX;
}

int FindBytes(ByteView haystack, ByteView needle, int from) {
    if (needle.empty() || from < 1 || static_cast<std::size_t>(from - 1) > haystack.size()) {
        return -1;
    }
    const std::size_t found =
        OffsetOf(haystack.subspan(static_cast<std::size_t>(from - 1)), needle);
    return found == SIZE_MAX ? -1 : static_cast<int>(found) + from;
}

Bytes MiddleBytes(ByteView bytes, int start, int length) {
    if (length <= 0) return {};
    const long long first = std::max<long long>(start, 1);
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
    if (position < 1 || static_cast<std::size_t>(position) > bytes.size()) return 0;
    return bytes[position - 1];
}

int FindNthHex(ByteView bytes, std::string_view hexPattern, int n) {
    const Bytes pattern = HexTextToBytes(hexPattern);
    if (n < 1) return -1;
    int position = 0;
    for (int i = 0; i < n; ++i) {
        // each further search starts one byte after the start of the previous occurrence
        position = FindBytes(bytes, pattern, position + 1);
        if (position == -1) return -1;
    }
    return position;
}

}  // namespace tessaric
