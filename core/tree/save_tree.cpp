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
std::string BignumText(ByteView bytes, std::size_t at) {
    if (at + 2 >= bytes.size()) return {};
    const bool negative = bytes[at + 1] == '-';
    int lengthBytes = 0;
    const std::int64_t words = LongAt(bytes, at + 2, &lengthBytes);
    const std::size_t begin = at + 2 + static_cast<std::size_t>(lengthBytes);
    const std::size_t size =
        std::min(static_cast<std::size_t>(std::max<std::int64_t>(words, 0)) * 2,
                 bytes.size() - std::min(begin, bytes.size()));
    // the decimal digits take a time that grows with the square of the size
    if (size > kLargestDecimalBignum) return "Bignum (" + std::to_string(size) + " 字节)";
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
    return {digits.rbegin(), digits.rend()};
}

std::string ObjectPlace(const MarshalIndex& index, MarshalNode node) {
    std::string name(AsText(index.ClassName(node)));
    if (name.empty()) name = TypeText(index, node);
    return name + " @" + std::to_string(node.offset + 1);
}

}  // namespace

const MarshalIndex::Dump* DumpHolding(const MarshalIndex& index, std::size_t offset) {
    for (const MarshalIndex::Dump& dump : index.Dumps()) {
        if (dump.begin <= offset && offset < dump.end) return &dump;
    }
    return nullptr;
}

std::string ShownText(ByteView bytes) {
    bool cut = false;
    std::string text = EscapedText(bytes, kShownCharacters, &cut);
    if (cut) text += "… (" + std::to_string(bytes.size()) + " 字节)";
    return text;
}

std::string EntryName(const MarshalIndex& index, const TreeEntry& entry) {
    if (!entry.key) return "[" + std::to_string(entry.position) + "]";
    const std::uint8_t type = index.Type(*entry.key);
    if (type == kSymbol || type == kSymbolLink) {
        return ShownText(index.SymbolName(*entry.key));
    }
    return ValueText(index, *entry.key);
}

std::string DumpName(const MarshalIndex& index, const MarshalIndex::Dump& dump) {
    const ByteView name = index.ClassName(dump.Root());
    return name.empty() ? TypeText(index, dump.Root()) : std::string(AsText(name));
}

std::string ValueText(const MarshalIndex& index, MarshalNode node) {
    const ByteView bytes = index.Bytes();
    const std::size_t at = index.TypeOffset(node);
    switch (index.Type(node)) {
        case kNil:
            return "nil";
        case kTrue:
            return "true";
        case kFalse:
            return "false";
        case kFixnum:
            return std::to_string(index.IntegerValue(node));
        case kBignum:
            return BignumText(bytes, at);
        case kFloat: {
            // older writers put mantissa bytes after a zero byte
            const ByteView payload = index.Payload(node);
            return ShownText(payload.first(std::min(AsText(payload).find('\0'), payload.size())));
        }
        case kString:
            return ShownText(index.Payload(node));
        case kSymbol:
        case kSymbolLink:
            return ":" + ShownText(index.SymbolName(node));
        case kRegexp:
            return "/" + ShownText(index.Payload(node)) + "/";
        case kClass:
        case kModule:
        case kOldModule:
            return ShownText(index.Payload(node));
        case kObjectLink: {
            const std::optional<MarshalNode> target = index.LinkTarget(node);
            return target ? "→ " + ObjectPlace(index, *target) : "→ ?";
        }
        case kArray:
            return "[" + std::to_string(LongAt(bytes, at + 1)) + "]";
        case kHash:
        case kHashWithDefault:
            return "{" + std::to_string(LongAt(bytes, at + 1)) + "}";
        case kUserDefined:
            return std::string(AsText(index.ClassName(node))) + " (" +
                   std::to_string(index.Payload(node).size()) + " 字节)";
        default:  // objects, structs, marshal_dump and data values
            return ShownText(index.ClassName(node));
    }
}

std::string TypeText(const MarshalIndex& index, MarshalNode node) {
    switch (index.Type(node)) {
        case kNil:
            return "nil";
        case kTrue:
        case kFalse:
            return "bool";
        case kFixnum:
        case kBignum:
            return "Integer";
        case kFloat:
            return "Float";
        case kString:
            return "String";
        case kSymbol:
        case kSymbolLink:
            return "Symbol";
        case kRegexp:
            return "Regexp";
        case kClass:
            return "Class";
        case kModule:
        case kOldModule:
            return "Module";
        case kObjectLink: {
            // a link is the object it names
            const std::optional<MarshalNode> target = index.LinkTarget(node);
            return target ? TypeText(index, *target) : "Object";
        }
        case kArray:
            return "Array";
        case kHash:
        case kHashWithDefault:
            return "Hash";
        case kObject:
            return "Object";
        case kStruct:
            return "Struct";
        case kUserDefined:
            return "_dump";
        case kUserMarshal:
            return "marshal_dump";
        case kData:
            return "Data";
        default:
            return "?";
    }
}

ValueKind KindOf(const MarshalIndex& index, MarshalNode node) {
    switch (index.Type(node)) {
        case kTrue:
            return ValueKind::kTrue;
        case kFalse:
            return ValueKind::kFalse;
        case kFixnum:
        case kBignum:
            return ValueKind::kInteger;
        case kFloat:
            return ValueKind::kFloat;
        case kString:
            return ValueKind::kString;
        case kSymbol:
        case kSymbolLink:
            return ValueKind::kSymbol;
        case kRegexp:
            return ValueKind::kRegexp;
        case kClass:
            return ValueKind::kClass;
        case kModule:
        case kOldModule:
            return ValueKind::kModule;
        case kObjectLink:
            return ValueKind::kLink;
        case kArray:
            return ValueKind::kArray;
        case kHash:
        case kHashWithDefault:
            return ValueKind::kHash;
        case kObject:
            return ValueKind::kObject;
        case kStruct:
            return ValueKind::kStruct;
        case kUserDefined:
        case kUserMarshal:
        case kData:
            return ValueKind::kUserData;
        default:  // nil; the walk lets no other byte through
            return ValueKind::kNil;
    }
}

std::optional<TreeHit> PathTo(const MarshalIndex& index, MarshalNode target) {
    const MarshalIndex::Dump* dump = DumpHolding(index, target.offset);
    if (dump == nullptr) return std::nullopt;
    TreeHit hit{static_cast<std::size_t>(dump - index.Dumps().data()), {}};
    MarshalNode node = dump->Root();
    while (node != target) {
        // the child that holds the target is the last one that begins at or before it
        MarshalIndex::ChildReader reader = index.Children(node);
        std::optional<TreeEntry> holder;
        std::uint32_t position = 0;
        while (const std::optional<MarshalChild> child = reader.Next()) {
            if (child->value.offset > target.offset) break;
            holder = TreeEntry{child->key, child->value, position++};
        }
        if (!holder || index.End(holder->value) <= target.offset) return std::nullopt;
        hit.path.push_back(*holder);
        node = holder->value;
    }
    return hit;
}

}  // namespace tessaric
