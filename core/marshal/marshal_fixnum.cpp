#include "marshal/marshal_fixnum.h"

#include "marshal/marshal_format.h"

namespace tessaric {

std::optional<StoredInteger> MarshalIntegerAt(ByteView image, int position) {
    if (position < 1) return std::nullopt;
    return MarshalIntegerAtOffset(image, static_cast<Offset>(position) - 1);
}

std::optional<StoredInteger> MarshalIntegerAtOffset(ByteView image, Offset offset) {
    Offset end = offset;
    std::int64_t value = 0;
    if (!marshal::ReadLong(image, end, value)) return std::nullopt;
    return StoredInteger{value, static_cast<int>(end - offset)};
}

void AppendMarshalInteger(SmallBytes& bytes, std::int32_t value) {
    if (value == 0) return bytes.push_back(0);
    if (value > 0 && value < 123) return bytes.push_back(static_cast<std::uint8_t>(value + 5));
    if (value < 0 && value > -124) return bytes.push_back(static_cast<std::uint8_t>(value - 5));
    const std::size_t length = bytes.size();
    bytes.push_back(0);
    std::int64_t rest = value;
    for (int i = 1; i <= 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(rest & 0xFF));
        rest >>= 8;  // arithmetic: a negative value ends in -1
        if (rest == 0 || rest == -1) {
            bytes[length] = static_cast<std::uint8_t>(rest == 0 ? i : -i);
            break;
        }
    }
}

SmallBytes MarshalIntegerBytes(std::int32_t value) {
    SmallBytes bytes;
    AppendMarshalInteger(bytes, value);
    return bytes;
}

SmallBytes TypedIntegerBytes(std::uint8_t type, std::int32_t value) {
    SmallBytes bytes{type};
    AppendMarshalInteger(bytes, value);
    return bytes;
}

}  // namespace tessaric
