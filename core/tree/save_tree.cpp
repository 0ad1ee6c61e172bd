#include "tree/save_tree.h"

#include <algorithm>

#include "marshal/marshal_fixnum.h"
#include "marshal/marshal_format.h"

namespace tessaric {
namespace {

using namespace marshal;  // the type bytes

// The integer Ruby writes after a type byte, at a 0-based offset.
std::int64_t LongAt(ByteView bytes, std::size_t offset, int* length = nullptr) {
    const std::optional<StoredInteger> stored =
        MarshalIntegerAt(bytes, static_cast<int>(offset) + 1);
    if (length != nullptr) *length = stored ? stored->length : 0;
    return stored ? stored->value : 0;
}

// Bignums up to this many bytes (about 600 digits) are shown in decimal.
constexpr std::size_t kLargestDecimalBignum = 256;

// A Bignum: its sign, its count of 16-bit words and their little-endian bytes, in decimal.
ShownValue ShownBignum(ByteView bytes, std::size_t at) {
    if (at + 2 >= bytes.size()) return {};
    const bool negative = bytes[at + 1] == '-';
    int lengthBytes = 0;
    const std::int64_t words = LongAt(bytes, at + 2, &lengthBytes);
    const std::size_t begin = at + 2 + static_cast<std::size_t>(lengthBytes);
    const std::size_t size =
        std::min(static_cast<std::size_t>(std::max<std::int64_t>(words, 0)) * 2,
                 bytes.size() - std::min(begin, bytes.size()));
    // the decimal digits take a time that grows with the square of the size
    if (size > kLargestDecimalBignum) return {"Bignum", size};
    // most significant byte first, divided by ten until nothing is left
    std::vector<std::uint8_t> magnitude(size);
    for (std::size_t i = 0; i < size; ++i) magnitude[i] = bytes[begin + size - 1 - i];
    std::string digits;
    while (std::any_of(magnitude.begin(), magnitude.end(), [](std::uint8_t b) { return b != 0; })) {
        unsigned remainder = 0;
        for (std::uint8_t& byte : magnitude) {
            const unsigned value = remainder * 256 + byte;
            byte = static_cast<std::uint8_t>(value / 10);
            remainder = value % 10;
        }
        digits += static_cast<char>('0' + remainder);
    }
    if (digits.empty()) digits = "0";
    if (negative) digits += '-';
    return {{digits.rbegin(), digits.rend()}};
}

// The shown bytes between `before` and `after` (a symbol's ":", a regexp's slashes).
ShownValue Enclosed(std::string_view before, ByteView bytes, std::string_view after = {}) {
    ShownValue shown = ShownBytes(bytes);
    shown.text = std::string(before) + shown.text + std::string(after);
    return shown;
}

std::string ObjectPlace(const MarshalIndex& index, MarshalNode node) {
    std::string name(AsText(index.ClassName(node)));
    if (name.empty()) name = TypeText(index, node);
    return name + " @" + std::to_string(node.offset + 1);
}

}  // namespace

ShownValue ShownBytes(ByteView bytes) {
    bool cut = false;
    ShownValue shown{EscapedText(bytes, kShownCharacters, &cut)};
    if (cut) {
        shown.text += "…";
        shown.bytes = bytes.size();
    }
    return shown;
}

ShownValue ShownEntryName(const MarshalIndex& index, const TreeEntry& entry) {
    if (!entry.key) return {EntryName(index, entry)};
    const std::uint8_t type = index.Type(*entry.key);
    if (type == kSymbol || type == kSymbolLink) return ShownBytes(index.SymbolName(*entry.key));
    return ShownValueOf(index, *entry.key);
}

std::string EntryName(const MarshalIndex& index, const TreeEntry& entry) {
    // a path names many elements: theirs is made in place
    if (!entry.key) return "[" + std::to_string(entry.position) + "]";
    return ShownEntryName(index, entry).text;
}

std::string DumpName(const MarshalIndex& index, const MarshalIndex::Dump& dump) {
    const ByteView name = index.ClassName(dump.Root());
    return name.empty() ? TypeText(index, dump.Root()) : std::string(AsText(name));
}

ShownValue ShownValueOf(const MarshalIndex& index, MarshalNode node) {
    const ByteView bytes = index.Bytes();
    const std::size_t at = index.TypeOffset(node);
    switch (index.Type(node)) {
        case kNil:
            return {"nil"};
        case kTrue:
            return {"true"};
        case kFalse:
            return {"false"};
        case kFixnum:
            return {std::to_string(index.IntegerValue(node))};
        case kBignum:
            return ShownBignum(bytes, at);
        case kFloat: {
            // older writers put mantissa bytes after a zero byte
            const ByteView payload = index.Payload(node);
            return ShownBytes(payload.first(std::min(AsText(payload).find('\0'), payload.size())));
        }
        case kString:
            return ShownBytes(index.Payload(node));
        case kSymbol:
        case kSymbolLink:
            return Enclosed(":", index.SymbolName(node));
        case kRegexp:
            return Enclosed("/", index.Payload(node), "/");
        case kClass:
        case kModule:
        case kOldModule:
            return ShownBytes(index.Payload(node));
        case kObjectLink: {
            const std::optional<MarshalNode> target = index.LinkTarget(node);
            return {target ? "→ " + ObjectPlace(index, *target) : "→ ?"};
        }
        case kArray:
            return {"[" + std::to_string(LongAt(bytes, at + 1)) + "]"};
        case kHash:
        case kHashWithDefault:
            return {"{" + std::to_string(LongAt(bytes, at + 1)) + "}"};
        case kUserDefined:
            return {std::string(AsText(index.ClassName(node))), index.Payload(node).size()};
        default:  // objects, structs, marshal_dump and data values
            return ShownBytes(index.ClassName(node));
    }
}

namespace {

// The one reading of a type byte: the kind the type column tells apart and Ruby's name of the
// type. None for a byte that begins no value (the walk lets none through).
struct TypeClass {
    ValueKind kind;
    std::string_view rubyName;
};

std::optional<TypeClass> ClassOf(std::uint8_t type) {
    switch (type) {
        case kNil:
            return TypeClass{ValueKind::kNil, "nil"};
        case kTrue:
            return TypeClass{ValueKind::kTrue, "bool"};
        case kFalse:
            return TypeClass{ValueKind::kFalse, "bool"};
        case kFixnum:
        case kBignum:
            return TypeClass{ValueKind::kInteger, "Integer"};
        case kFloat:
            return TypeClass{ValueKind::kFloat, "Float"};
        case kString:
            return TypeClass{ValueKind::kString, "String"};
        case kSymbol:
        case kSymbolLink:
            return TypeClass{ValueKind::kSymbol, "Symbol"};
        case kRegexp:
            return TypeClass{ValueKind::kRegexp, "Regexp"};
        case kClass:
            return TypeClass{ValueKind::kClass, "Class"};
        case kModule:
        case kOldModule:
            return TypeClass{ValueKind::kModule, "Module"};
        case kObjectLink:  // its type is its target's
            return TypeClass{ValueKind::kLink, "Object"};
        case kArray:
            return TypeClass{ValueKind::kArray, "Array"};
        case kHash:
        case kHashWithDefault:
            return TypeClass{ValueKind::kHash, "Hash"};
        case kObject:
            return TypeClass{ValueKind::kObject, "Object"};
        case kStruct:
            return TypeClass{ValueKind::kStruct, "Struct"};
        case kUserDefined:
            return TypeClass{ValueKind::kUserData, "_dump"};
        case kUserMarshal:
            return TypeClass{ValueKind::kUserData, "marshal_dump"};
        case kData:
            return TypeClass{ValueKind::kUserData, "Data"};
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string TypeText(const MarshalIndex& index, MarshalNode node) {
    const std::optional<TypeClass> type = ClassOf(index.Type(node));
    if (!type) return "?";
    if (type->kind == ValueKind::kLink) {
        // a link is the object it names
        const std::optional<MarshalNode> target = index.LinkTarget(node);
        if (target) return TypeText(index, *target);
    }
    return std::string(type->rubyName);
}

ValueKind KindOf(const MarshalIndex& index, MarshalNode node) {
    const std::optional<TypeClass> type = ClassOf(index.Type(node));
    return type ? type->kind : ValueKind::kNil;
}

std::optional<TreeHit> PathTo(const MarshalIndex& index, MarshalNode target) {
    const MarshalIndex::Dump* dump = index.DumpHolding(target.offset);
    if (dump == nullptr) return std::nullopt;
    TreeHit hit{static_cast<std::size_t>(dump - index.Dumps().data()), {}};
    MarshalNode node = dump->Root();
    while (node != target) {
        // the child that holds the target is the last one that begins at or before it
        MarshalIndex::ChildReader reader = index.Children(node);
        std::optional<TreeEntry> holder;
        std::uint32_t position = 0;
        for (MarshalChild child; reader.Next(child);) {
            if (child.value.offset > target.offset) break;
            holder = TreeEntry{child.key, child.value, position++};
        }
        if (!holder || index.End(holder->value) <= target.offset) return std::nullopt;
        hit.path.push_back(*holder);
        node = holder->value;
    }
    return hit;
}

}  // namespace tessaric
