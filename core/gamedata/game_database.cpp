#include "gamedata/game_database.h"

#include <optional>
#include <string_view>

#include "marshal/marshal_index.h"
#include "text/utf8_text.h"

namespace tessaric {
namespace {

using namespace marshal;  // the type bytes

// The engine's databases nest a few values deep; a walk of this many frames holds any of them.
constexpr std::size_t kDeepestDatabase = 128;

// The value itself, or the object a link names: Marshal writes a string met twice as a link.
MarshalNode Resolved(const MarshalIndex& index, MarshalNode node) {
    const std::optional<MarshalNode> target = index.LinkTarget(node);
    return target ? *target : node;
}

std::optional<std::string> TextOf(const MarshalIndex& index, MarshalNode node) {
    node = Resolved(index, node);
    if (index.Type(node) != kString) return std::nullopt;
    return ReplacedText(index.Payload(node), kLongestGameText);
}

std::optional<std::int64_t> IntegerOf(const MarshalIndex& index, MarshalNode node) {
    if (index.Type(node) != kFixnum) return std::nullopt;
    return index.IntegerValue(node);
}

// How many elements an array holds, as its header says (the walk has checked it against the bytes).
std::size_t ArrayLength(const MarshalIndex& index, MarshalNode array) {
    std::size_t at = index.TypeOffset(array) + 1;
    std::int64_t length = 0;
    marshal::ReadLong(index.Bytes(), at, length);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

// The root of the bytes' first dump, when they are well-formed dumps.
std::optional<MarshalIndex> IndexOf(ByteView bytes) {
    IndexedStructure indexed = IndexMarshalStructure(bytes, kDeepestDatabase);
    return std::move(indexed.index);
}

// An object's entry: its @id, or `position` without one.
std::optional<GameEntry> EntryOf(const MarshalIndex& index, MarshalNode node,
                                 std::uint32_t position) {
    node = Resolved(index, node);
    if (index.Type(node) != kObject) return std::nullopt;
    GameEntry entry;
    entry.id = position;
    MarshalIndex::ChildReader reader = index.Children(node);
    MarshalChild child;
    while (reader.Next(child)) {
        if (!child.key) continue;
        const std::string_view name = AsText(index.SymbolName(*child.key));
        if (name == "@id") {
            if (const std::optional<std::int64_t> id = IntegerOf(index, child.value))
                entry.id = *id;
        } else if (name == "@name") {
            if (std::optional<std::string> text = TextOf(index, child.value)) {
                entry.name = std::move(*text);
            }
        } else if (name == "@description") {
            if (std::optional<std::string> text = TextOf(index, child.value)) {
                entry.description = std::move(*text);
            }
        } else if (name == "@price") {
            entry.price = IntegerOf(index, child.value);
        }
    }
    return entry;
}

// An array of strings by index, as the system holds the switches' and variables' names.
std::vector<std::string> TextsOf(const MarshalIndex& index, MarshalNode node) {
    std::vector<std::string> texts;
    node = Resolved(index, node);
    if (index.Type(node) != kArray) return texts;
    texts.reserve(ArrayLength(index, node));
    MarshalIndex::ChildReader reader = index.Children(node);
    MarshalChild child;
    while (reader.Next(child)) texts.push_back(TextOf(index, child.value).value_or(std::string()));
    return texts;
}

}  // namespace

GameTableRead ReadGameTable(ByteView bytes) {
    GameTableRead read;
    const std::optional<MarshalIndex> index = IndexOf(bytes);
    if (!index) {
        read.problem = DatabaseProblem::kNotMarshal;
        return read;
    }
    const MarshalNode root = index->Dumps().front().Root();
    if (index->Type(root) != kArray) {
        read.problem = DatabaseProblem::kNotDatabase;
        return read;
    }
    read.entries.reserve(ArrayLength(*index, root));
    MarshalIndex::ChildReader reader = index->Children(root);
    MarshalChild child;
    for (std::uint32_t position = 0; reader.Next(child); ++position) {
        if (std::optional<GameEntry> entry = EntryOf(*index, child.value, position)) {
            read.entries.push_back(std::move(*entry));
        }
    }
    return read;
}

GameSystemRead ReadGameSystem(ByteView bytes) {
    GameSystemRead read;
    const std::optional<MarshalIndex> index = IndexOf(bytes);
    if (!index) {
        read.problem = DatabaseProblem::kNotMarshal;
        return read;
    }
    const MarshalNode root = index->Dumps().front().Root();
    if (index->Type(root) != kObject) {
        read.problem = DatabaseProblem::kNotDatabase;
        return read;
    }
    MarshalIndex::ChildReader reader = index->Children(root);
    MarshalChild child;
    while (reader.Next(child)) {
        if (!child.key) continue;
        const std::string_view name = AsText(index->SymbolName(*child.key));
        if (name == "@switches") read.switches = TextsOf(*index, child.value);
        if (name == "@variables") read.variables = TextsOf(*index, child.value);
    }
    return read;
}

}  // namespace tessaric
