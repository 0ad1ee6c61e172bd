#include "diff/save_diff.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <unordered_map>

#include "document/save_tree.h"
#include "save/marshal_walk.h"

namespace tessaric {
namespace {

using namespace marshal;  // the type bytes

bool SameBytes(ByteView a, ByteView b) { return std::ranges::equal(a, b); }

// How many leading bytes the two have in common.
std::size_t SameLength(ByteView a, ByteView b) {
    const std::size_t length = std::min(a.size(), b.size());
    constexpr std::size_t kBlock = 4096;
    std::size_t at = 0;
    while (at + kBlock <= length && std::memcmp(a.data() + at, b.data() + at, kBlock) == 0) {
        at += kBlock;
    }
    while (at < length && a[at] == b[at]) ++at;
    return at;
}

std::string_view AsText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The type byte with the forms of one kind of value made one: an integer small or large, a
// symbol or its link, a hash with or without a default, true or false.
std::uint8_t KindOf(std::uint8_t type) {
    switch (type) {
        case kBignum:
            return kFixnum;
        case kSymbolLink:
            return kSymbol;
        case kHashWithDefault:
            return kHash;
        case kOldModule:
            return kModule;
        case kFalse:
            return kTrue;
        default:
            return type;
    }
}

// Values that hold others, and those an 'I' in front of them can give instance variables.
bool MayHoldValues(std::uint8_t kind) {
    switch (kind) {
        case kNil:
        case kTrue:
        case kFixnum:
        case kFloat:
        case kSymbol:
        case kObjectLink:
            return false;
        default:
            return true;
    }
}

// What identifies a child of its parent: its place among the children without a key, or its key
// (a name's symbol, or a hash key by its type and text).
struct Slot {
    std::optional<MarshalNode> key;
    MarshalNode value;
    std::uint32_t position = 0;
};

std::string KeyText(const MarshalIndex& index, MarshalNode key) {
    const std::uint8_t kind = KindOf(index.Type(key));
    if (kind == kSymbol) return ":" + std::string(AsText(index.SymbolName(key)));
    return std::string(1, static_cast<char>(kind)) + ValueText(index, key);
}

// One save's side of the comparison.
struct Side {
    const MarshalIndex& index;
    // The paths of the links' targets, by the target's offset.
    std::unordered_map<std::uint32_t, std::string> targetPaths = {};
};

class Differ {
  public:
    Differ(const MarshalIndex& before, const MarshalIndex& after, std::vector<Difference>& out)
        : before_{before}, after_{after}, out_(out) {}

    void CompareDumps() {
        const std::span<const MarshalIndex::Dump> a = before_.index.Dumps();
        const std::span<const MarshalIndex::Dump> b = after_.index.Dumps();
        for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
            if (i >= b.size()) {
                root_ = DumpName(before_.index, a[i]);
                Report(DifferenceKind::kRemoved, a[i].Root(), std::nullopt);
            } else if (i >= a.size()) {
                root_ = DumpName(after_.index, b[i]);
                Report(DifferenceKind::kAdded, std::nullopt, b[i].Root());
            } else if (!SameBytes(DumpBytes(before_, a[i]), DumpBytes(after_, b[i]))) {
                // a dump's links name only its own objects: equal bytes are equal values
                root_ = DumpName(before_.index, a[i]);
                inSync_ = true;
                Compare(a[i].Root(), b[i].Root());
            }
        }
    }

  private:
    // The child a path step names, and in which save.
    struct Step {
        const MarshalIndex* index;
        TreeEntry entry;
    };

    static ByteView DumpBytes(const Side& side, const MarshalIndex::Dump& dump) {
        return side.index.Bytes().subspan(dump.begin, dump.end - dump.begin);
    }

    std::string PathText() const {
        std::string path = root_;
        for (const Step& step : steps_) {
            path += " › ";
            path += EntryName(*step.index, step.entry);
        }
        return path;
    }

    std::string Text(Side& side, MarshalNode node) {
        if (side.index.Type(node) != kObjectLink) return ValueText(side.index, node);
        return "→ " + TargetPath(side, node);
    }

    const std::string& TargetPath(Side& side, MarshalNode link) {
        const std::optional<MarshalNode> target = side.index.LinkTarget(link);
        const std::uint32_t key = target ? target->offset : link.offset;
        auto [cached, added] = side.targetPaths.try_emplace(key);
        if (!added) return cached->second;
        const std::optional<TreeHit> hit = target ? PathTo(side.index, *target) : std::nullopt;
        if (!hit) {
            cached->second = "?";
            return cached->second;
        }
        std::string& path = cached->second;
        path = DumpName(side.index, side.index.Dumps()[hit->dump]);
        for (const TreeEntry& entry : hit->path) path += " › " + EntryName(side.index, entry);
        return path;
    }

    void Report(DifferenceKind kind, std::optional<MarshalNode> a, std::optional<MarshalNode> b) {
        out_.push_back({kind, PathText(), a ? Text(before_, *a) : std::string(),
                        b ? Text(after_, *b) : std::string()});
    }

    bool SameClass(MarshalNode a, MarshalNode b) const {
        return SameBytes(before_.index.ClassName(a), after_.index.ClassName(b));
    }

    // Whether the values themselves differ, what they hold aside.
    bool OwnValueDiffers(std::uint8_t kind, MarshalNode a, MarshalNode b) {
        const MarshalIndex& ia = before_.index;
        const MarshalIndex& ib = after_.index;
        switch (kind) {
            case kTrue:
                return ia.Type(a) != ib.Type(b);
            case kFixnum:
                if (ia.Type(a) == kFixnum && ib.Type(b) == kFixnum) {
                    return ia.IntegerValue(a) != ib.IntegerValue(b);
                }
                return ValueText(ia, a) != ValueText(ib, b);
            case kSymbol:
                return !SameBytes(ia.SymbolName(a), ib.SymbolName(b));
            case kObjectLink:
                return TargetPath(before_, a) != TargetPath(after_, b);
            case kFloat:
            case kString:
            case kRegexp:
            case kClass:
            case kModule:
            case kUserDefined:
                return !SameBytes(ia.Payload(a), ib.Payload(b));
            default:
                return false;
        }
    }

    void Compare(MarshalNode a, MarshalNode b) {
        const std::uint8_t kind = KindOf(before_.index.Type(a));
        if (kind != KindOf(after_.index.Type(b)) || !SameClass(a, b)) {
            Report(DifferenceKind::kChanged, a, b);
            inSync_ = false;
            return;
        }
        if (inSync_ && !SameRegistrations(kind, a, b)) inSync_ = false;
        if (OwnValueDiffers(kind, a, b)) Report(DifferenceKind::kChanged, a, b);
        if (MayHoldValues(kind)) CompareChildren(a, b);
    }

    // Whether the two values of one kind register their symbols and objects alike. While both
    // sides are in step, a name stands in the same form on both (defined, or a link with the same
    // number); what can differ is what stands in front of the value, and a symbol value's name.
    bool SameRegistrations(std::uint8_t kind, MarshalNode a, MarshalNode b) const {
        const MarshalIndex& ia = before_.index;
        const MarshalIndex& ib = after_.index;
        const std::size_t typeA = ia.TypeOffset(a);
        const std::size_t typeB = ib.TypeOffset(b);
        if (kind == kSymbol) {
            return SameRawBytes({static_cast<std::uint32_t>(typeA)},
                                {static_cast<std::uint32_t>(typeB)});
        }
        return SameBytes(ia.Bytes().subspan(a.offset, typeA + 1 - a.offset),
                         ib.Bytes().subspan(b.offset, typeB + 1 - b.offset));
    }

    // Whether the value or symbol at a and b is written with the same bytes.
    bool SameRawBytes(MarshalNode a, MarshalNode b) const {
        const ByteView bytesA = before_.index.Bytes();
        const ByteView bytesB = after_.index.Bytes();
        return SameBytes(bytesA.subspan(a.offset, before_.index.End(a) - a.offset),
                         bytesB.subspan(b.offset, after_.index.End(b) - b.offset));
    }

    // The children in step while they stand in the same slot, the usual case; from the first
    // that does not, those left are paired by slot: by place without a key, by key with one.
    // While both sides number their symbols and objects alike, bytes that are the same are the
    // same values: children within such a run are passed over, and when the rest of both is the
    // same, the rest is.
    void CompareChildren(MarshalNode a, MarshalNode b) {
        const ByteView bytesA = before_.index.Bytes();
        const ByteView bytesB = after_.index.Bytes();
        std::size_t endA = 0;  // where the values end, read when needed
        std::size_t endB = 0;
        const auto readEnds = [&] {
            if (endA != 0) return;
            endA = before_.index.End(a);
            endB = after_.index.End(b);
        };
        MarshalIndex::ChildReader readerA = before_.index.Children(a);
        MarshalIndex::ChildReader readerB = after_.index.Children(b);
        std::uint32_t position = 0;
        std::optional<MarshalChild> childA = readerA.Next();
        std::optional<MarshalChild> childB = readerB.Next();
        // Bytes of A before sameUntil are those of B `shift` bytes further on.
        std::size_t sameUntil = 0;
        std::ptrdiff_t shift = 0;
        while (childA && childB) {
            std::optional<MarshalChild> nextA = readerA.Next();
            std::optional<MarshalChild> nextB = readerB.Next();
            const std::size_t startA = Start(*childA);
            const std::size_t startB = Start(*childB);
            const bool aligned = static_cast<std::ptrdiff_t>(startB - startA) == shift;
            const auto before = [&](std::size_t until) {
                if (!nextA) readEnds();
                return (nextA ? Start(*nextA) : endA) <= until;
            };
            if (inSync_ && aligned && before(sameUntil)) {
                // the same bytes: the same child
            } else if (!SameSlot(*childA, *childB)) {
                inSync_ = false;
                PairRest(Rest({childA, nextA}, nextA.has_value(), readerA, position),
                         Rest({childB, nextB}, nextB.has_value(), readerB, position));
                return;
            } else {
                if (inSync_ && (!aligned || startA >= sameUntil)) {
                    readEnds();
                    const std::size_t same = SameLength(bytesA.subspan(startA, endA - startA),
                                                        bytesB.subspan(startB, endB - startB));
                    if (same == endA - startA && endA - startA == endB - startB) return;
                    sameUntil = startA + same;
                    shift = static_cast<std::ptrdiff_t>(startB - startA);
                }
                // a key other than a name is matched by its text alone
                if (inSync_ && childA->key && KindOf(before_.index.Type(*childA->key)) != kSymbol &&
                    !SameRawBytes(*childA->key, *childB->key)) {
                    inSync_ = false;
                }
                if (!inSync_ || !before(sameUntil)) {
                    CompareChild({childA->key, childA->value, position}, childB->value);
                }
            }
            ++position;
            childA = nextA;
            childB = nextB;
        }
        if (childA || childB) {
            inSync_ = false;
            PairRest(Rest({childA}, childA.has_value(), readerA, position),
                     Rest({childB}, childB.has_value(), readerB, position));
        }
    }

    // Where a child's bytes begin: its key's, when it has one.
    static std::size_t Start(const MarshalChild& child) {
        return child.key ? child.key->offset : child.value.offset;
    }

    // The children already taken and, when the reader may hold more, those after them, numbered
    // from `position`.
    static std::vector<Slot> Rest(std::initializer_list<std::optional<MarshalChild>> taken,
                                  bool more, MarshalIndex::ChildReader& reader,
                                  std::uint32_t position) {
        std::vector<Slot> rest;
        for (const std::optional<MarshalChild>& child : taken) {
            if (child) rest.push_back({child->key, child->value, position++});
        }
        while (more) {
            const std::optional<MarshalChild> child = reader.Next();
            if (!child) break;
            rest.push_back({child->key, child->value, position++});
        }
        return rest;
    }

    bool SameSlot(const MarshalChild& a, const MarshalChild& b) const {
        if (!a.key || !b.key) return !a.key && !b.key;
        const MarshalIndex& ia = before_.index;
        const MarshalIndex& ib = after_.index;
        const std::uint8_t kind = KindOf(ia.Type(*a.key));
        if (kind != KindOf(ib.Type(*b.key))) return false;
        if (kind == kSymbol) return SameBytes(ia.SymbolName(*a.key), ib.SymbolName(*b.key));
        if (ia.Type(*a.key) == kFixnum && ib.Type(*b.key) == kFixnum) {
            return ia.IntegerValue(*a.key) == ib.IntegerValue(*b.key);
        }
        return KeyText(ia, *a.key) == KeyText(ib, *b.key);
    }

    void CompareChild(const TreeEntry& entryA, MarshalNode b) {
        steps_.push_back({&before_.index, entryA});
        Compare(entryA.value, b);
        steps_.pop_back();
    }

    void ReportChild(DifferenceKind kind, const MarshalIndex& index, const Slot& slot) {
        inSync_ = false;
        steps_.push_back({&index, {slot.key, slot.value, slot.position}});
        if (kind == DifferenceKind::kRemoved) {
            Report(kind, slot.value, std::nullopt);
        } else {
            Report(kind, std::nullopt, slot.value);
        }
        steps_.pop_back();
    }

    // Children without a key pair by their order, keyed ones by key: a key that stands more than
    // once (two objects of one class as keys) pairs in the order of its places.
    void PairRest(const std::vector<Slot>& restA, const std::vector<Slot>& restB) {
        std::unordered_map<std::string, std::vector<std::size_t>> keyedB;
        std::vector<std::size_t> placedB;
        for (std::size_t i = 0; i < restB.size(); ++i) {
            if (restB[i].key) {
                keyedB[KeyText(after_.index, *restB[i].key)].push_back(i);
            } else {
                placedB.push_back(i);
            }
        }
        std::vector<bool> pairedB(restB.size(), false);
        std::size_t nextPlaced = 0;
        std::unordered_map<std::string, std::size_t> nextKeyed;
        for (const Slot& slot : restA) {
            std::optional<std::size_t> partner;
            if (!slot.key) {
                if (nextPlaced < placedB.size()) partner = placedB[nextPlaced++];
            } else {
                const std::string key = KeyText(before_.index, *slot.key);
                const auto found = keyedB.find(key);
                std::size_t& next = nextKeyed[key];
                if (found != keyedB.end() && next < found->second.size()) {
                    partner = found->second[next++];
                }
            }
            if (partner) {
                pairedB[*partner] = true;
                CompareChild({slot.key, slot.value, slot.position}, restB[*partner].value);
            } else {
                ReportChild(DifferenceKind::kRemoved, before_.index, slot);
            }
        }
        for (std::size_t i = 0; i < restB.size(); ++i) {
            if (!pairedB[i]) ReportChild(DifferenceKind::kAdded, after_.index, restB[i]);
        }
    }

    Side before_;
    Side after_;
    std::vector<Difference>& out_;
    std::string root_;
    std::vector<Step> steps_;
    // Whether every symbol and object met so far in the dump has the same number on both sides,
    // with the same name or at the same path.
    bool inSync_ = true;
};

}  // namespace

std::vector<Difference> DiffSaves(const MarshalIndex& before, const MarshalIndex& after) {
    std::vector<Difference> differences;
    Differ(before, after, differences).CompareDumps();
    return differences;
}

QString UncomparableReason(const StructureCheck& check) {
    return QStringLiteral("存档结构检查未通过，无法比较（第 %1 字节：%2）")
        .arg(check.offset + 1)
        .arg(QString::fromStdString(check.reason));
}

VersionComparison CompareVersion(ByteView version, ByteView current) {
    VersionComparison comparison;
    if (SameBytes(version, current)) {
        comparison.same = true;
        return comparison;
    }
    const IndexedStructure versionIndex = IndexMarshalStructure(version);
    if (!versionIndex.index) {
        comparison.problem = UncomparableReason(versionIndex.check);
        return comparison;
    }
    const IndexedStructure currentIndex = IndexMarshalStructure(current);
    if (!currentIndex.index) {
        comparison.problem = QStringLiteral("当前存档") + UncomparableReason(currentIndex.check);
        return comparison;
    }
    comparison.differences = DiffSaves(*versionIndex.index, *currentIndex.index);
    return comparison;
}

}  // namespace tessaric
