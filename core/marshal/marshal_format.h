#pragma once
// The vocabulary of Ruby's Marshal 4.8 format: its type bytes, which of them hold further values,
// and its integers, read the way Ruby's Marshal.load reads them.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "marshal/save_image.h"

namespace tessaric::marshal {

// Marshal's type bytes.
inline constexpr std::uint8_t kNil = '0';
inline constexpr std::uint8_t kTrue = 'T';
inline constexpr std::uint8_t kFalse = 'F';
inline constexpr std::uint8_t kFixnum = 'i';
inline constexpr std::uint8_t kExtended = 'e';
inline constexpr std::uint8_t kUserClass = 'C';
inline constexpr std::uint8_t kObject = 'o';
inline constexpr std::uint8_t kData = 'd';
inline constexpr std::uint8_t kUserDefined = 'u';
inline constexpr std::uint8_t kUserMarshal = 'U';
inline constexpr std::uint8_t kFloat = 'f';
inline constexpr std::uint8_t kBignum = 'l';
inline constexpr std::uint8_t kString = '"';
inline constexpr std::uint8_t kRegexp = '/';
inline constexpr std::uint8_t kArray = '[';
inline constexpr std::uint8_t kHash = '{';
inline constexpr std::uint8_t kHashWithDefault = '}';
inline constexpr std::uint8_t kStruct = 'S';
inline constexpr std::uint8_t kOldModule = 'M';
inline constexpr std::uint8_t kClass = 'c';
inline constexpr std::uint8_t kModule = 'm';
inline constexpr std::uint8_t kSymbol = ':';
inline constexpr std::uint8_t kSymbolLink = ';';
inline constexpr std::uint8_t kInstanceVariables = 'I';
inline constexpr std::uint8_t kObjectLink = '@';

inline constexpr std::uint8_t kMajorVersion = 4;
inline constexpr std::uint8_t kMinorVersion = 8;

// Values whose end cannot be told from their first bytes: those that hold further values, and
// the wrappers 'I', 'e' and 'C' in front of a value. The index records where each one ends.
constexpr bool HoldsValues(std::uint8_t type) {
    switch (type) {
        case kInstanceVariables:
        case kExtended:
        case kUserClass:
        case kArray:
        case kHash:
        case kHashWithDefault:
        case kObject:
        case kStruct:
        case kUserMarshal:
        case kData:
            return true;
        default:
            return false;
    }
}

// Whether a subclass's 'C' may stand in front of a value of this type: not in front of an
// immediate, a plain object or a class, which Marshal.load cannot make of a subclass.
constexpr bool UserClassMayWrap(std::uint8_t type) {
    switch (type) {
        case kNil:
        case kTrue:
        case kFalse:
        case kFixnum:
        case kObject:
        case kClass:
            return false;
        default:
            return true;
    }
}

// Marshal's integer at `pos`: 0; a byte 5..127 (value + 5) or -128..-5 (value - 5); or a count
// 1..4 (positive) or -1..-4 (negative) of little-endian bytes that follow. Advances `pos` past
// it; false, with `pos` unchanged, when the bytes end inside it.
inline bool ReadLong(ByteView bytes, std::size_t& pos, std::int64_t& out) {
    if (pos >= bytes.size()) return false;
    const int c = static_cast<std::int8_t>(bytes[pos]);
    if (c == 0 || c >= 5 || c <= -5) {
        out = c == 0 ? 0 : c > 0 ? c - 5 : c + 5;
        ++pos;
        return true;
    }
    const std::size_t count = static_cast<std::size_t>(c > 0 ? c : -c);
    if (count > bytes.size() - pos - 1) return false;
    std::uint64_t value = c > 0 ? 0 : ~std::uint64_t{0};
    for (std::size_t i = 0; i < count; ++i) {
        value &= ~(std::uint64_t{0xFF} << (8 * i));
        value |= std::uint64_t{bytes[pos + 1 + i]} << (8 * i);
    }
    out = static_cast<std::int64_t>(value);
    pos += 1 + count;
    return true;
}

// What the readers of ends below answer for values they do not read: no value ends at offset 0.
inline constexpr std::size_t kNoEnd = 0;

// One past the value at `offset` when it holds no values and names no class, as most values do;
// kNoEnd for the others.
inline std::size_t PlainEnd(ByteView bytes, std::size_t offset) {
    if (offset >= bytes.size()) return kNoEnd;
    std::size_t at = offset + 1;
    std::int64_t length = 0;
    switch (bytes[offset]) {
        case kFixnum:
        case kObjectLink:
        case kSymbolLink:
            ReadLong(bytes, at, length);
            return at;
        case kString:  // a length, then that many bytes
        case kFloat:
        case kSymbol:
        case kOldModule:
        case kClass:
        case kModule:
            break;
        case kRegexp:  // the source, then the options byte
            ReadLong(bytes, at, length);
            return std::min(at + static_cast<std::size_t>(length) + 1, bytes.size());
        case kBignum:  // the sign, then a count of 16-bit words
            ++at;
            ReadLong(bytes, at, length);
            return std::min(at + 2 * static_cast<std::size_t>(length), bytes.size());
        case kNil:
        case kTrue:
        case kFalse:
            return at;
        default:
            return kNoEnd;
    }
    ReadLong(bytes, at, length);
    return std::min(at + static_cast<std::size_t>(length), bytes.size());
}

// One past a string behind an 'I' whose one variable is the link to the symbol E (true or
// false), as most strings after a dump's first are written (49 22 ... 06 3B n T); kNoEnd for
// other values.
inline std::size_t EncodedStringEnd(ByteView bytes, std::size_t offset) {
    if (offset + 1 >= bytes.size() || bytes[offset] != kInstanceVariables ||
        bytes[offset + 1] != kString) {
        return kNoEnd;
    }
    const std::size_t at = PlainEnd(bytes, offset + 1);
    if (at + 4 > bytes.size() || bytes[at] != 6 || bytes[at + 1] != kSymbolLink ||
        (bytes[at + 3] != kTrue && bytes[at + 3] != kFalse)) {
        return kNoEnd;
    }
    const int link = static_cast<std::int8_t>(bytes[at + 2]);
    return link == 0 || link >= 5 ? at + 4 : kNoEnd;  // a link number in one byte
}

// One past the value at `offset` when it is one of the two kinds above; kNoEnd for others.
inline std::size_t QuickEnd(ByteView bytes, std::size_t offset) {
    const std::size_t end = PlainEnd(bytes, offset);
    return end != kNoEnd ? end : EncodedStringEnd(bytes, offset);
}

}  // namespace tessaric::marshal
