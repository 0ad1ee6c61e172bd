#include "generals/attribute_record.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "save/byte_splice.h"
#include "save/byte_text.h"
#include "save/marshal_fixnum.h"
#include "save/marshal_format.h"

namespace tessaric {
namespace {

// Elements 3 to 8 of the attribute array: the value byte of element k + 2 is at q + 5 + 2k.
constexpr int kFirstValueOffset = 7;  // from q: the value byte of element 3
constexpr int kPatchLength = 11;      // six value bytes and the five type bytes between them
constexpr int kLevelOffset = 3;       // from t: link index, type byte, then the level

constexpr int kAttributeMin = 0;
constexpr int kLevelMin = 1;
constexpr int kLevelMax = 50;

std::optional<int> ValueAt(ByteView window, int position) {
    if (position < 1 || static_cast<std::size_t>(position) > window.size()) return std::nullopt;
    return DecodeValueByte(window[static_cast<std::size_t>(position) - 1]);
}

// A value beyond int is shown as the nearest int.
int ShownValue(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// The value of the integer whose type byte stands at `at`, and its form's length.
std::optional<StoredInteger> IntegerValueAt(ByteView image, Offset at) {
    return MarshalIntegerAtOffset(image, at + 1);
}

std::optional<int> StoredValue(ByteView image, Offset at) {
    const std::optional<StoredInteger> stored = IntegerValueAt(image, at);
    return stored ? std::optional(ShownValue(stored->value)) : std::nullopt;
}

// The splices of an entry found by structure: each value of the row that differs from the one
// shown for the stored value, in the form Ruby writes it. A value left as shown keeps its stored
// bytes, whatever their form: a longer form than Ruby's, or a value beyond int shown as the
// nearest int.
void AddAttributeSplices(ByteView image, const RecordEntry& entry, const AttributeRow& row,
                         std::vector<Splice>& splices) {
    for (std::size_t k = 0; k < kAttributeCount; ++k) {
        const Offset at = (*entry.attributeValues)[k];
        const std::optional<StoredInteger> stored = IntegerValueAt(image, at);
        if (!row[k] || !stored || *row[k] == ShownValue(stored->value)) continue;
        const Offset end = at + 1 + static_cast<Offset>(stored->length);
        splices.push_back({at, end, TypedIntegerBytes(marshal::kFixnum, *row[k])});
    }
}

}  // namespace

int DecodeValueByte(std::uint8_t byte) { return byte == 0 ? 0 : static_cast<int>(byte) - 5; }

AttributeRow ReadAttributes(ByteView image, const RecordEntry& entry) {
    AttributeRow row;
    const ByteView pre = entry.PreWindow(image);
    for (std::size_t k = 0; k < kAttributeCount; ++k) {
        row[k] = entry.attributeValues
                     ? StoredValue(image, (*entry.attributeValues)[k])
                     : ValueAt(pre, entry.q + kFirstValueOffset + 2 * static_cast<int>(k));
    }
    if (entry.level) {
        // found by its name; a level beyond int is shown as the nearest int, and never written
        row[kLevelIndex] = ShownValue(*entry.level);
    } else if (entry.t != -1) {
        row[kLevelIndex] = ValueAt(entry.PostWindow(image), entry.t + kLevelOffset);
    }
    return row;
}

std::string ClampAttribute(std::string_view text) {
    return ClampNumberText(text, kAttributeMin, kAttributeMax);
}

std::string ClampLevel(std::string_view text) {
    return ClampNumberText(text, kLevelMin, kLevelMax);
}

std::uint8_t AttributeByte(int value) {
    if (value == 0) return 0;
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) + 5);
}

Bytes PatchAttributes(ByteView image, std::span<const RecordEntry> entries,
                      std::span<const AttributeRow> rows) {
    Bytes patched(image.begin(), image.end());
    std::vector<Splice> splices;
    const std::size_t count = std::min(entries.size(), rows.size());
    for (std::size_t i = 0; i < count; ++i) {
        const RecordEntry& entry = entries[i];
        const AttributeRow& row = rows[i];
        if (entry.attributeValues) {
            AddAttributeSplices(image, entry, row, splices);
            continue;
        }
        if (entry.q < 1) continue;
        for (int j = 0; j < kPatchLength; ++j) {
            const int offset = entry.q + kFirstValueOffset + j;  // in the pre-window
            if (offset > entry.PreWindowLength()) break;
            const long long position = entry.ImagePositionInPreWindow(offset);
            if (position < 1 || position > static_cast<long long>(patched.size())) continue;
            std::uint8_t byte = marshal::kFixnum;
            if (j % 2 == 0) {
                const std::optional<int>& value = row[static_cast<std::size_t>(j / 2)];
                if (!value) continue;
                byte = AttributeByte(*value);
            }
            patched[static_cast<std::size_t>(position) - 1] = byte;
        }
    }
    // the byte patches keep the length, so the splices' offsets still hold
    ApplySplices(patched, std::move(splices));
    return patched;
}

void MaxAttributes(AttributeRow& row) {
    for (std::size_t k = 0; k < kLevelIndex; ++k) {
        if (row[k]) row[k] = kAttributeMax;
    }
}

}  // namespace tessaric
