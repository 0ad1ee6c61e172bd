#include "fields/markers/record_values.h"

#include <algorithm>

#include "marshal/marshal_format.h"

namespace tessaric {
namespace {

// Elements 3 to 8 of the attribute array: the value byte of element k + 2 is at q + 5 + 2k.
constexpr int kFirstValueOffset = 7;  // from q: the value byte of element 3
constexpr int kPatchLength = 11;      // six value bytes and the five type bytes between them
constexpr int kLevelOffset = 3;       // from t: link index, type byte, then the level

std::optional<int> ValueAt(ByteView window, int position) {
    if (position < 1 || static_cast<std::size_t>(position) > window.size()) return std::nullopt;
    return DecodeValueByte(window[static_cast<std::size_t>(position) - 1]);
}

}  // namespace

int DecodeValueByte(std::uint8_t byte) { return byte == 0 ? 0 : static_cast<int>(byte) - 5; }

std::uint8_t AttributeByte(int value) {
    if (value == 0) return 0;
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) + 5);
}

AttributeRow ReadAttributes(ByteView image, const RecordEntry& entry) {
    AttributeRow row;
    const ByteView pre = entry.PreWindow(image);
    for (std::size_t k = 0; k < kAttributeCount; ++k) {
        row[k] = ValueAt(pre, entry.q + kFirstValueOffset + 2 * static_cast<int>(k));
    }
    if (entry.t != -1) {
        row[kLevelIndex] = ValueAt(entry.PostWindow(image), entry.t + kLevelOffset);
    }
    return row;
}

std::vector<Splice> AttributeSplices(ByteView image, std::span<const RecordEntry> entries,
                                     std::span<const AttributeRow> rows) {
    std::vector<Splice> splices;
    const std::size_t count = std::min(entries.size(), rows.size());
    for (std::size_t i = 0; i < count; ++i) {
        const RecordEntry& entry = entries[i];
        const AttributeRow& row = rows[i];
        if (entry.q < 1) continue;
        for (int j = 0; j < kPatchLength; ++j) {
            const int offset = entry.q + kFirstValueOffset + j;  // in the pre-window
            if (offset > entry.PreWindowLength()) break;
            const long long position = entry.ImagePositionInPreWindow(offset);
            if (position < 1 || position > static_cast<long long>(image.size())) continue;
            std::uint8_t byte = marshal::kFixnum;
            if (j % 2 == 0) {
                const std::optional<int>& value = row[static_cast<std::size_t>(j / 2)];
                if (!value) continue;
                byte = AttributeByte(*value);
            }
            const auto at = static_cast<Offset>(position - 1);
            splices.push_back({at, at + 1, {byte}});
        }
    }
    return splices;
}

}  // namespace tessaric
