#include "tree/edit_rules.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "marshal/marshal_format.h"
#include "tree/save_tree.h"
#include "tree/value_parsing.h"

namespace tessaric {
namespace {

using namespace marshal;  // the type bytes

using Reason = StructureRefusal::Reason;
const StructureRefusal kMismatch{Reason::kMismatch, {}};

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// The value's type as a key of a hash: an integer, a string, or anything else.
enum class KeyKind { kInteger, kString, kOther };
KeyKind KeyKindOf(const MarshalIndex& index, MarshalNode key) {
    switch (index.Type(key)) {
        case kFixnum:
            return KeyKind::kInteger;
        case kString:
            return KeyKind::kString;
        default:
            return KeyKind::kOther;
    }
}
KeyKind KeyKindOf(const StructureValue& key) {
    if (std::holds_alternative<std::int32_t>(key)) return KeyKind::kInteger;
    if (std::holds_alternative<std::string>(key)) return KeyKind::kString;
    return KeyKind::kOther;
}

// A hash key of the types an add may have: an integer or a string's bytes. None for keys of
// other types.
using HashKey = std::variant<std::int64_t, std::string>;
std::optional<HashKey> KeyOf(const StructureValue& key) {
    if (const auto* integer = std::get_if<std::int32_t>(&key)) return HashKey(*integer);
    if (const auto* text = std::get_if<std::string>(&key)) return HashKey(*text);
    return std::nullopt;
}
std::optional<HashKey> KeyOf(const MarshalIndex& index, MarshalNode key) {
    switch (index.Type(key)) {
        case kFixnum:
            return HashKey(index.IntegerValue(key));
        case kString:
            return HashKey(std::string(AsText(index.Payload(key))));
        default:
            return std::nullopt;
    }
}

// What a hash's new entries are checked against, read once however many are added: the kinds of
// its keys, the keys of its entries not removed, and the keys of the adds waiting for it.
class HashKeys {
  public:
    HashKeys(const MarshalIndex& index, MarshalNode hash, const StructureEdits& edits) {
        std::unordered_set<std::uint32_t> removed;
        for (const ElementRemove& remove : edits.removes) {
            if (remove.collection == hash) removed.insert(remove.element.offset);
        }
        MarshalIndex::ChildReader reader = index.Children(hash);
        std::int64_t count = LongAfter(index.Bytes(), index.TypeOffset(hash));
        anyKind_ = count <= 0;
        for (; count > 0; --count) {
            const std::optional<MarshalChild> child = reader.Next();
            if (!child || !child->key) break;
            kinds_[static_cast<std::size_t>(KeyKindOf(index, *child->key))] = true;
            if (removed.contains(child->key->offset)) continue;
            if (std::optional<HashKey> key = KeyOf(index, *child->key)) {
                kept_.push_back(std::move(*key));
            }
        }
        for (const ElementAdd& add : edits.adds) {
            if (add.collection != hash || !add.key) continue;
            if (std::optional<HashKey> key = KeyOf(*add.key)) {
                waiting_.emplace_back(std::move(*key), add.id);
            }
        }
        // sorted once (keys added in order are so already), looked up by halves: no node of its
        // own for each key
        const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        if (!std::is_sorted(kept_.begin(), kept_.end())) std::sort(kept_.begin(), kept_.end());
        if (!std::is_sorted(waiting_.begin(), waiting_.end(), byKey)) {
            std::stable_sort(waiting_.begin(), waiting_.end(), byKey);
        }
    }

    bool Holds(KeyKind kind) const { return anyKind_ || kinds_[static_cast<std::size_t>(kind)]; }

    // Whether an entry kept or another waiting add has the add's key.
    bool Taken(const ElementAdd& add) const {
        const std::optional<HashKey> key = KeyOf(*add.key);
        if (!key) return false;
        if (std::binary_search(kept_.begin(), kept_.end(), *key)) return true;
        // the first add of a key takes it; every other add of it finds it taken
        const auto first =
            std::lower_bound(waiting_.begin(), waiting_.end(), *key,
                             [](const std::pair<HashKey, std::uint32_t>& waiting,
                                const HashKey& wanted) { return waiting.first < wanted; });
        return first != waiting_.end() && first->first == *key &&
               ((first + 1 != waiting_.end() && first[1].first == *key) || first->second != add.id);
    }

  private:
    bool anyKind_ = false;  // an empty hash takes keys of any kind
    std::array<bool, 3> kinds_{};
    std::vector<HashKey> kept_;
    std::vector<std::pair<HashKey, std::uint32_t>> waiting_;  // a key, the add's id, in add order
};

// Where the value at `node` stands, as the tree names it ("Game_Party/@items/3").
std::string PlaceText(const MarshalIndex& index, MarshalNode node) {
    const std::optional<TreeHit> hit = PathTo(index, node);
    if (!hit) return "@" + std::to_string(node.offset + 1);
    std::string text = DumpName(index, index.Dumps()[hit->dump]);
    for (const TreeEntry& entry : hit->path) text += "/" + EntryName(index, entry);
    return text;
}

StructureRefusal Referenced(const MarshalIndex& index, std::uint32_t link) {
    return {Reason::kReferenced, PlaceText(index, MarshalNode{link})};
}

// The checks of an add that need no other entry: where it goes, and its value's and key's types.
StructureRefusal ShapeRefusal(const MarshalIndex& index, const ElementAdd& add) {
    if (!IsResizable(index, add.collection) ||
        (add.before && !IsElementOf(index, add.collection, *add.before))) {
        return {Reason::kCannotAddHere, {}};
    }
    if (std::holds_alternative<double>(add.value)) return {Reason::kFloatAdded, {}};
    if (index.Type(add.collection) == kArray) {
        return add.key ? StructureRefusal{Reason::kArrayKey, {}} : StructureRefusal{};
    }
    if (!add.key) return {Reason::kHashNeedsKey, {}};
    if (KeyKindOf(*add.key) == KeyKind::kOther) return {Reason::kKeyOfOtherType, {}};
    return {};
}

// The checks of a hash entry's key against the hash's other keys.
StructureRefusal KeyRefusal(const ElementAdd& add, const HashKeys& keys) {
    const KeyKind kind = KeyKindOf(*add.key);
    if (!keys.Holds(kind)) {
        return {kind == KeyKind::kInteger ? Reason::kKeysNotIntegers : Reason::kKeysNotStrings, {}};
    }
    if (keys.Taken(add)) return {Reason::kKeyExists, StructureValueText(*add.key)};
    return {};
}

}  // namespace

StructureRefusal TextRefusal(const StringTag& tag, std::string_view text) {
    if (tag.kind != StringTag::Kind::kOther) return {};
    static constexpr std::string_view kNotAsciiCompatible[] = {
        "UTF-16BE", "UTF-16LE",    "UTF-32BE",      "UTF-32LE", "UTF-16",  "UTF-32",
        "UTF-7",    "ISO-2022-JP", "ISO-2022-JP-2", "CP50220",  "CP50221", "ISO-2022-JP-KDDI"};
    if (std::find(std::begin(kNotAsciiCompatible), std::end(kNotAsciiCompatible), tag.name) !=
        std::end(kNotAsciiCompatible)) {
        return {Reason::kEncodingTakesNoText, tag.name};
    }
    if (IsAscii(text)) return {};
    return {Reason::kEncodingTakesAscii, tag.name};
}

bool IsEditable(const MarshalIndex& index, MarshalNode node) {
    switch (index.Type(node)) {
        case kFixnum:
        case kTrue:
        case kFalse:
            return true;
        case kFloat:
            return index.Bytes()[node.offset] == kFloat;
        case kObjectLink:
            // a float is a value: a link to one is changed like the float
            return LinkedFloat(index, node).has_value();
        case kString: {
            const ByteView payload = index.Payload(node);
            return payload.size() <= kLongestEditedString && IsUtf8(payload);
        }
        default:
            return false;
    }
}

std::uint32_t NextAddId(const StructureEdits& edits) {
    std::uint32_t next = 1;
    for (const ElementAdd& add : edits.adds) next = std::max(next, add.id + 1);
    return next;
}

StructureRefusal AddRefusal(const MarshalIndex& index, const StructureEdits& edits,
                            const ElementAdd& add) {
    if (StructureRefusal refusal = ShapeRefusal(index, add); refusal.Refused()) return refusal;
    // an array's add costs no walk of it
    if (index.Type(add.collection) == kArray) return {};
    return KeyRefusal(add, HashKeys(index, add.collection, edits));
}

StructureRefusal RemovalRefusal(const MarshalIndex& index, const ElementRemove& remove) {
    const MarshalIndex::Dump* dump = index.DumpHolding(remove.element.offset);
    if (dump == nullptr || !IsResizable(index, remove.collection) ||
        !IsElementOf(index, remove.collection, remove.element)) {
        return {Reason::kCannotRemoveHere, {}};
    }
    const std::optional<std::uint32_t> link =
        LinkInto(index, *dump, ElementRange(index, remove), false, 0);
    return link ? Referenced(index, *link) : StructureRefusal{};
}

StructureRefusal EditsRefusal(const MarshalIndex& index, const StructureEdits& edits) {
    for (const ValueEdit& edit : edits.values) {
        if (index.DumpHolding(edit.node.offset) == nullptr || !IsEditable(index, edit.node) ||
            CurrentValue(index, edit.node).index() != edit.value.index()) {
            return kMismatch;
        }
        if (const auto* text = std::get_if<std::string>(&edit.value);
            text != nullptr && TextRefusal(TagOf(index, edit.node), *text).Refused()) {
            return kMismatch;
        }
    }
    std::unordered_map<std::uint32_t, HashKeys> hashKeys;
    for (const ElementAdd& add : edits.adds) {
        if (index.DumpHolding(add.collection.offset) == nullptr) return kMismatch;
        if (StructureRefusal refusal = ShapeRefusal(index, add); refusal.Refused()) return refusal;
        if (index.Type(add.collection) != kArray) {
            // a hash's keys are read once for all its adds
            const HashKeys& keys =
                hashKeys.try_emplace(add.collection.offset, index, add.collection, edits)
                    .first->second;
            if (StructureRefusal refusal = KeyRefusal(add, keys); refusal.Refused()) return refusal;
        }
    }
    for (const ElementRemove& remove : edits.removes) {
        if (index.DumpHolding(remove.collection.offset) == nullptr ||
            !IsResizable(index, remove.collection) ||
            !IsElementOf(index, remove.collection, remove.element)) {
            return kMismatch;
        }
    }
    return {};
}

StructureRefusal StructureEditSplices(const MarshalIndex& index, const StructureEdits& edits,
                                      std::vector<Splice>& splices) {
    if (StructureRefusal refusal = EditsRefusal(index, edits); refusal.Refused()) return refusal;
    const RewriteFailure failure = RewriteSplices(index, edits, splices);
    switch (failure.kind) {
        case RewriteFailure::Kind::kNone:
            return {};
        case RewriteFailure::Kind::kReferenced:
            return Referenced(index, failure.link);
        case RewriteFailure::Kind::kEncodedSymbol:
            return {Reason::kEncodedSymbol, {}};
        case RewriteFailure::Kind::kMismatch:
            break;
    }
    return kMismatch;
}

}  // namespace tessaric
