#pragma once
// The edits of the structure page: values changed in place, elements added to and removed from
// arrays and hashes, and the writing of all of them in one pass over the bytes, every object and
// symbol link of a changed dump renumbered so that Ruby's Marshal.load reads the same graph plus
// exactly the edits, in the very bytes Ruby's Marshal.dump writes for it. Texts are UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "marshal/marshal_index.h"
#include "marshal/save_image.h"

namespace tessaric {

struct Nil {
    bool operator==(const Nil&) const = default;
};
// A value the editor writes: nil, true or false, an integer Ruby writes as a Fixnum, a float, or
// a UTF-8 string.
using StructureValue = std::variant<Nil, bool, std::int32_t, double, std::string>;

// The text of a value as the tree shows it: a float as Ruby writes it.
std::string StructureValueText(const StructureValue& value);
// A float in the form Ruby's Marshal.dump writes it ("1.5", "1e2", "-0", "inf", "nan").
std::string FloatText(double value);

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
        kSaveChanged,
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
// Arrays and hashes take added and removed elements.
bool IsResizable(const MarshalIndex& index, MarshalNode node);

// A changed value waiting to be saved: the node keeps the offset it had in the loaded bytes. The
// value has the node's type (true and false count as one).
struct ValueEdit {
    MarshalNode node;
    StructureValue value;
};

// The edit the typed text makes of an editable node, or why it cannot be made.
struct ParsedEdit {
    std::optional<ValueEdit> edit;
    StructureRefusal refusal;  // when there is no edit
};
ParsedEdit ParseEdit(const MarshalIndex& index, MarshalNode node, std::string_view typed);
// The value the typed text gives in place of `current` (a value of the same type), or why none.
struct ParsedValue {
    std::optional<StructureValue> value;
    StructureRefusal refusal;
};
ParsedValue ParseValue(const StructureValue& current, std::string_view typed);

// The text an edit shows, as the tree shows the value it replaces.
std::string EditText(const ValueEdit& edit);

// An element added to an array or an entry to a hash, waiting to be saved. New values are nil,
// true, false, integers and strings; new keys integers and strings.
struct ElementAdd {
    std::uint32_t id = 0;  // tells the adds apart while they wait
    MarshalNode collection;
    // An array's element the new one goes in front of; none for the end (always for a hash).
    std::optional<MarshalNode> before;
    std::optional<StructureValue> key;  // a hash entry's key
    StructureValue value;
};

// An element removed from an array, or an entry from a hash (named by its key's node).
struct ElementRemove {
    MarshalNode collection;
    MarshalNode element;
    bool operator==(const ElementRemove&) const = default;
};

// Everything the structure page changed and has not saved: plain data.
struct StructureEdits {
    std::vector<ValueEdit> values;
    std::vector<ElementAdd> adds;
    std::vector<ElementRemove> removes;

    bool Empty() const { return values.empty() && adds.empty() && removes.empty(); }
};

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

// Writes every edit into `bytes`, which must be the bytes the index was made from, in one pass:
// changed values in the form Ruby writes them, added and removed elements, the counts of their
// arrays and hashes, and every later object and symbol link of their dumps renumbered. Either
// all edits are written or none: returns why nothing was written, or no refusal.
StructureRefusal ApplyStructureEdits(const MarshalIndex& index, const StructureEdits& edits,
                                     SaveImage& bytes);

}  // namespace tessaric
