/*
 * Prepares the addition of one element to an array or hash in a marshalled save and changes
 * nothing in the index itself. The count stored in the collection separates its elements from what
 * follows them, and AddTo uses it to walk a hash's pairs and propose a key that AddRefusal
 * accepts.
 */
#include "tree/add_rules.h"

#include <algorithm>
#include <string>

#include "marshal/marshal_fixnum.h"
#include "marshal/marshal_format.h"
#include "tree/save_tree.h"

namespace tessaric {

using namespace marshal;  // the type bytes

std::int64_t LoadedCount(const MarshalIndex& index, MarshalNode collection) {
    // The count directly follows the type byte; the offset is 0-based and the read position
    // 1-based, hence + 2. An unreadable count is taken as 0, so the collection then has no
    // elements.
    const std::optional<StoredInteger> count =
        MarshalIntegerAt(index.Bytes(), static_cast<int>(index.TypeOffset(collection)) + 2);
    return count ? count->value : 0;
}

bool IsElementOf(const MarshalIndex& index, MarshalNode collection, std::uint32_t position) {
    // the elements come first, a hash's default value and 'I' variables after them
    return IsResizable(index, collection) && position < LoadedCount(index, collection);
}

StructureValue ValueLike(const MarshalIndex& index, MarshalNode like) {
    switch (KindOf(index, like)) {
        case ValueKind::kString:
            return std::string();
        case ValueKind::kTrue:
        case ValueKind::kFalse:
            return false;
        case ValueKind::kNil:
            return Nil{};
        default:
            return std::int32_t{0};
    }
}

ElementAdd AddTo(const MarshalIndex& index, MarshalNode collection,
                 std::optional<MarshalNode> before, const StructureValue& value,
                 std::string_view stringKey) {
    ElementAdd add{1, collection, std::nullopt, std::nullopt, value};
    if (index.Type(collection) == kArray) {
        add.before = before;
        return add;
    }
    // a free key of the type the hash's keys have
    std::optional<MarshalNode> firstKey;
    // Starting at 0 makes 1 the first key tried when the hash is empty or its integer keys are all
    // negative.
    std::int32_t largest = 0;
    MarshalIndex::ChildReader reader = index.Children(collection);
    for (std::int64_t left = LoadedCount(index, collection); left > 0; --left) {
        const std::optional<MarshalChild> child = reader.Next();
        if (!child || !child->key) break;
        if (!firstKey) firstKey = child->key;
        if (index.Type(*child->key) == kFixnum) {
            largest = std::max<std::int32_t>(
                largest, static_cast<std::int32_t>(index.IntegerValue(*child->key)));
        }
    }
    // The first key alone decides the type, even in a hash of mixed keys.
    const bool stringKeys = firstKey && index.Type(*firstKey) == kString;
    // Integer keys 3 and 7 give 8, then 9; a stringKey "a" gives "a", "a2", "a3".
    for (std::int32_t n = 1;; ++n) {
        add.key = stringKeys
                      ? StructureValue(std::string(stringKey) + (n == 1 ? "" : std::to_string(n)))
                      : StructureValue(std::int32_t{largest + n});
        // The 1000th candidate is returned without being checked, so the result can still be
        // refused.
        if (n == 1000 || !AddRefusal(index, {}, add).Refused()) break;
    }
    return add;
}

}  // namespace tessaric
