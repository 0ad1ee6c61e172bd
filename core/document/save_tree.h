#pragma once
// The whole save as a tree over its structure index: the texts a tree row shows for a value and
// the search over every value. Texts are UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "save/marshal_index.h"
#include "save/save_image.h"

namespace tessaric {

// A value of the tree and how its parent holds it: `position` counts the parent's children from
// 0 (an array's index), `key` is a hash key or an instance variable's name.
struct TreeEntry {
    std::optional<MarshalNode> key;
    MarshalNode value;
    std::uint32_t position = 0;
};

// The name column: an instance variable's name, a hash key as its value, "[n]" otherwise.
std::string EntryName(const MarshalIndex& index, const TreeEntry& entry);
// The name of a dump's top node: its root object's class, or the root's type.
std::string DumpName(const MarshalIndex& index, const MarshalIndex::Dump& dump);
// The value column: strings as text (bytes that are not UTF-8 as \xNN), integers, floats, nil,
// true, false and symbols as Ruby writes them, a link as "→", its target's class and the target's
// 1-based byte position ("→ Game_Actor @120"), a user-defined payload as its class and size,
// objects as their class, arrays and hashes as their size.
std::string ValueText(const MarshalIndex& index, MarshalNode node);
// The type column.
std::string TypeText(const MarshalIndex& index, MarshalNode node);

// The dump the byte at `offset` belongs to; none past the last.
const MarshalIndex::Dump* DumpHolding(const MarshalIndex& index, std::size_t offset);

// Whether the bytes are UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool IsUtf8(ByteView bytes);

// A node whose name or value contains the searched text: the entries from its dump's root down
// to it (empty for the root itself).
struct TreeHit {
    std::size_t dump = 0;
    std::vector<TreeEntry> path;
};
// Every hit in the order of the bytes, at most `limit` of them. A user-defined payload is not
// searched inside.
std::vector<TreeHit> SearchTree(const MarshalIndex& index, std::string_view text,
                                std::size_t limit);

// The entries from a dump's root down to the node at `target`: how a link's target is reached.
// None when no value of the tree begins there.
std::optional<TreeHit> PathTo(const MarshalIndex& index, MarshalNode target);

}  // namespace tessaric
