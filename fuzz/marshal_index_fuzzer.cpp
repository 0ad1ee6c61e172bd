// Feeds arbitrary bytes to the walk that checks and indexes a save, then reads every value of
// the index, finds the generals' records by it and edits it in place. Beyond the sanitizers' own
// findings it stops on any answer that breaks the index's contract.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "fields/structure/attribute_record.h"
#include "fields/structure/record_locator.h"
#include "marshal/marshal_index.h"
#include "support/index_oracle.h"
#include "tables/roster.h"

namespace {

using tessaric::MarshalChild;
using tessaric::MarshalIndex;
using tessaric::MarshalNode;
using tessaric::test::IsObjectType;
using tessaric::test::OnlyCounts;

void Require(bool condition) {
    if (!condition) std::abort();
}

// Passing over the children that end before `offset` lands where reading them one by one does.
void CheckSkip(const MarshalIndex& index, MarshalNode node, std::size_t offset) {
    std::vector<std::size_t> ends;
    MarshalIndex::ChildReader reader = index.Children(node);
    while (reader.Next()) ends.push_back(reader.End());
    MarshalIndex::ChildReader skipping = index.Children(node);
    const std::uint64_t passed = skipping.SkipBefore(offset);
    Require(passed <= static_cast<std::uint64_t>(
                          std::upper_bound(ends.begin(), ends.end(), offset) - ends.begin()));
    for (std::size_t i = passed; i < ends.size(); ++i)
        Require(skipping.Next() && skipping.End() == ends[i]);
    Require(!skipping.Next());
}

// Every value inside `node`, which ends at or before `limit`: its children stand one after the
// other, with only the counts of variable lists between them and after the last.
void Visit(const MarshalIndex& index, MarshalNode node, std::size_t limit) {
    const std::size_t end = index.End(node);
    Require(end > node.offset && end <= limit);
    Require(index.TypeOffset(node) < end);
    const std::uint8_t type = index.Type(node);
    if (type == 'i') Require(index.IntegerLength(node) >= 1 && index.IntegerLength(node) <= 5);
    const tessaric::ByteView payload = index.Payload(node);
    if (!payload.empty()) {
        Require(payload.data() > index.Bytes().data() + node.offset);
        Require(payload.data() + payload.size() <= index.Bytes().data() + end);
    }
    index.ClassName(node);
    index.SymbolName(node);
    if (const std::optional<MarshalNode> target = index.LinkTarget(node)) {
        Require(target->offset < node.offset && IsObjectType(index.Type(*target)));
    }
    std::size_t next = 0;
    MarshalIndex::ChildReader children = index.Children(node);
    while (const std::optional<MarshalChild> child = children.Next()) {
        const MarshalNode first = child->key.value_or(child->value);
        if (next == 0) {
            Require(first.offset > node.offset);
        } else {
            Require(first.offset >= next && OnlyCounts(index.Bytes(), next, first.offset));
        }
        if (child->key) {
            Visit(index, *child->key, end);
            Require(child->value.offset == index.End(*child->key));
        }
        Visit(index, child->value, end);
        next = index.End(child->value);
    }
    if (next != 0) Require(OnlyCounts(index.Bytes(), next, end));
    CheckSkip(index, node, node.offset + (end - node.offset) * 2 / 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tessaric::ByteView bytes(data, size);
    const tessaric::IndexedStructure indexed = tessaric::IndexMarshalStructure(bytes);
    const tessaric::StructureCheck check = tessaric::CheckMarshalStructure(bytes);
    // One walk: the check's answer, and an index exactly when the bytes pass.
    Require(indexed.check.ok == check.ok && indexed.check.offset == check.offset &&
            indexed.check.fault == check.fault);
    Require(indexed.index.has_value() == check.ok);
    if (!indexed.index) return 0;
    const MarshalIndex& index = *indexed.index;

    std::size_t previousEnd = 0;
    for (const MarshalIndex::Dump& dump : index.Dumps()) {
        Require(dump.begin == previousEnd && dump.end > dump.begin + 2);
        Visit(index, dump.Root(), dump.end);
        Require(index.End(dump.Root()) == dump.end);
        for (const MarshalNode object : index.Objects(dump)) {
            Require(object.offset >= dump.begin + 2 && object.offset < dump.end);
            Require(IsObjectType(index.Type(object)));
        }
        previousEnd = dump.end;
    }
    Require(previousEnd == size);

    // The records by structure: each entry's attribute array in front of its name, and a
    // write-back of its values that keeps the length.
    std::vector<tessaric::ByteView> names;
    for (const std::string_view name : tessaric::AttributeRoster()) {
        names.push_back(tessaric::AsBytes(name));
    }
    std::vector<tessaric::GeneralRecord> entries;
    std::vector<tessaric::AttributeRow> rows;
    for (const auto& found : tessaric::LocateRecordsByStructure(index, names)) {
        for (const tessaric::GeneralRecord& entry : found) {
            const std::size_t marker = entry.attributes;
            Require(marker + 18 < static_cast<std::size_t>(entry.position));
            Require(data[marker] == '[' && data[marker + 1] == 0x0D);
            entries.push_back(entry);
            rows.push_back(tessaric::ReadAttributes(bytes, entry));
        }
    }
    // the values as read write nothing
    Require(tessaric::AttributeSplices(bytes, entries, rows).empty());

    // A byte changed, doubled or taken out somewhere: when the index takes the edit in place,
    // the edited bytes pass the check and give that same index.
    std::size_t at = 0;
    for (const std::uint8_t byte : bytes) at = at * 131 + byte;
    at %= size;
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<std::uint8_t> edited(bytes.begin(), bytes.end());
        const auto where = edited.begin() + static_cast<std::ptrdiff_t>(at);
        if (kind == 0) {
            ++*where;
        } else if (kind == 1) {
            edited.insert(where, *where);
        } else {
            edited.erase(where);
        }
        const std::optional<MarshalIndex> moved =
            index.Edited(edited, tessaric::FindChangedRange(bytes, edited));
        if (!moved) continue;
        const tessaric::IndexedStructure whole = tessaric::IndexMarshalStructure(edited);
        Require(whole.index.has_value() && *moved == *whole.index);
    }
    return 0;
}
