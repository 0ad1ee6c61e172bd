/*
 * Turns ids into the names the game gives them, judging by where an id stands: the instance
 * variable or list that holds it picks the table. PlaceOf gathers that context, then ValueGameName
 * names a row's value and KeyGameName its hash key, both giving an empty string when no name
 * applies. Actors and weapons go through ActorName and WeaponNameOf, which try the roster and
 * weapon tables before the names passed in. AnyGameNameContains lets a search learn beforehand
 * whether reading names row by row is worth it.
 */
#include "tree/value_names.h"

#include <algorithm>
#include <optional>

#include "fields/member_array.h"
#include "marshal/marshal_format.h"
#include "tables/roster.h"
#include "tables/weapon_table.h"

namespace tessaric {
namespace {

// A Fixnum's value; none for a Bignum, which no id is.
std::optional<std::int64_t> IntegerOf(const MarshalIndex& index, MarshalNode node) {
    if (index.Type(node) != marshal::kFixnum) return std::nullopt;
    return index.IntegerValue(node);
}

// The tables' names of ids without a known general or weapon begin with this.
constexpr std::string_view kUnknownName = "未知";

// Null `names` gives an empty string, so callers can pass the pointer on unchecked.
std::string GameName(const GameNames* names, GameTable table, std::int64_t id) {
    return names != nullptr ? std::string(names->Name(table, id)) : std::string();
}

// The table an instance variable holding one id names.
std::optional<GameTable> TableOfVariable(std::string_view name) {
    // @actor_id and @weapon_id are left out because IdName handles them first, through the
    // functions that have a fallback.
    if (name == "@class_id") return GameTable::kClasses;
    if (name == "@armor1_id" || name == "@armor2_id" || name == "@armor3_id" ||
        name == "@armor4_id") {
        return GameTable::kArmors;
    }
    return std::nullopt;
}

// The name of the integer `id` held under the instance variable `variable`, or, as an element,
// in a list held under `holder`.
std::string IdName(std::int64_t id, std::string_view variable, std::string_view holder,
                   const GameNames* names) {
    if (variable == "@actor_id" || holder == "@actors" || holder == "@actors2") {
        return ActorName(id, names);
    }
    if (variable == "@weapon_id") return WeaponNameOf(id, names);
    if (const std::optional<GameTable> table = TableOfVariable(variable)) {
        return GameName(names, *table, id);
    }
    // A value under some other variable gets no name, even inside a known list: the lists below
    // name only values that have no variable of their own. Without this, any integer variable of
    // an object held under @skills would be named as a skill.
    if (!variable.empty()) return {};
    if (holder == "@skills") return GameName(names, GameTable::kSkills, id);
    if (holder == "@states") return GameName(names, GameTable::kStates, id);
    return {};
}

}  // namespace

// A symbol and a link to one both resolve to the name; any other key, such as an integer or a
// string, gives an empty text.
std::string_view VariableOf(const MarshalIndex& index, MarshalNode key) {
    const std::uint8_t type = index.Type(key);
    return type == marshal::kSymbol || type == marshal::kSymbolLink ? AsText(index.SymbolName(key))
                                                                    : std::string_view();
}

// Unlike VariableOf, this takes string keys too, so a hash entry keyed by a string can also serve
// as a holder.
std::string_view HeldUnder(const MarshalIndex& index, MarshalNode key) {
    if (index.Type(key) == marshal::kString) return AsText(index.Payload(key));
    return VariableOf(index, key);
}

NamePlace PlaceOf(const MarshalIndex& index, const TreeEntry& parent, MarshalNode holding) {
    NamePlace place;
    // An array element has no key, so lists nested directly in an array leave the holder empty.
    if (parent.key) place.holder = HeldUnder(index, *parent.key);
    // The class comes from the value around the parent, one level further up: for an element of a
    // Game_Switches object's @data, the parent is the @data entry and `holding` the Game_Switches
    // object.
    place.holderClass = AsText(index.ClassName(holding));
    return place;
}

std::string ActorName(std::int64_t id, const GameNames* names) {
    const std::string_view name = RosterName(RosterKeyOf(id));
    // A roster name with the unknown prefix counts as no name, so the actors table gets its turn;
    // without `names` the result is empty rather than that placeholder.
    if (!name.starts_with(kUnknownName)) return std::string(name);
    return GameName(names, GameTable::kActors, id);
}

std::string WeaponNameOf(std::int64_t id, const GameNames* names) {
    // The range is checked on the 64-bit id before it is narrowed to int. An id of 70000 skips the
    // weapon table and goes straight to the names passed in.
    std::string name = id >= 0 && id <= 0xFFFF ? WeaponName(static_cast<int>(id)) : std::string();
    if (!name.empty() && !name.starts_with(kUnknownName)) return name;
    return GameName(names, GameTable::kWeapons, id);
}

std::string ValueGameName(const MarshalIndex& index, const TreeEntry& entry, const NamePlace& place,
                          const GameNames* names) {
    const std::uint8_t type = index.Type(entry.value);
    if (type == marshal::kObject) {
        MarshalIndex::ChildReader reader = index.Children(entry.value);
        // An object is named by its own @name, whatever holds it. The walk ends at the first such
        // variable, and one that is no string gives no name.
        for (MarshalChild child; reader.Next(child);) {
            if (child.key && AsText(index.SymbolName(*child.key)) == "@name") {
                if (KindOf(index, child.value) != ValueKind::kString) return {};
                return ShownBytes(index.Payload(child.value)).text;
            }
        }
        return {};
    }
    // a switch is true or false, a variable any value: both are named by their index
    if (!entry.key && place.holder == "@data" && names != nullptr) {
        // This stands before the Fixnum test below, which would turn away true and false. The
        // element at position 12 takes the name of switch 12, whatever its value.
        if (place.holderClass == "Game_Switches") {
            return std::string(names->SwitchName(entry.position));
        }
        if (place.holderClass == "Game_Variables") {
            return std::string(names->VariableName(entry.position));
        }
    }
    // a Bignum is no id
    if (type != marshal::kFixnum) return {};
    std::string_view variable = place.variable;
    // A variable given in the place wins over the entry's own key. PlaceOf leaves it empty, so a 7
    // under @class_id is looked up as class 7 through its key.
    if (variable.empty() && entry.key) variable = VariableOf(index, *entry.key);
    return IdName(index.IntegerValue(entry.value), variable, place.holder, names);
}

std::string KeyGameName(const MarshalIndex& index, const TreeEntry& entry, const NamePlace& place,
                        const GameNames* names) {
    if (!entry.key) return {};
    const std::optional<std::int64_t> id = IntegerOf(index, *entry.key);
    if (!id) return {};
    // In these hashes the key is the id: for 12 => 3 under @items, 12 is named as an item, while
    // ValueGameName gives no name for the 3.
    if (place.holder == "@weapons") return WeaponNameOf(*id, names);
    if (place.holder == "@items") return GameName(names, GameTable::kItems, *id);
    if (place.holder == "@armors") return GameName(names, GameTable::kArmors, *id);
    return {};
}

// A true answer means only that a name may match some row. Placeholder names are not filtered out
// here, which can cost a search time but loses no hit. TreeSearch gives up its search by bytes on
// true, and asks only with a text that is not empty.
bool AnyGameNameContains(std::string_view text, const GameNames* names) {
    const auto holds = [text](std::string_view name) {
        return name.find(text) != std::string_view::npos;
    };
    for (int key = 0; key < 256; ++key) {
        if (holds(RosterName(key))) return true;
    }
    for (int id = 0; id < 1000; ++id) {
        if (holds(WeaponName(id))) return true;
    }
    // The roster and weapon names are tested before this, so the answer can be true without
    // `names`.
    if (names == nullptr) return false;
    for (std::size_t table = 0; table < kGameTableCount; ++table) {
        const GameEntries& entries = names->Entries(static_cast<GameTable>(table));
        if (std::any_of(entries.begin(), entries.end(),
                        [&](const GameEntry& entry) { return holds(entry.name); })) {
            return true;
        }
    }
    return std::any_of(names->Switches().begin(), names->Switches().end(), holds) ||
           std::any_of(names->Variables().begin(), names->Variables().end(), holds);
}

}  // namespace tessaric
