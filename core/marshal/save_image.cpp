#include "marshal/save_image.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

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

}  // namespace tessaric
