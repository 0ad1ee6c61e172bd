#pragma once
// The rules of the structure page's edits: which values may be changed, where elements may be
// added and removed, and why an edit is refused, as a typed value the window words. The edits
// they let through are written by the byte rewriter (marshal/structure_rewriter.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "marshal/byte_splice.h"
#include "marshal/marshal_index.h"
#include "marshal/structure_rewriter.h"

namespace tessaric {

// Why a structure edit cannot be made; the window words it. `detail` holds what the words name:
// the string's encoding, the key as the tree shows it, or the place of the link that refers to a
// value.
struct StructureRefusal {
    enum class Reason {
        kNone,
        // typed text
        kNotEditable,
        kNotInteger,
        kIntegerOutOfRange,  // beyond kMarshalIntegerMin .. kMarshalIntegerMax
        kNotBoolean,
        kNotFloat,
        kNotUtf8,
        kTooLong,
        kOnlyNil,
        kEncodingTakesNoText,  // an encoding that does not write ASCII as ASCII (detail)
        kEncodingTakesAscii,   // any other encoding but UTF-8 and US-ASCII (detail)
        // elements added and removed
        kCannotAddHere,
        kFloatAdded,
        kArrayKey,
        kHashNeedsKey,
        kKeyOfOtherType,
        kKeyExists,  // detail
        kKeysNotIntegers,
        kKeysNotStrings,
        kCannotRemoveHere,
        kReferenced,  // detail
        // the edits do not fit the bytes
        kMismatch,
        kEncodedSymbol,
    };
    Reason reason = Reason::kNone;
    std::string detail;

    bool Refused() const { return reason != Reason::kNone; }
    bool operator==(const StructureRefusal&) const = default;
};

// Integers, floats (and links to floats), UTF-8 strings up to kLongestEditedString bytes, true
// and false can be changed in place; nothing else.
bool IsEditable(const MarshalIndex& index, MarshalNode node);

// Why a string of that tag cannot take the text, or no refusal. Ruby's String#replace gives a
// UTF-8 or US-ASCII string the new text and UTF-8 with it; a string of any other encoding (binary
// data among them) keeps its encoding and takes only the text that encoding writes as UTF-8 does:
// ASCII. Of the encodings that do not write ASCII as ASCII (Ruby's Encoding#ascii_compatible?
// false) none takes any text.
StructureRefusal TextRefusal(const StringTag& tag, std::string_view text);

// An id no waiting add has.
std::uint32_t NextAddId(const StructureEdits& edits);

// Why the add cannot be made, or no refusal: a value or key of a type the editor does not
// write, a key of another type than the hash's keys, a key the hash holds already (the other
// waiting edits counted).
StructureRefusal AddRefusal(const MarshalIndex& index, const StructureEdits& edits,
                            const ElementAdd& add);
// Why the element cannot be removed, or no refusal: a link elsewhere refers to it or to a value
// inside it (the detail names where).
StructureRefusal RemovalRefusal(const MarshalIndex& index, const ElementRemove& remove);

// Why the edits cannot all be made, each checked by the rules above, or no refusal.
StructureRefusal EditsRefusal(const MarshalIndex& index, const StructureEdits& edits);

// The splices that write every edit into the bytes the index was made from, in the order of
// their places (marshal/structure_rewriter.h: RewriteSplices), once the rules let every edit
// through. Either all edits are written or none: returns why no splice was added, or no refusal.
StructureRefusal StructureEditSplices(const MarshalIndex& index, const StructureEdits& edits,
                                      std::vector<Splice>& splices);

}  // namespace tessaric
