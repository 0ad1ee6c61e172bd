/*
 * Turns new field values into splices over nodes of the parsed index. Each builder first checks
 * the node's type and gives no splice when it does not match. The collection builders replace the
 * count and the elements in a single splice, which keeps the two in agreement. Unlocking reuses
 * the integer builder for each element and appends to the caller's list instead of returning a
 * splice.
 */
#include "fields/structure/field_writes.h"

#include <algorithm>

#include "fields/number_text.h"
#include "marshal/marshal_fixnum.h"
#include "marshal/marshal_format.h"

namespace tessaric {
namespace {

constexpr std::int32_t kUnlockedId = 1;

// The ids the story's arrays hold: 0 to 122, in the one-byte form. An array with any other is
// left as it is, as the marker path leaves it.
bool IsStoryId(const MarshalIndex& index, MarshalNode element) {
    // The one-byte form also covers negative integers down to -123, hence the separate test of the
    // sign.
    return index.IntegerLength(element) == 1 && index.IntegerValue(element) >= 0;
}

SmallBytes CountBytes(std::size_t count) {
    return MarshalIntegerBytes(static_cast<std::int32_t>(count));
}

}  // namespace

std::optional<Splice> MembersSplice(const MarshalIndex& index, MarshalNode array,
                                    std::span<const Member> members) {
    const std::optional<CollectionBody> body =
        index.Type(array) == marshal::kArray ? BodyOf(index, array) : std::nullopt;
    if (!body) return std::nullopt;
    Splice splice{body->begin, body->end, CountBytes(members.size())};
    for (const Member& member : members) {
        // The kept bytes are copied as they are, type byte included, so an unchanged member is not
        // encoded again.
        splice.bytes.append(member.element);
    }
    return splice;
}

std::optional<Splice> BattleMembersSplice(const MarshalIndex& index, MarshalNode battleMembers,
                                          MarshalNode party, std::size_t memberCount) {
    const std::optional<CollectionBody> body =
        index.Type(battleMembers) == marshal::kArray ? BodyOf(index, battleMembers) : std::nullopt;
    // A marshal link names an earlier object by its number in the stream, so the battle members
    // can be written only when the party array has such a number.
    const std::optional<std::size_t> number = ObjectNumber(index, party);
    // The upper bound must hold before the number is narrowed to 32 bits for the link.
    if (!body || !number || *number > static_cast<std::size_t>(kMarshalIntegerMax)) {
        return std::nullopt;
    }
    const SmallBytes link =
        TypedIntegerBytes(marshal::kObjectLink, static_cast<std::int32_t>(*number));
    Splice splice{body->begin, body->end, CountBytes(memberCount)};
    for (std::size_t i = 0; i < memberCount; ++i) {
        // The same link is repeated for each member: a count of 3 writes three identical
        // references to the party array, not three actor ids.
        splice.bytes.append(link);
    }
    return splice;
}

std::optional<Splice> WeaponsSplice(const MarshalIndex& index, MarshalNode weapons,
                                    std::span<const WeaponRow> rows) {
    const std::uint8_t type = index.Type(weapons);
    // A hash with a default value has its own type byte, and both forms are accepted.
    const std::optional<CollectionBody> body =
        type == marshal::kHash || type == marshal::kHashWithDefault ? BodyOf(index, weapons)
                                                                    : std::nullopt;
    if (!body) return std::nullopt;
    Splice splice{body->begin, body->end, CountBytes(rows.size())};
    for (const WeaponRow& row : rows) {
        splice.bytes.append(TypedIntegerBytes(marshal::kFixnum, row.id));
        // The quantity is still the cell's text here; text that is not a number is written as 0.
        splice.bytes.append(TypedIntegerBytes(
            marshal::kFixnum, static_cast<std::int32_t>(NumberFromText(row.quantity))));
    }
    return splice;
}

std::optional<Splice> IntegerSplice(const MarshalIndex& index, MarshalNode value,
                                    std::int32_t replacement) {
    if (index.Type(value) != marshal::kFixnum) return std::nullopt;
    // The range runs from the type byte to the end of the stored value, so the length may change:
    // 300 stored as 69 02 2C 01 becomes 69 0A when replaced by 5.
    return Splice{value.offset, index.End(value), TypedIntegerBytes(marshal::kFixnum, replacement)};
}

UnlockOutcome UnlockArray(const MarshalIndex& index, std::optional<MarshalNode> array,
                          std::vector<Splice>& splices) {
    if (!array) return UnlockOutcome::MissingMarker;
    const std::optional<CollectionBody> body =
        index.Type(*array) == marshal::kArray ? BodyOf(index, *array) : std::nullopt;
    if (!body) return UnlockOutcome::UnsupportedElements;
    if (body->children.empty()) return UnlockOutcome::Empty;
    // Splices are gathered here first, so that an unsupported element found halfway leaves the
    // caller's list untouched.
    std::vector<Splice> unlocked;
    for (const MarshalChild& element : body->children) {
        const std::optional<Splice> splice = IntegerSplice(index, element.value, kUnlockedId);
        // The missing splice is tested first, so the id check runs only on elements that are
        // integers.
        if (!splice || !IsStoryId(index, element.value)) {
            return UnlockOutcome::UnsupportedElements;
        }
        unlocked.push_back(*splice);
    }
    splices.insert(splices.end(), unlocked.begin(), unlocked.end());
    return UnlockOutcome::Unlocked;
}

}  // namespace tessaric
