#include "fields/structure/record_locator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "marshal/marshal_format.h"

namespace tessaric {
namespace {

constexpr std::string_view kLevelVariable = "@level";
constexpr std::size_t kAttributeElements = 8;

// The names to look for, sorted by their bytes, each with its place in the caller's list.
class NameTable {
  public:
    explicit NameTable(std::span<const ByteView> names) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!names[i].empty()) names_.emplace_back(AsText(names[i]), i);
        }
        std::sort(names_.begin(), names_.end());
    }

    // The names equal to the bytes (more than one when the list repeats a name).
    std::span<const std::pair<std::string_view, std::size_t>> Find(ByteView bytes) const {
        const std::string_view text = AsText(bytes);
        const auto [first, last] =
            std::equal_range(names_.begin(), names_.end(), std::pair(text, std::size_t{0}),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        return {first, last};
    }

  private:
    std::vector<std::pair<std::string_view, std::size_t>> names_;
};

// ---- By structure ----

// An array of exactly eight integers, in any of their forms.
bool IsAttributeArray(const MarshalIndex& index, MarshalNode value) {
    if (index.Type(value) != marshal::kArray) return false;
    const ByteView bytes = index.Bytes();
    const std::size_t at = index.TypeOffset(value);
    if (bytes.size() - at < 2 + 2 * kAttributeElements || bytes[at + 1] != 0x0D) return false;
    MarshalIndex::ChildReader elements = index.Children(value);
    for (std::size_t k = 0; k < kAttributeElements; ++k) {
        const std::optional<MarshalChild> element = elements.Next();
        if (!element || index.Type(element->value) != marshal::kFixnum) return false;
    }
    return true;
}

// Where the values of elements 3 to 8 of an attribute array stand.
std::array<Offset, kAttributeCount> AttributeValues(const MarshalIndex& index,
                                                    MarshalNode attributes) {
    std::array<Offset, kAttributeCount> values{};
    MarshalIndex::ChildReader elements = index.Children(attributes);
    constexpr std::size_t kFirstAttribute = kAttributeElements - kAttributeCount;
    for (std::size_t k = 0; k < kAttributeElements; ++k) {
        const std::optional<MarshalChild> element = elements.Next();
        if (k >= kFirstAttribute) values[k - kFirstAttribute] = element->value.offset;
    }
    return values;
}

bool IsEmptyArray(const MarshalIndex& index, MarshalNode value) {
    const std::size_t at = index.TypeOffset(value);
    return index.Type(value) == marshal::kArray && index.Bytes()[at + 1] == 0x00;
}

// An object's record: its attribute array, the name after it and its level.
struct Record {
    MarshalNode attributes;
    MarshalNode name;
    std::optional<std::int64_t> level;
};

std::optional<Record> ReadRecord(const MarshalIndex& index, MarshalNode object,
                                 const NameTable& names) {
    std::optional<MarshalNode> attributes;  // an attribute array directly followed by []
    std::optional<MarshalNode> candidate;   // the previous variable's value, if an attribute array
    std::optional<MarshalNode> name;
    std::optional<std::int64_t> level;
    MarshalIndex::ChildReader variables = index.Children(object);
    for (MarshalChild variable; variables.Next(variable);) {
        const MarshalNode value = variable.value;
        // As Marshal.load sets them, a later variable of the same name wins.
        if (variable.key && AsText(index.SymbolName(*variable.key)) == kLevelVariable) {
            level = index.Type(value) == marshal::kFixnum ? std::optional(index.IntegerValue(value))
                                                          : std::nullopt;
        }
        if (name) continue;
        if (candidate && IsEmptyArray(index, value)) attributes = candidate;
        candidate = IsAttributeArray(index, value) ? std::optional(value) : std::nullopt;
        if (attributes && index.Type(value) == '"' && !names.Find(index.Payload(value)).empty()) {
            name = value;
        }
    }
    if (!name) return std::nullopt;
    return Record{*attributes, *name, level};
}

std::vector<std::vector<GeneralRecord>> LocateByStructure(const MarshalIndex& index,
                                                          std::span<const ByteView> names) {
    std::vector<std::vector<GeneralRecord>> found(names.size());
    const NameTable table(names);
    const ByteView bytes = index.Bytes();
    for (const MarshalIndex::Dump& dump : index.Dumps()) {
        // Plain objects are registered in the order they stand.
        for (const MarshalNode object : index.Objects(dump)) {
            if (index.Type(object) != 'o') continue;
            const std::optional<Record> record = ReadRecord(index, object, table);
            if (!record) continue;
            const ByteView name = index.Payload(record->name);
            const GeneralRecord entry{static_cast<int>(name.data() - bytes.data()) + 1,
                                      index.TypeOffset(record->attributes),
                                      AttributeValues(index, record->attributes), record->level};
            for (const auto& named : table.Find(name)) {
                std::vector<GeneralRecord>& entries = found[named.second];
                if (entries.size() < kMaxRecordsPerName) entries.push_back(entry);
            }
        }
    }
    return found;
}

}  // namespace

std::vector<std::vector<GeneralRecord>> LocateRecordsByStructure(const MarshalIndex& index,
                                                                 std::span<const ByteView> names) {
    if (TooLargeForRecords(index.Bytes()))
        return std::vector<std::vector<GeneralRecord>>(names.size());
    return LocateByStructure(index, names);
}

}  // namespace tessaric
