#pragma once
// What may be added to the save's tree, and where: elements of arrays and entries of hashes, in
// front of an element or at the end, with a value like its neighbours' and, for a hash, a key
// it does not hold yet. Whether the add or a removal may then be made is the edit rules' word.

#include <cstdint>
#include <optional>
#include <string_view>

#include "marshal/marshal_index.h"
#include "tree/value_parsing.h"

namespace tessaric {

// How many elements (or entries) an array or hash holds in the loaded bytes.
std::int64_t LoadedCount(const MarshalIndex& index, MarshalNode collection);

// Whether the child at `position` of `collection` is one of its elements or entries, which can
// be removed and have others added beside them: the collection takes added and removed elements,
// and the child is no hash's default value nor an instance variable.
bool IsElementOf(const MarshalIndex& index, MarshalNode collection, std::uint32_t position);

// A new value like `like`: an empty string, false, nil or 0.
StructureValue ValueLike(const MarshalIndex& index, MarshalNode like);

// The add of `value` to `collection`: an array's in front of `before` (at its end when none);
// a hash's at its end under a key it does not hold, of the type its keys have: the next integer
// past its largest, or for string keys `stringKey`, then `stringKey`2, `stringKey`3 ...
ElementAdd AddTo(const MarshalIndex& index, MarshalNode collection,
                 std::optional<MarshalNode> before, const StructureValue& value,
                 std::string_view stringKey);

}  // namespace tessaric
