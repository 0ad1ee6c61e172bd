/*
 * Finds the bytes an array or hash fills from its count to its last element or pair, and the
 * children in them; a negative count or a child that cannot be read gives none.
 */
#include "marshal/collection_body.h"

#include "marshal/marshal_fixnum.h"
#include "marshal/marshal_format.h"

namespace tessaric {

std::optional<CollectionBody> BodyOf(const MarshalIndex& index, MarshalNode collection) {
    const std::uint8_t type = index.Type(collection);
    if (type != marshal::kArray && type != marshal::kHash && type != marshal::kHashWithDefault)
        return std::nullopt;
    CollectionBody body;
    body.begin = index.TypeOffset(collection) + 1;
    const auto count = MarshalIntegerAtOffset(index.Bytes(), body.begin);
    if (!count || count->value < 0) return std::nullopt;
    body.end = body.begin + static_cast<Offset>(count->length);
    // The reader goes on to a hash's default and to instance variables, so the count ends the
    // loop, not the reader.
    MarshalIndex::ChildReader children = index.Children(collection);
    for (std::int64_t i = 0; i < count->value; ++i) {
        const std::optional<MarshalChild> child = children.Next();
        if (!child) return std::nullopt;
        body.children.push_back(*child);
        body.end = index.End(child->value);
    }
    return body;
}

}  // namespace tessaric
