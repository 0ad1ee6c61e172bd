#include "fields/structure/attribute_record.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "marshal/marshal_fixnum.h"
#include "marshal/marshal_format.h"

namespace tessaric {
namespace {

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
void AddAttributeSplices(ByteView image, const GeneralRecord& record, const AttributeRow& row,
                         std::vector<Splice>& splices) {
    for (std::size_t k = 0; k < kAttributeCount; ++k) {
        const Offset at = record.attributeValues[k];
        const std::optional<StoredInteger> stored = IntegerValueAt(image, at);
        if (!row[k] || !stored || *row[k] == ShownValue(stored->value)) continue;
        const Offset end = at + 1 + static_cast<Offset>(stored->length);
        splices.push_back({at, end, TypedIntegerBytes(marshal::kFixnum, *row[k])});
    }
}

}  // namespace

AttributeRow ReadAttributes(ByteView image, const GeneralRecord& record) {
    AttributeRow row;
    for (std::size_t k = 0; k < kAttributeCount; ++k) {
        row[k] = StoredValue(image, record.attributeValues[k]);
    }
    // found by its name; a level beyond int is shown as the nearest int, and never written
    if (record.level) row[kLevelIndex] = ShownValue(*record.level);
    return row;
}

std::vector<Splice> AttributeSplices(ByteView image, std::span<const GeneralRecord> records,
                                     std::span<const AttributeRow> rows) {
    std::vector<Splice> splices;
    const std::size_t count = std::min(records.size(), rows.size());
    splices.reserve(count * kAttributeCount);
    for (std::size_t i = 0; i < count; ++i) {
        AddAttributeSplices(image, records[i], rows[i], splices);
    }
    return splices;
}

}  // namespace tessaric
