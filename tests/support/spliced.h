#pragma once
// Writes that give splices, made in bytes the tests then compare.

#include <utility>
#include <vector>

#include "marshal/byte_splice.h"

namespace tessaric::test {

// `bytes` with the splices made in them.
inline Bytes Spliced(ByteView bytes, std::vector<Splice> splices) {
    Bytes edited(bytes.begin(), bytes.end());
    ApplySplices(edited, std::move(splices));
    return edited;
}

// Calls `write` with a list for its splices, which are then made in `image`; returns what
// `write` returns.
template <typename Write>
auto WriteInto(Bytes& image, const Write& write) {
    std::vector<Splice> splices;
    auto result = write(splices);
    ApplySplices(image, std::move(splices));
    return result;
}

// A save command's change made in `image`, which holds the bytes of the command's document;
// returns the change.
template <typename Command, typename Document>
auto Made(const Command& command, const Document& document, Bytes& image) {
    auto change = command(document);
    ApplySplices(image, change.splices);
    return change;
}

}  // namespace tessaric::test
