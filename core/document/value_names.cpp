/*
 * Looks up the game's own word for a value or hash key of the tree, answering with the empty text
 * whenever a check fails. An object is named from its own variables and returns before the id
 * tables are tried. Other values and keys must sit under the right holder, go through IntegerOf,
 * and have their number looked up in a table.
 */
#include "document/value_names.h"

#include <optional>

#include "load/member_array.h"
#include "load/roster.h"
#include "weapons/weapon_table.h"

namespace tessaric {
namespace {

std::string_view AsText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::optional<std::int64_t> IntegerOf(const MarshalIndex& index, MarshalNode node) {
    if (KindOf(index, node) != ValueKind::kInteger || index.IntegerLength(node) == 0) {
        return std::nullopt;
    }
    return index.IntegerValue(node);
}

// The tables' names of ids without a known general or weapon begin with this.
constexpr std::string_view kUnknownName = "未知";

}  // namespace

std::string ValueGameName(const MarshalIndex& index, const TreeEntry& entry,
                          std::string_view holder) {
    if (KindOf(index, entry.value) == ValueKind::kObject) {
        MarshalIndex::ChildReader reader = index.Children(entry.value);
        while (const std::optional<MarshalChild> child = reader.Next()) {
            if (child->key && AsText(index.SymbolName(*child->key)) == "@name") {
                // The first @name settles it: one that is not a string ends the search with no
                // name.
                if (KindOf(index, child->value) != ValueKind::kString) return {};
                return ShownText(index.Payload(child->value));
            }
        }
        return {};
    }
    if (holder != "@actors" && holder != "@actors2") return {};
    const std::optional<std::int64_t> id = IntegerOf(index, entry.value);
    if (!id) return {};
    const std::string_view name = RosterName(RosterKeyOf(*id));
    // A placeholder from the table counts as no name.
    return name.starts_with(kUnknownName) ? std::string() : std::string(name);
}

std::string KeyGameName(const MarshalIndex& index, const TreeEntry& entry,
                        std::string_view holder) {
    if (holder != "@weapons" || !entry.key) return {};
    const std::optional<std::int64_t> id = IntegerOf(index, *entry.key);
    // Checked at 64 bits, before the cast to int: 65536 is turned away here.
    if (!id || *id < 0 || *id > 0xFFFF) return {};
    std::string name = WeaponName(static_cast<int>(*id));
    return name.starts_with(kUnknownName) ? std::string() : name;
}

}  // namespace tessaric
