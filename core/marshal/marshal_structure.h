#pragma once
// Whether a byte array is a well-formed sequence of Ruby Marshal 4.8 dumps: the check a save must
// pass before it is written back. Structure only: every type byte, integer, length and link is
// walked the way Ruby's Marshal.load reads it, but no class or encoding name is looked up.

#include <cstddef>
#include <string_view>

#include "marshal/save_image.h"

namespace tessaric {

// Why bytes are not well-formed dumps; the window words it for the player.
enum class StructureFault {
    kNone,
    kEmpty,
    kNotMarshal,     // the first dump does not begin 04 08
    kTrailingBytes,  // bytes after the last dump that do not begin another
    kEndsEarly,
    kNegativeLength,
    kLengthPastEnd,
    kVariableCountPastEnd,
    kNestedTooDeep,
    kUserClassCannotWrap,  // a user class ('C') around a value it cannot wrap
    kSymbolLinkWithVariables,
    kExpectedSymbol,
    kSymbolLinkAhead,  // a symbol link to a symbol not yet read
    kObjectLinkAhead,  // an object link to an object not yet read
    kModuleWithVariables,
    kUnknownType,
};
// A short English name of the fault, for logs and tests.
std::string_view FaultName(StructureFault fault);

struct StructureCheck {
    bool ok = false;
    // On success the size of the array. On failure the 0-based offset where the walk stopped:
    // the type byte, integer or length that is wrong, or the end of the array when it ends early.
    std::size_t offset = 0;
    StructureFault fault = StructureFault::kNone;
};

// True when the bytes are one or more complete dumps, each starting 04 08, the last ending at
// the last byte. Each dump has its own symbol and object tables; a symbol link (';') or object
// link ('@') must name an entry that the reader has registered by the time it meets the link.
// An empty array is not a save. Never reads outside the array and takes no length the bytes
// claim on trust; any depth of nesting is followed, with a few dozen bytes of memory a level
// and no recursion.
StructureCheck CheckMarshalStructure(ByteView bytes);

}  // namespace tessaric
