/*
 * Converts between integers and their Marshal bytes, where the first byte either holds a small
 * value itself or tells how many little-endian bytes follow. The readers for marker positions
 * decode some forms on their own, while the two general ones share marshal::ReadLong. Writing
 * yields either raw bytes or decimal byte values joined by commas.
 */
#include "save/marshal_fixnum.h"

#include "save/marshal_format.h"

namespace tessaric {

int CountAt(ByteView image, int position) {
    const int c = ByteAt(image, position);
    return c > 0 ? c - 5 : 0;
}

std::optional<std::int32_t> FixnumAt(ByteView image, int position) {
    const int form = ByteAt(image, position);
    if (form == 0) return 0;
    if (form != 2 && form != 3) return std::nullopt;
    // Positions are 1-based, so form 2 at position 9 needs bytes 10 and 11 and an image of 11 is
    // enough; the wider type keeps the sum from overflowing.
    if (static_cast<long long>(position) + form > static_cast<long long>(image.size())) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    // Starts at the highest byte, which is stored last: 02 2C 01 gives 1 * 256 + 44 = 300.
    for (int i = form; i >= 1; --i) value = value * 256 + ByteAt(image, position + i);
    return value;
}

std::optional<StoredInteger> NonNegativeIntegerAt(ByteView image, int position) {
    if (position < 1 || static_cast<std::size_t>(position) > image.size()) return std::nullopt;
    const int form = ByteAt(image, position);
    if (form == 0) return StoredInteger{0, 1};
    if (form >= 0x05 && form <= 0x7F) return StoredInteger{form - 5, 1};
    if (form < 1 || form > 4) return std::nullopt;
    if (static_cast<long long>(position) + form > static_cast<long long>(image.size())) {
        return std::nullopt;
    }
    // Four bytes reach 4294967295, more than 32 signed bits hold.
    std::int64_t value = 0;
    for (int i = form; i >= 1; --i) value = value * 256 + ByteAt(image, position + i);
    return StoredInteger{value, 1 + form};
}

std::optional<StoredInteger> MarshalIntegerAt(ByteView image, int position) {
    if (position < 1) return std::nullopt;
    return MarshalIntegerAtOffset(image, static_cast<Offset>(position) - 1);
}

std::optional<StoredInteger> MarshalIntegerAtOffset(ByteView image, Offset offset) {
    Offset end = offset;
    std::int64_t value = 0;
    if (!marshal::ReadLong(image, end, value)) return std::nullopt;
    // ReadLong moves `end` past the integer, so the distance from `offset` is its length.
    return StoredInteger{value, static_cast<int>(end - offset)};
}

Bytes MarshalIntegerBytes(std::int32_t value) {
    if (value == 0) return {0};
    // 122 becomes 0x7F and, below, -123 becomes 0x80, the ends of the one-byte forms.
    if (value > 0 && value < 123) return {static_cast<std::uint8_t>(value + 5)};
    if (value < 0 && value > -124) return {static_cast<std::uint8_t>(value - 5)};
    Bytes bytes = {0};
    std::int64_t rest = value;
    for (int i = 1; i <= 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(rest & 0xFF));
        rest >>= 8;  // arithmetic: a negative value ends in -1
        // The length's sign carries the value's sign, so bytes stop once only sign is left: 300
        // gives 02 2C 01, -300 gives FE D4 FE.
        if (rest == 0 || rest == -1) {
            bytes[0] = static_cast<std::uint8_t>(rest == 0 ? i : -i);
            break;
        }
    }
    return bytes;
}

Bytes TypedIntegerBytes(std::uint8_t type, std::int32_t value) {
    Bytes bytes{type};
    const Bytes form = MarshalIntegerBytes(value);
    bytes.insert(bytes.end(), form.begin(), form.end());
    return bytes;
}

std::string CountByte(int count) { return std::to_string(count + 5); }

// 300 gives "105,2,44,1".
std::string Fixnum16Element(int value) {
    return "105,2," + std::to_string(value & 0xFF) + "," + std::to_string((value >> 8) & 0xFF);
}

// 70000 gives "3,112,17,1"; bits above the low 24 are dropped.
std::string Fixnum24(std::int64_t value) {
    return "3," + std::to_string(value & 0xFF) + "," + std::to_string((value >> 8) & 0xFF) + "," +
           std::to_string((value >> 16) & 0xFF);
}

}  // namespace tessaric
