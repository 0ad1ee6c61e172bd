#pragma once
// What an index of any well-formed save must hold, as the index's tests and its fuzzer check it;
// plain C++, so that a fuzzer without a test framework shares it.

#include <cstddef>
#include <cstdint>

#include "marshal/marshal_format.h"

namespace tessaric::test {

// Whether a value of the type registers as an object Marshal can link to: every type but nil,
// true, false, integers of one Fixnum and symbols.
inline bool IsObjectType(std::uint8_t type) {
    using namespace marshal;  // the type bytes
    switch (type) {
        case kString:
        case kFloat:
        case kRegexp:
        case kBignum:
        case kArray:
        case kHash:
        case kHashWithDefault:
        case kObject:
        case kStruct:
        case kUserDefined:
        case kUserMarshal:
        case kData:
        case kOldModule:
        case kClass:
        case kModule:
            return true;
        default:
            return false;
    }
}

// Whether the bytes from `from` to `to` are whole Marshal integers: the counts of variable lists
// that stand between two children, or after the last.
inline bool OnlyCounts(ByteView bytes, std::size_t from, std::size_t to) {
    while (from < to) {
        const int c = static_cast<std::int8_t>(bytes[from]);
        from += c == 0 || c >= 5 || c <= -5 ? 1 : 1 + static_cast<std::size_t>(c > 0 ? c : -c);
    }
    return from == to;
}

}  // namespace tessaric::test
