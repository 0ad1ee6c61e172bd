#pragma once
// An index of a sequence of Ruby Marshal 4.8 dumps, made by the same walk that checks their
// structure (marshal_structure.h). It keeps only what cannot be read from the bytes at once:
// where each dump, symbol and object starts, and where each value that holds further values
// ends, for those longer than a few dozen bytes, where each object link stands, so that the
// links can be renumbered when objects are added or removed, and where every kMarkEvery-th
// element of an array or hash begins, so that a reader can pass over a long run of them at once.
// Everything else (types, integers, names, strings, symbol links, the ends of short values) is
// read from the bytes when asked for, so the index stays small next to the bytes: four bytes per
// object and per object link, eight per long value that holds others, twelve per mark; nothing
// for integers, nil, true, false and symbols.
//
// Offsets are 0-based byte offsets into the bytes the index was made from, and ranges are
// half-open, as in StructureCheck. The index refers to those bytes without copying them: they
// must stay alive and unchanged as long as the index is used.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "marshal/byte_splice.h"
#include "marshal/marshal_format.h"
#include "marshal/marshal_structure.h"
#include "marshal/save_image.h"

namespace tessaric {

// A value of a dump, or a symbol where a name stands, named by the offset of its first byte: the
// first 'I', 'e' or 'C' in front of it when it has any.
struct MarshalNode {
    std::uint32_t offset = 0;

    bool operator==(const MarshalNode&) const = default;
};

// One child of a value, in the order of the bytes: an array's element; a hash's pair (`key` is
// the pair's key); a hash's default value; an object's instance variable or a struct's member
// (`key` is the name's symbol); the data of a 'U' or 'd' value; and, after those, the instance
// variables an 'I' in front of the value gives it (a string's encoding ...).
struct MarshalChild {
    std::optional<MarshalNode> key;
    MarshalNode value;
};

class MarshalIndex {
  public:
    struct Dump {
        std::uint32_t begin = 0;  // its version bytes 04 08
        std::uint32_t end = 0;    // one past its last byte
        // Its symbols and objects in the index's tables.
        std::uint32_t firstSymbol = 0;
        std::uint32_t symbolCount = 0;
        std::uint32_t firstObject = 0;
        std::uint32_t objectCount = 0;
        std::uint32_t firstLink = 0;
        std::uint32_t linkCount = 0;

        MarshalNode Root() const { return {begin + 2}; }
        bool operator==(const Dump&) const = default;
    };

    // The children of one value, read one at a time.
    class ChildReader {
      public:
        // The next child; none after the last. Both forms are inline and make the child where
        // it is returned: through an optional filled later, the compiler stores it piece by
        // piece and reads it back whole, which costs more than reading the child.
        std::optional<MarshalChild> Next() {
            if (left_ == 0 || !listVariables_) {
                MarshalChild child;
                return NextList(child) ? std::optional(child) : std::nullopt;
            }
            --left_;
            if (!keyed_) return MarshalChild{std::nullopt, Take()};
            const MarshalNode key = Take();
            return MarshalChild{key, Take()};
        }
        // The same into `child`: false after the last.
        bool Next(MarshalChild& child) {
            if (left_ == 0 || !listVariables_) return NextList(child);
            --left_;
            child.key = keyed_ ? std::optional(Take()) : std::nullopt;
            child.value = Take();
            return true;
        }
        // One past the last byte of the child Next() returned last.
        std::size_t End() const { return pos_; }
        // Passes over the children of the current list that end at or before `offset`, from the
        // nearest mark when the list has marks; returns how many.
        std::uint64_t SkipBefore(std::size_t offset);

      private:
        friend class MarshalIndex;
        ChildReader(const MarshalIndex& index, MarshalNode node, std::size_t hint);
        // The child that begins at pos_; pos_ goes past it.
        MarshalNode Take() {
            const MarshalNode node{static_cast<std::uint32_t>(pos_)};
            const std::size_t quick = marshal::QuickEnd(index_->bytes_, pos_);
            pos_ = quick != marshal::kNoEnd ? quick : index_->EndOf(pos_, hint_);
            return node;
        }
        // The next child once the current list is done: the next list's first.
        bool NextList(MarshalChild& child);

        const MarshalIndex* index_;
        std::size_t pos_ = 0;              // where the next child begins
        std::uint64_t left_ = 0;           // children left in the current list
        bool keyed_ = false;               // the current list's children have keys
        bool defaultValue_ = false;        // a hash's default value follows its pairs
        std::uint32_t variableLists_ = 0;  // lists of the 'I' wrappers still to come
        bool listVariables_ = true;        // false for a symbol: its lists are passed over
        std::size_t hint_ = 0;             // see RecordedEnd
        std::uint32_t list_ = kNoList;     // the type byte of the array or hash whose own
                                           // elements are being read
    };

    ByteView Bytes() const { return bytes_; }
    std::span<const Dump> Dumps() const { return dumps_; }
    // The dump the offset lies in; none outside every dump.
    const Dump* DumpHolding(std::size_t offset) const;
    // The objects of a dump in the order Marshal.load registers them: an object link '@' with
    // index n names the n-th. That is the order they stand in, except that a 'u', 'c' or 'm'
    // value comes after the objects among its instance variables.
    std::span<const MarshalNode> Objects(const Dump& dump) const;
    // The ':' byte of each symbol of a dump, in the order a symbol link ';' counts them.
    std::span<const std::uint32_t> Symbols(const Dump& dump) const;
    // The '@' byte of each object link of a dump, in the order of the bytes.
    std::span<const std::uint32_t> ObjectLinks(const Dump& dump) const;
    // How a dump uses its symbols, in the order of the bytes: not kept, the dump is walked again.
    struct SymbolUses {
        std::vector<std::uint32_t> links;          // each symbol link's ';' byte
        std::vector<std::uint32_t> withVariables;  // the ':' byte of each symbol behind an 'I'
    };
    SymbolUses SymbolUsesOf(const Dump& dump) const;

    // The value's own type byte, after any 'I', 'e' and 'C' in front of it ('"' for a string
    // with an encoding), and where that byte stands.
    std::uint8_t Type(MarshalNode node) const {
        // Most values have no wrapper or a single 'I'.
        std::size_t at = node.offset;
        if (at + 1 < bytes_.size() && bytes_[at] == 'I') ++at;
        const std::uint8_t type = at < bytes_.size() ? bytes_[at] : 0;
        if (type != 'I' && type != 'e' && type != 'C') return type;
        const std::size_t inner = TypeOffset(node);
        return inner < bytes_.size() ? bytes_[inner] : 0;
    }
    std::size_t TypeOffset(MarshalNode node) const {
        // most values stand without a wrapper
        if (node.offset < bytes_.size()) {
            const std::uint8_t type = bytes_[node.offset];
            if (type != 'I' && type != 'e' && type != 'C') return node.offset;
        }
        return SkipWrappers(node.offset, nullptr);
    }
    // Whether an 'I' stands among the wrappers: in front of the value, or behind its 'C' or 'e'.
    bool HasVariableList(MarshalNode node) const;
    // One past the value's last byte.
    std::size_t End(MarshalNode node) const;

    // An integer ('i'): its value, and how many bytes its form takes after the type byte (1 to 5).
    std::int64_t IntegerValue(MarshalNode node) const {
        // most integers stand without a wrapper
        std::size_t at = node.offset;
        if (at >= bytes_.size() || bytes_[at] != marshal::kFixnum) at = TypeOffset(node);
        std::int64_t value = 0;
        if (at < bytes_.size() && bytes_[at] == marshal::kFixnum) {
            marshal::ReadLong(bytes_, ++at, value);
        }
        return value;
    }
    int IntegerLength(MarshalNode node) const;
    // The bytes a value carries: a string's, a symbol's name, a float's text, a regexp's source,
    // a class's or module's name, a 'u' value's dumped data. Empty for other types.
    ByteView Payload(MarshalNode node) const;
    // A symbol's name, a symbol link's ';' resolved. Empty for other types.
    ByteView SymbolName(MarshalNode node) const;
    // The name of the value's class: of an 'o', 'S', 'u', 'U' or 'd' value, or the subclass a
    // 'C' in front of it names. Empty for other values.
    ByteView ClassName(MarshalNode node) const;
    // The object an object link '@' names; none for other types.
    std::optional<MarshalNode> LinkTarget(MarshalNode node) const;
    // The value's children. A symbol has none: its encoding is not listed.
    ChildReader Children(MarshalNode node) const { return ChildReader(*this, node, 0); }

    // The index of `edited`, which differs from the indexed bytes only where `changed` says,
    // when the change lies inside one integer, string, float or bignum (after its type byte) and
    // leaves a whole value of the same type there: the offsets behind it move and nothing else
    // changes, so `edited` is as well formed as the indexed bytes. None for any other change;
    // `edited` must then be indexed, and checked, whole.
    std::optional<MarshalIndex> Edited(ByteView edited, const ChangedRange& changed) const;

    // The same in two steps, for an edit made in the indexed bytes' own buffer: ScalarEditOf
    // reads the indexed bytes before they change, Edited then reads only the edited ones.
    struct ScalarEdit {
        std::size_t size = 0;             // the edited bytes' size
        std::int64_t delta = 0;           // how much longer they are than the indexed ones
        std::vector<std::uint32_t> run;   // the type bytes of the values the change lies in
        std::vector<std::uint8_t> types;  // and the types they have
        std::size_t end = 0;              // where the last of them ends
    };
    std::optional<ScalarEdit> ScalarEditOf(const ChangedRange& changed) const;
    std::optional<MarshalIndex> Edited(ByteView edited, const ScalarEdit& edit) const;

    // Whether both describe the same values at the same offsets; the bytes are not compared.
    bool operator==(const MarshalIndex& other) const {
        return dumps_ == other.dumps_ && symbols_ == other.symbols_ && objects_ == other.objects_ &&
               links_ == other.links_ && spans_ == other.spans_ && marks_ == other.marks_;
    }

    // Heap bytes the index holds, the bytes it describes not counted.
    std::size_t MemoryBytes() const;

  private:
    friend class MarshalIndexBuilder;
    // Where a value that holds others ends. Only values longer than kShortValue bytes have one,
    // and every name behind 'I' (whose variables are read differently from a value's): the end
    // of a shorter value is found by reading it again, which takes no longer than that.
    static constexpr std::size_t kShortValue = 64;
    // An array's or hash's element that a reader can go to at once: its place, and how many of
    // the list's values are left from it on (keys and values of a hash alike, the default too).
    static constexpr std::uint64_t kMarkEvery = 256;
    static constexpr std::uint32_t kNoList = UINT32_MAX;
    struct Mark {
        std::uint32_t list;  // the array's or hash's type byte
        std::uint32_t at;
        std::uint32_t valuesLeft;
        bool operator==(const Mark&) const = default;
    };
    struct Span {
        std::uint32_t begin;
        std::uint32_t end;
        bool operator==(const Span&) const = default;
    };
    // What stands in front of a value's type byte.
    struct Wrappers {
        std::uint32_t variableLists = 0;       // one per 'I'
        std::optional<MarshalNode> userClass;  // the name after a 'C'
    };

    const Dump& DumpOf(std::size_t offset) const;
    // One past the value or name at `offset`; `hint` speeds up the search of the recorded ends
    // (see RecordedEnd).
    std::size_t EndOf(std::size_t offset, std::size_t& hint) const;
    // One past a value that holds others without a recorded end, read at once: 0 when it
    // nests deeper than a value of kShortValue bytes can.
    std::size_t ShortEnd(std::size_t offset, std::size_t& hint) const;
    // The recorded end of the value at `offset`, 0 when it has none. `hint` is an index into spans_
    // at or before the first span that begins at or after `offset`; it is left there, past the
    // span found. Readers that move forward through the bytes keep one hint, so that looking up
    // the ends of a value's children costs a step each.
    std::size_t RecordedEnd(std::size_t offset, std::size_t& hint) const;
    // Offset of the type byte behind the wrappers that begin at `offset`; what they hold goes
    // to `wrappers` when given.
    std::size_t SkipWrappers(std::size_t offset, Wrappers* wrappers) const;

    ByteView bytes_;
    std::vector<Dump> dumps_;
    std::vector<std::uint32_t> symbols_;  // each symbol's ':' byte, dump after dump
    std::vector<MarshalNode> objects_;    // each object's node, dump after dump
    std::vector<std::uint32_t> links_;    // each object link's '@' byte, dump after dump
    std::vector<Span> spans_;             // long values that hold others, in the order they begin
    std::vector<Mark> marks_;             // in the order of the bytes
};

// The structure check of the bytes and, when they pass it, their index: one walk for both.
struct IndexedStructure {
    StructureCheck check;
    std::optional<MarshalIndex> index;  // none when the check fails, or for 4 GiB and more
};
// `deepest` bounds the nesting as DumpWalker's does; a save's is not bounded.
IndexedStructure IndexMarshalStructure(ByteView bytes, std::size_t deepest = SIZE_MAX);

}  // namespace tessaric
