#pragma once
// The whole save as a tree over its structure index: what a tree row shows of a value and the
// kind of each value. Texts are UTF-8; the window writes them with its own words.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marshal/marshal_index.h"
#include "marshal/save_image.h"
#include "text/utf8_text.h"

namespace tessaric {

// A value of the tree and how its parent holds it: `position` counts the parent's children from
// 0 (an array's index), `key` is a hash key or an instance variable's name.
struct TreeEntry {
    std::optional<MarshalNode> key;
    MarshalNode value;
    std::uint32_t position = 0;
};

// A value column shows at most this many characters of a text, so that a string of any size
// paints at once.
inline constexpr std::size_t kShownCharacters = 300;

// What a row shows of a value. Where the text stands for more than it shows, `bytes` is the size
// of what it stands for: a text cut after kShownCharacters, ended by "…"; a Bignum too long for
// decimal digits, shown as "Bignum"; a user-defined payload, shown as its class.
struct ShownValue {
    std::string text;
    std::optional<std::size_t> bytes = std::nullopt;

    bool operator==(const ShownValue&) const = default;
};

// The bytes as EscapedText writes them, past kShownCharacters cut.
ShownValue ShownBytes(ByteView bytes);

// The name column: an instance variable's name, a hash key as its value, "[n]" otherwise.
ShownValue ShownEntryName(const MarshalIndex& index, const TreeEntry& entry);
// The name's text alone, as a path names the entry.
std::string EntryName(const MarshalIndex& index, const TreeEntry& entry);
// The name of a dump's top node: its root object's class, or the root's type.
std::string DumpName(const MarshalIndex& index, const MarshalIndex::Dump& dump);
// The value column: strings as ShownBytes, integers, floats, nil,
// true, false and symbols as Ruby writes them, a link as "→", its target's class and the target's
// 1-based byte position ("→ Game_Actor @120"), a user-defined payload as its class and size,
// objects as their class, arrays and hashes as their size.
ShownValue ShownValueOf(const MarshalIndex& index, MarshalNode node);
// Ruby's name of the value's type ("Integer", "bool", "_dump" ...): the name of a dump whose
// root has no class.
std::string TypeText(const MarshalIndex& index, MarshalNode node);

// The kinds of value the type column tells apart.
enum class ValueKind {
    kInteger,
    kFloat,
    kString,
    kSymbol,
    kArray,
    kHash,
    kObject,
    kStruct,
    kLink,
    kUserData,  // a value of its class's own format: _dump, marshal_dump or data
    kRegexp,
    kClass,
    kModule,
    kTrue,
    kFalse,
    kNil,
};
ValueKind KindOf(const MarshalIndex& index, MarshalNode node);

// Strings longer than this are shown, never changed in place: a text editor would hold every
// character of them.
inline constexpr std::size_t kLongestEditedString = 1 << 20;

// A row of the tree: the entries from its dump's root down to it (empty for the root itself).
struct TreeHit {
    std::size_t dump = 0;
    std::vector<TreeEntry> path;
};

// The entries from a dump's root down to the node at `target`: how a link's target is reached.
// None when no value of the tree begins there.
std::optional<TreeHit> PathTo(const MarshalIndex& index, MarshalNode target);

}  // namespace tessaric
