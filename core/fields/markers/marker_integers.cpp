/*
 * Turns 1-based marker positions into 0-based splice offsets and converts between stored integers
 * and numbers. The readers fetch through ByteAt, which gives 0 outside the image, so multi-byte
 * forms are checked against the image size before decoding. The writers return decimal text that
 * callers still have to turn into bytes.
 */
#include "fields/markers/marker_integers.h"

#include <algorithm>

#include "fields/markers/marker_bytes.h"
namespace tessaric {

Splice ReplacementSplice(ByteView image, int start, int length, ByteView replacement) {
    const auto size = static_cast<long long>(image.size());
    // In a 10-byte image, start 9 with length 5 gives head 8 and tail 10. A start beyond the end
    // becomes an insertion at the end.
    const auto head = static_cast<Offset>(std::clamp<long long>(start - 1LL, 0, size));
    const auto tail = static_cast<Offset>(std::clamp<long long>(
        static_cast<long long>(head) + std::max(length, 0), static_cast<long long>(head), size));
    return {head, tail, replacement};
}

int CountAt(ByteView image, int position) {
    const int c = ByteAt(image, position);
    return c > 0 ? c - 5 : 0;
}

std::optional<std::int32_t> FixnumAt(ByteView image, int position) {
    const int form = ByteAt(image, position);
    if (form == 0) return 0;
    if (form != 2 && form != 3) return std::nullopt;
    if (static_cast<long long>(position) + form > static_cast<long long>(image.size())) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    // Goes from the highest byte down, as the lowest is stored first: 02 2C 01 gives 1 * 256 + 44
    // = 300.
    for (int i = form; i >= 1; --i) value = value * 256 + ByteAt(image, position + i);
    return value;
}

std::optional<StoredInteger> NonNegativeIntegerAt(ByteView image, int position) {
    // Without this check, the 0 that ByteAt gives outside the image would pass for a stored zero.
    if (position < 1 || static_cast<std::size_t>(position) > image.size()) return std::nullopt;
    const int form = ByteAt(image, position);
    if (form == 0) return StoredInteger{0, 1};
    if (form >= 0x05 && form <= 0x7F) return StoredInteger{form - 5, 1};
    if (form < 1 || form > 4) return std::nullopt;
    if (static_cast<long long>(position) + form > static_cast<long long>(image.size())) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (int i = form; i >= 1; --i) value = value * 256 + ByteAt(image, position + i);
    return StoredInteger{value, 1 + form};
}

std::string CountByte(int count) { return std::to_string(count + 5); }

std::string Fixnum16Element(int value) {
    return "105,2," + std::to_string(value & 0xFF) + "," + std::to_string((value >> 8) & 0xFF);
}

std::string Fixnum24(std::int64_t value) {
    // 70000 becomes "3,112,17,1".
    return "3," + std::to_string(value & 0xFF) + "," + std::to_string((value >> 8) & 0xFF) + "," +
           std::to_string((value >> 16) & 0xFF);
}

}  // namespace tessaric
