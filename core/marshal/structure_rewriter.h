#pragma once
// Writing the structure page's edits into a save's bytes, beside the index they are read by:
// values changed in place, elements added to and removed from arrays and hashes, every object and
// symbol link of a changed dump renumbered so that Ruby's Marshal.load reads the same graph plus
// exactly the edits, in the very bytes Ruby's Marshal.dump writes for it. Which edits may be made
// is the tree's edit rules' to say (tree/edit_rules.h); texts are UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "marshal/byte_splice.h"
#include "marshal/marshal_index.h"
#include "marshal/save_image.h"

namespace tessaric {

struct Nil {
    bool operator==(const Nil&) const = default;
};
// A value the editor writes: nil, true or false, an integer Ruby writes as a Fixnum, a float, or
// a UTF-8 string.
using StructureValue = std::variant<Nil, bool, std::int32_t, double, std::string>;

// A float in the form Ruby's Marshal.dump writes it ("1.5", "1e2", "-0", "inf", "nan").
std::string FloatText(double value);

// A changed value waiting to be saved: the node keeps the offset it had in the loaded bytes. The
// value has the node's type (true and false count as one).
struct ValueEdit {
    MarshalNode node;
    StructureValue value;
};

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

// The value a node holds, as an edit gives one: nil for a value no edit gives.
StructureValue CurrentValue(const MarshalIndex& index, MarshalNode node);
// The float a link names, when it names one written without wrappers.
std::optional<MarshalNode> LinkedFloat(const MarshalIndex& index, MarshalNode node);

// The encoding a string's instance variables name: E true for UTF-8, E false for US-ASCII,
// "encoding" for any other, nothing for binary data.
struct StringTag {
    enum class Kind { kUtf8, kUsAscii, kOther } kind = Kind::kOther;
    std::optional<MarshalNode> asciiFlag;  // US-ASCII's E false
    std::string name = "ASCII-8BIT";       // the other encoding's name
};
StringTag TagOf(const MarshalIndex& index, MarshalNode node);

// The integer after the type byte at `at`, and one past it.
std::int64_t LongAfter(ByteView bytes, std::size_t at, std::size_t* end = nullptr);

// The bytes an element or an entry takes: [begin, end).
struct Range {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    bool Holds(std::uint32_t offset) const { return begin <= offset && offset < end; }
};
Range ElementRange(const MarshalIndex& index, const ElementRemove& remove);

// Arrays and hashes take added and removed elements.
bool IsResizable(const MarshalIndex& index, MarshalNode node);

// Whether `node` is one of the collection's own elements (an array's) or the key of one of its
// entries (a hash's): not its default value, nor an instance variable an 'I' gives it.
bool IsElementOf(const MarshalIndex& index, MarshalNode collection, MarshalNode node);

// The first object link at or after `from` (past `range`) that refers to a value inside the
// range, floats left out when asked (a float is a value, not a place: the link can take the
// float's bytes instead).
std::optional<std::uint32_t> LinkInto(const MarshalIndex& index, const MarshalIndex::Dump& dump,
                                      Range range, bool floats, std::uint32_t from);

// Why the edits cannot be written: they do not fit the bytes, a link elsewhere refers to a
// removed value (at `link`), or a symbol that must be written in full again carries variables.
struct RewriteFailure {
    enum class Kind { kNone, kMismatch, kReferenced, kEncodedSymbol };
    Kind kind = Kind::kNone;
    std::uint32_t link = 0;

    bool Failed() const { return kind != Kind::kNone; }
};

// The splices that write every edit into the bytes the index was made from, added to `splices`
// in the order of their places, none overlapping another: changed values in the form Ruby writes
// them, added and removed elements, the counts of their arrays and hashes, and every later
// object and symbol link of their dumps renumbered. Either all edits are written or none. The
// edits are those the edit rules let through (tree/edit_rules.h: EditsRefusal).
RewriteFailure RewriteSplices(const MarshalIndex& index, const StructureEdits& edits,
                              std::vector<Splice>& splices);

}  // namespace tessaric
