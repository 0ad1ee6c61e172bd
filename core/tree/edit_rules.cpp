#include "tree/edit_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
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

// The keys of one type (integers, or strings' bytes) a hash's new entries are checked against:
// its entries' kept, and the waiting adds' with their places in the edits' adds, each sorted
// once (keys added in order are so already) and looked up by halves, with no node of its own
// for each key.
template <typename Key>
class KeysOfOneType {
  public:
    void Keep(Key key) { kept_.push_back(key); }
    // Room is made at once for every add from the first one's place on.
    void Wait(Key key, std::uint32_t place, std::size_t adds) {
        if (waiting_.empty()) waiting_.reserve(adds - place);
        waiting_.push_back({key, place});
    }
    // Once every add waits: before Taken and FirstTaken.
    void Sort() {
        if (!std::is_sorted(kept_.begin(), kept_.end())) std::sort(kept_.begin(), kept_.end());
        // by key, and among one key's adds by place: keys added in ascending order, each once,
        // are so already
        const auto notBelow = [](const Waiting& a, const Waiting& b) { return !(a.key < b.key); };
        distinct_ =
            std::adjacent_find(waiting_.begin(), waiting_.end(), notBelow) == waiting_.end();
        if (distinct_) return;
        const auto byKeyAndPlace = [](const Waiting& a, const Waiting& b) {
            return std::tie(a.key, a.place) < std::tie(b.key, b.place);
        };
        if (!std::is_sorted(waiting_.begin(), waiting_.end(), byKeyAndPlace)) {
            std::sort(waiting_.begin(), waiting_.end(), byKeyAndPlace);
        }
        const auto sameKey = [](const Waiting& a, const Waiting& b) { return a.key == b.key; };
        distinct_ = std::adjacent_find(waiting_.begin(), waiting_.end(), sameKey) == waiting_.end();
    }

    // Whether an entry kept or another waiting add than the one of that id has the key. The
    // first add of a key takes it; every other add of it finds it taken.
    bool Taken(Key key, std::uint32_t id, std::span<const ElementAdd> adds) const {
        if (std::binary_search(kept_.begin(), kept_.end(), key)) return true;
        const auto first = std::lower_bound(waiting_.begin(), waiting_.end(), key, ByKey);
        return first != waiting_.end() && first->key == key &&
               ((first + 1 != waiting_.end() && first[1].key == key) ||
                adds[first->place].id != id);
    }

    // The first place of a waiting add whose key is taken, as Taken says of it: when no key
    // waits twice, the kept keys looked up among the waiting ones; else one walk over the
    // sorted keys beside the kept ones.
    std::optional<std::uint32_t> FirstTaken() const {
        std::optional<std::uint32_t> first;
        if (distinct_) {
            // no key waits twice: only the kept ones are taken
            for (const Key& key : kept_) {
                const auto waiting = std::lower_bound(waiting_.begin(), waiting_.end(), key, ByKey);
                if (waiting != waiting_.end() && waiting->key == key &&
                    (!first || waiting->place < *first)) {
                    first = waiting->place;
                }
            }
            return first;
        }
        auto kept = kept_.begin();
        for (std::size_t i = 0; i < waiting_.size(); ++i) {
            const Key& key = waiting_[i].key;
            while (kept != kept_.end() && *kept < key) ++kept;
            const bool taken = (i > 0 && waiting_[i - 1].key == key) ||
                               (i + 1 < waiting_.size() && waiting_[i + 1].key == key) ||
                               (kept != kept_.end() && *kept == key);
            if (taken && (!first || waiting_[i].place < *first)) first = waiting_[i].place;
        }
        return first;
    }

  private:
    struct Waiting {
        Key key;
        std::uint32_t place;
    };
    static bool ByKey(const Waiting& waiting, const Key& key) { return waiting.key < key; }

    std::vector<Key> kept_;
    std::vector<Waiting> waiting_;
    bool distinct_ = true;  // no key waits twice
};

// What a hash's new entries are checked against, read once however many are added: the kinds of
// its keys, the keys of its entries not removed, and the keys of the adds waiting for it.
class HashKeys {
  public:
    HashKeys(const MarshalIndex& index, MarshalNode hash, const StructureEdits& edits)
        : adds_(edits.adds) {
        std::vector<std::uint32_t> removed;
        for (const ElementRemove& remove : edits.removes) {
            if (remove.collection == hash) removed.push_back(remove.element.offset);
        }
        std::sort(removed.begin(), removed.end());
        MarshalIndex::ChildReader reader = index.Children(hash);
        std::int64_t count = LongAfter(index.Bytes(), index.TypeOffset(hash));
        anyKind_ = count <= 0;
        for (; count > 0; --count) {
            const std::optional<MarshalChild> child = reader.Next();
            if (!child || !child->key) break;
            const KeyKind kind = KeyKindOf(index, *child->key);
            kinds_[static_cast<std::size_t>(kind)] = true;
            if (std::binary_search(removed.begin(), removed.end(), child->key->offset)) continue;
            if (kind == KeyKind::kInteger) {
                // an added key is an int32: one beyond can be no added key
                const std::int64_t key = index.IntegerValue(*child->key);
                if (key >= INT32_MIN && key <= INT32_MAX) {
                    integers_.Keep(static_cast<std::int32_t>(key));
                }
            } else if (kind == KeyKind::kString) {
                strings_.Keep(AsText(index.Payload(*child->key)));
            }
        }
        for (std::uint32_t place = 0; place < adds_.size(); ++place) {
            const ElementAdd& add = adds_[place];
            if (add.collection != hash || !add.key) continue;
            if (const auto* integer = std::get_if<std::int32_t>(&*add.key)) {
                integers_.Wait(*integer, place, adds_.size());
            } else if (const auto* text = std::get_if<std::string>(&*add.key)) {
                strings_.Wait(*text, place, adds_.size());
            }
        }
        integers_.Sort();
        strings_.Sort();
    }

    bool Holds(KeyKind kind) const { return anyKind_ || kinds_[static_cast<std::size_t>(kind)]; }

    // Whether an entry kept or another waiting add has the add's key.
    bool Taken(const ElementAdd& add) const {
        if (const auto* integer = std::get_if<std::int32_t>(&*add.key)) {
            return integers_.Taken(*integer, add.id, adds_);
        }
        if (const auto* text = std::get_if<std::string>(&*add.key)) {
            return strings_.Taken(*text, add.id, adds_);
        }
        return false;
    }

    // The first place in the edits' adds of a waiting add whose key is taken; none when every
    // waiting add's key is the hash's only one.
    std::optional<std::uint32_t> FirstTaken() const {
        const std::optional<std::uint32_t> integer = integers_.FirstTaken();
        const std::optional<std::uint32_t> text = strings_.FirstTaken();
        if (integer && text) return std::min(*integer, *text);
        return integer ? integer : text;
    }

  private:
    std::span<const ElementAdd> adds_;
    bool anyKind_ = false;  // an empty hash takes keys of any kind
    std::array<bool, 3> kinds_{};
    KeysOfOneType<std::int32_t> integers_;
    KeysOfOneType<std::string_view> strings_;  // the bytes of the index's and of the edits'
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

// The checks of an add that need no other entry, once its collection takes adds (`array`
// says whether it is an array): where it goes, and its value's and key's types.
Reason ShapeReason(const MarshalIndex& index, const ElementAdd& add, bool array) {
    if (add.before && !IsElementOf(index, add.collection, *add.before)) {
        return Reason::kCannotAddHere;
    }
    if (std::holds_alternative<double>(add.value)) return Reason::kFloatAdded;
    if (array) return add.key ? Reason::kArrayKey : Reason::kNone;
    if (!add.key) return Reason::kHashNeedsKey;
    if (KeyKindOf(*add.key) == KeyKind::kOther) return Reason::kKeyOfOtherType;
    return Reason::kNone;
}

// The checks of a hash entry's key against the hash's other keys; `taken` as HashKeys tells.
Reason KeyReason(const ElementAdd& add, const HashKeys& keys, bool taken) {
    const KeyKind kind = KeyKindOf(*add.key);
    if (!keys.Holds(kind)) {
        return kind == KeyKind::kInteger ? Reason::kKeysNotIntegers : Reason::kKeysNotStrings;
    }
    return taken ? Reason::kKeyExists : Reason::kNone;
}

// The add's refusal for the reason, with the key a taken key's words name.
StructureRefusal AddRefusalOf(const ElementAdd& add, Reason reason) {
    if (reason == Reason::kKeyExists) return {reason, StructureValueText(*add.key)};
    return {reason, {}};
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
    if (!IsResizable(index, add.collection)) return {Reason::kCannotAddHere, {}};
    const bool array = index.Type(add.collection) == kArray;
    Reason reason = ShapeReason(index, add, array);
    // an array's add costs no walk of it
    if (reason == Reason::kNone && !array) {
        const HashKeys keys(index, add.collection, edits);
        reason = KeyReason(add, keys, keys.Taken(add));
    }
    return AddRefusalOf(add, reason);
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
    // A collection is checked once for each run of adds to it; a hash's keys are read once for
    // all its adds, and which of them finds its key taken is known before the first is checked.
    struct HashCheck {
        HashKeys keys;
        std::optional<std::uint32_t> firstTaken;
    };
    std::unordered_map<std::uint32_t, HashCheck> hashes;
    std::optional<MarshalNode> collection;  // the run's
    bool array = false;
    const HashCheck* hash = nullptr;
    for (std::uint32_t place = 0; place < edits.adds.size(); ++place) {
        const ElementAdd& add = edits.adds[place];
        if (add.collection != collection) {
            if (index.DumpHolding(add.collection.offset) == nullptr) return kMismatch;
            if (!IsResizable(index, add.collection)) return {Reason::kCannotAddHere, {}};
            collection = add.collection;
            array = index.Type(add.collection) == kArray;
            hash = nullptr;
        }
        Reason reason = ShapeReason(index, add, array);
        if (reason != Reason::kNone) return AddRefusalOf(add, reason);
        if (array) continue;
        if (hash == nullptr) {
            auto found = hashes.find(add.collection.offset);
            if (found == hashes.end()) {
                HashKeys keys(index, add.collection, edits);
                const std::optional<std::uint32_t> firstTaken = keys.FirstTaken();
                found =
                    hashes.emplace(add.collection.offset, HashCheck{std::move(keys), firstTaken})
                        .first;
            }
            hash = &found->second;
        }
        reason = KeyReason(add, hash->keys, place == hash->firstTaken);
        if (reason != Reason::kNone) return AddRefusalOf(add, reason);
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
