#pragma once
// An array's or a hash's body as the index finds it: the elements, or pairs, and the bytes they
// fill, which an edit that adds or removes one rewrites.

#include <optional>
#include <vector>

#include "marshal/marshal_index.h"
#include "marshal/save_image.h"

namespace tessaric {

// The values an array or hash holds and the bytes they fill: from the first byte of its count to
// one past its last element (or pair). Instance variables an 'I' in front
// gives it, and a hash's default value, lie outside.
struct CollectionBody {
    Offset begin = 0;
    Offset end = 0;
    std::vector<MarshalChild> children;  // elements, or pairs with their keys
};

// None when the value is neither an array nor a hash.
std::optional<CollectionBody> BodyOf(const MarshalIndex& index, MarshalNode collection);

}  // namespace tessaric
