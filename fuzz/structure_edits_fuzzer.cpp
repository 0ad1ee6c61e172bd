// Drives the structure page's edits (document/structure_edits.h) with arbitrary bytes: the
// input's last bytes choose adds, removals and changes aimed at the children of the save's
// arrays and hashes, their own variables and defaults among them. Beyond the sanitizers' own
// findings it stops when an edit that was written leaves bytes that fail the structure check,
// when one that was refused changed the bytes, or when the one removal of a batch is written
// although the core refuses it beforehand (one aimed at anything but an element or entry, or
// at a value a link refers to).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "marshal/marshal_index.h"
#include "tree/value_parsing.h"

using namespace tessaric;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

constexpr std::size_t kNodes = 2000;

struct Child {
    MarshalNode parent;
    MarshalChild child;
};

// The children of every value, parents first, up to kNodes.
std::vector<Child> ReadChildren(const MarshalIndex& index) {
    std::vector<Child> children;
    std::vector<MarshalNode> parents;
    for (const MarshalIndex::Dump& dump : index.Dumps()) parents.push_back(dump.Root());
    for (std::size_t at = 0; at < parents.size() && children.size() < kNodes; ++at) {
        MarshalIndex::ChildReader reader = index.Children(parents[at]);
        while (const std::optional<MarshalChild> child = reader.Next()) {
            children.push_back({parents[at], *child});
            parents.push_back(child->value);
            if (children.size() >= kNodes) break;
        }
    }
    return children;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    // the last eight bytes choose the edits
    const std::uint8_t* choice = data + size - 8;
    const SaveImage bytes(data, data + size - 8);
    const std::optional<MarshalIndex> index = IndexMarshalStructure(bytes).index;
    if (!index) return 0;
    const std::vector<Child> children = ReadChildren(*index);
    if (children.empty()) return 0;

    const StructureValue values[] = {Nil{},
                                     true,
                                     std::int32_t{7},
                                     std::int32_t{1} << 30,
                                     INT32_MIN,
                                     std::string("文字"),
                                     std::string("ab")};
    StructureEdits edits;
    for (int edit = 0; edit < 4; ++edit) {
        const Child& aimed = children[(choice[edit] * 131u + choice[4]) % children.size()];
        const StructureValue& value = values[choice[edit + 4] % std::size(values)];
        switch (choice[edit] % 3) {
            case 0: {
                const ElementRemove remove{aimed.parent,
                                           aimed.child.key.value_or(aimed.child.value)};
                edits.removes.push_back(remove);
                break;
            }
            case 1: {
                ElementAdd add{static_cast<std::uint32_t>(edit + 1), aimed.parent,
                               choice[edit] & 8 ? std::optional(aimed.child.value) : std::nullopt,
                               std::nullopt, value};
                if (index->Type(aimed.parent) != '[') add.key = value;
                edits.adds.push_back(add);
                break;
            }
            default:
                if (IsEditable(*index, aimed.child.value)) {
                    ParsedEdit parsed =
                        ParseEdit(*index, aimed.child.value, choice[edit] & 4 ? "12" : "新的");
                    if (parsed.edit) edits.values.push_back(std::move(*parsed.edit));
                }
                break;
        }
    }
    // a removal refused on its own may be written beside another: the removal of the last link
    // to a value lets the value go too
    const bool refused =
        edits.removes.size() == 1 && RemovalRefusal(*index, edits.removes.front()).Refused();
    std::vector<Splice> splices;
    const StructureRefusal refusal = StructureEditSplices(*index, edits, splices);
    Require(!refused || refusal.Refused());
    if (!refusal.Refused()) {
        SaveImage edited = bytes;
        ApplySplices(edited, std::move(splices));
        Require(IndexMarshalStructure(edited).check.ok);
    } else {
        Require(splices.empty());
    }
    return 0;
}
