/*
 * Turns the party's part of an indexed save into plain values. FindPartyFields runs first and
 * picks the party object; its nodes are then handed to the readers, which decode them through the
 * same index. The readers change nothing and keep no state. A value of an unexpected kind is
 * reported in the result, as a false flag, an empty optional or a zero, so callers must look at it
 * before they trust a list to be complete.
 */
#include "fields/structure/party_fields.h"

#include <algorithm>
#include <string_view>

#include "marshal/marshal_fixnum.h"
#include "marshal/marshal_format.h"
#include "tables/weapon_table.h"

namespace tessaric {
namespace {

// A value as Marshal.load gives it: the object an '@' link names, any other value itself.
MarshalNode Resolved(const MarshalIndex& index, MarshalNode value) {
    // A value that is no link has no target, so value_or hands it back. Without this step an
    // @actors stored as a link would fail the array test in FindPartyFields.
    return index.LinkTarget(value).value_or(value);
}

bool IsInteger(const MarshalIndex& index, MarshalNode value) {
    return index.Type(value) == marshal::kFixnum;
}

}  // namespace

PartyFields FindPartyFields(const MarshalIndex& index) {
    const struct {
        std::string_view name;
        std::optional<MarshalNode> PartyFields::*field;
    } kVariables[] = {
        {"@actors", &PartyFields::party},
        {"@actors2", &PartyFields::office},
        {"@gold", &PartyFields::money},
        {"@initialize_battle_members", &PartyFields::battleMembers},
        {"@items", &PartyFields::items},
        {"@weapons", &PartyFields::weapons},
        {"@armors", &PartyFields::armors},
        {"@cant_join_actors", &PartyFields::cantJoin},
        {"@cant_remove_actors", &PartyFields::cantRemove},
    };
    for (const MarshalIndex::Dump& dump : index.Dumps()) {
        for (const MarshalNode object : index.Objects(dump)) {
            if (index.Type(object) != 'o') continue;
            // Fresh for each object, so variables gathered from an object that turns out not to be
            // the party never mix with those of the next one.
            PartyFields fields;
            MarshalIndex::ChildReader variables = index.Children(object);
            for (MarshalChild variable; variables.Next(variable);) {
                if (!variable.key) continue;
                const std::string_view name = AsText(index.SymbolName(*variable.key));
                // As Marshal.load sets them, a later variable of the same name wins.
                for (const auto& known : kVariables) {
                    if (known.name == name) fields.*known.field = Resolved(index, variable.value);
                }
            }
            // Tested after all variables are read, because @actors may stand before or after the
            // others. An @actors of another type does not end the search.
            if (fields.party && index.Type(*fields.party) == marshal::kArray) return fields;
        }
    }
    return {};
}

MemberArray ReadMembers(const MarshalIndex& index, MarshalNode array) {
    MemberArray members;
    const std::optional<CollectionBody> body =
        index.Type(array) == marshal::kArray ? BodyOf(index, array) : std::nullopt;
    if (!body) {
        members.readable = false;
        return members;
    }
    // The length is the sum of the stored forms, type byte included: ids 3 and 200 stand as 69 08
    // and 69 01 C8, which gives 2 + 3 = 5.
    const ByteView bytes = index.Bytes();
    for (const MarshalChild& element : body->children) {
        if (!IsInteger(index, element.value)) {
            members.readable = false;
            break;
        }
        const Offset end = index.End(element.value);
        const ByteView form = bytes.subspan(element.value.offset, end - element.value.offset);
        members.members.push_back({index.IntegerValue(element.value), form});
        members.length += static_cast<int>(form.size());
    }
    return members;
}

std::optional<std::int64_t> ReadMoney(const MarshalIndex& index, MarshalNode money) {
    if (!IsInteger(index, money)) return std::nullopt;
    const std::int64_t value = index.IntegerValue(money);
    // Zero is a valid amount; a negative one gives none, just as a non-integer does.
    return value >= 0 ? std::optional(value) : std::nullopt;
}

WeaponStock ReadWeaponStock(const MarshalIndex& index, MarshalNode weapons) {
    WeaponStock stock;
    const std::optional<CollectionBody> body =
        index.Type(weapons) == marshal::kHash || index.Type(weapons) == marshal::kHashWithDefault
            ? BodyOf(index, weapons)
            : std::nullopt;
    if (!body) {
        stock.readable = false;
        return stock;
    }
    for (const MarshalChild& pair : body->children) {
        if (!pair.key || !IsInteger(index, *pair.key) || !IsInteger(index, pair.value)) {
            stock.readable = false;
            break;
        }
        const std::int64_t id = index.IntegerValue(*pair.key);
        const std::int64_t quantity = index.IntegerValue(pair.value);
        // Clamping keeps an id beyond the int range outside 0..65535, so CheckWeaponRows still
        // refuses it. A plain cast could wrap it into a valid id: 4294967301 would become 5.
        const int shownId = static_cast<int>(std::clamp<std::int64_t>(id, INT32_MIN, INT32_MAX));
        stock.rows.push_back({WeaponName(shownId), std::to_string(quantity), shownId});
    }
    return stock;
}

int ElementCount(const MarshalIndex& index, MarshalNode array) {
    if (index.Type(array) != marshal::kArray) return 0;
    const std::optional<CollectionBody> body = BodyOf(index, array);
    return body ? static_cast<int>(body->children.size()) : 0;
}

std::optional<std::size_t> ObjectNumber(const MarshalIndex& index, MarshalNode object) {
    for (const MarshalIndex::Dump& dump : index.Dumps()) {
        // Numbering starts again at 0 in each dump, so the dump holding the object is found first;
        // its end offset is already outside it.
        if (object.offset < dump.begin || object.offset >= dump.end) continue;
        const std::span<const MarshalNode> objects = index.Objects(dump);
        const auto found = std::find(objects.begin(), objects.end(), object);
        if (found == objects.end()) return std::nullopt;
        return static_cast<std::size_t>(found - objects.begin());
    }
    return std::nullopt;
}

}  // namespace tessaric
