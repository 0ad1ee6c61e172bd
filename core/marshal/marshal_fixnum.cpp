/*
 * Reads and writes Marshal's variable-length integer: reading goes through marshal::ReadLong, a
 * 1-based position being turned into an offset first, and the functions that give bytes build on
 * AppendMarshalInteger.
 */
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
    // made apart and appended at once: written into hundreds of splices a click
    std::uint8_t form[5] = {};
    std::size_t length = 1;
    if (value > 0 && value < 123) {
        form[0] = static_cast<std::uint8_t>(value + 5);
    } else if (value < 0 && value > -124) {
        form[0] = static_cast<std::uint8_t>(value - 5);
    } else if (value != 0) {
        // Low byte first until only the sign is left: 300 gives 2C, then 01, and becomes 02 2C 01;
        // -129 gives 7F with the rest at -1 and becomes FF 7F. An int32 takes at most four turns,
        // which with the count byte fill the five bytes of the form.
        std::int64_t rest = value;
        do {
            form[length++] = static_cast<std::uint8_t>(rest & 0xFF);
            rest >>= 8;  // arithmetic: a negative value ends in -1
        } while (rest != 0 && rest != -1);
        const auto count = static_cast<int>(length - 1);
        form[0] = static_cast<std::uint8_t>(rest == 0 ? count : -count);
    }
    bytes.append({form, length});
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
