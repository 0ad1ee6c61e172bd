#include "diff/save_diff.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

#include "marshal/marshal_format.h"
#include "tree/save_tree.h"
#include "tree/tree_paths.h"
#include "tree/value_names.h"

namespace tessaric {

using namespace marshal;  // the type bytes

struct SaveDifferences::Table {
    // Steps are fewer than the values that hold others, each at least two bytes long, in saves
    // under 4 GiB: their numbers fit 31 bits.
    static constexpr std::uint32_t kNoStep = (1U << 31) - 1;
    // A name on a path: the child of the step `parent` at `place` (its position among the
    // children, or its key's offset when `keyed`), or without a parent, the root of the dump
    // numbered `place`. The names above a difference are the first save's; its own is the
    // second's when the value was added. `value` is the first save's value there; `variable`,
    // once the step is in the table, the instance variable its key names (empty for another key),
    // read once for every row below it.
    struct Step {
        std::uint32_t parent = kNoStep;
        std::uint32_t place = 0;
        bool keyed = false;
        MarshalNode value{};
        std::string_view variable{};
    };
    // A difference, as small as it can be: there may be one for every value of a save.
    struct Row {
        static constexpr MarshalNode kNone{UINT32_MAX};

        std::uint32_t parent : 31;  // its name, as a Step's
        std::uint32_t keyed : 1;
        std::uint32_t place;
        MarshalNode before;  // the first save's value; kNone when it was added
        MarshalNode after;   // the second save's; kNone when it was removed

        DifferenceKind Kind() const {
            if (before == kNone) return DifferenceKind::kAdded;
            return after == kNone ? DifferenceKind::kRemoved : DifferenceKind::kChanged;
        }
    };

    // The dumps whose places have labels: the party, the switches, the variables, the generals.
    enum class LabelledDump : std::uint8_t { kNone, kParty, kSwitches, kVariables, kActors };

    Table(IndexedSave before, IndexedSave after);

    // How many steps lead from the dump's root down to the row's value, its own included.
    std::size_t Depth(const Row& row) const;
    // Those steps, root first, into `down` of Depth(row) steps.
    void StepsDown(const Row& row, std::span<Step> down) const;
    // A step's name as a path shows it, from the second save when `added`.
    std::string StepName(const Step& step, bool added) const;
    // The names from the dump's root down to the row's value, as a path shows them.
    std::vector<std::string> PathNames(const Row& row) const;
    std::string PathText(const Row& row) const;
    // What the row's place and values mean; the parts below read the row's own key once.
    DifferenceNames Names(const Row& row, const GameNames* names) const;
    // What the place means: `ownVariable` is the instance variable the row's own key names.
    DifferenceLabel Label(const Row& row, std::string_view ownVariable,
                          const GameNames* names) const;
    // What tells what the row's values mean.
    NamePlace PlaceOfValues(const Row& row, std::string_view ownVariable) const;
    // The name of the row's value in one save, from the game's tables.
    std::string ValueName(const Row& row, std::uint8_t save, const NamePlace& place,
                          const GameNames* names) const;
    ShownValue Shown(std::uint8_t save, MarshalNode node) const;
    // The path of a link's target, "?" when it has none; made once per target.
    const std::string& TargetPath(std::uint8_t save, MarshalNode link) const;
    // The name of the general whose record is the first save's `record`; made once per record,
    // as each of his attributes' labels says it.
    const std::string& GeneralName(MarshalNode record) const;

    const IndexedSave saves[2];
    std::vector<LabelledDump> labelledDumps;  // by the number of the first save's dump
    std::vector<Step> steps;
    std::deque<Row> rows;  // grown without moving or copying the rows found
    mutable std::mutex targetPathsMutex;
    // The paths of the links' targets, by the target's offset.
    mutable std::unordered_map<std::uint32_t, std::string> targetPaths[2];
    mutable std::mutex generalNamesMutex;
    mutable std::unordered_map<std::uint32_t, std::string> generalNames;  // by the record's offset
};

SaveDifferences::Table::Table(IndexedSave before, IndexedSave after)
    : saves{std::move(before), std::move(after)} {
    const MarshalIndex& first = *saves[0].index;
    for (const MarshalIndex::Dump& dump : first.Dumps()) {
        const std::string_view name = AsText(first.ClassName(dump.Root()));
        labelledDumps.push_back(name == "Game_Party"       ? LabelledDump::kParty
                                : name == "Game_Switches"  ? LabelledDump::kSwitches
                                : name == "Game_Variables" ? LabelledDump::kVariables
                                : name == "Game_Actors"    ? LabelledDump::kActors
                                                           : LabelledDump::kNone);
    }
}

std::size_t SaveDifferences::Table::Depth(const Row& row) const {
    std::size_t depth = 1;
    for (std::uint32_t at = row.parent; at != kNoStep; at = steps[at].parent) ++depth;
    return depth;
}

void SaveDifferences::Table::StepsDown(const Row& row, std::span<Step> down) const {
    std::size_t at = down.size() - 1;
    down[at] = {row.parent, row.place, row.keyed != 0, {}};
    for (std::uint32_t step = row.parent; step != kNoStep; step = steps[step].parent) {
        down[--at] = steps[step];
    }
}

std::string SaveDifferences::Table::StepName(const Step& step, bool added) const {
    const MarshalIndex& index = *saves[added ? 1 : 0].index;
    if (step.parent == kNoStep) return DumpName(index, index.Dumps()[step.place]);
    if (step.keyed) return EntryName(index, {MarshalNode{step.place}, {}, 0});  // needs no value
    return EntryName(index, {std::nullopt, {}, step.place});
}

std::vector<std::string> SaveDifferences::Table::PathNames(const Row& row) const {
    std::vector<Step> down(Depth(row));
    StepsDown(row, down);
    const bool added = row.Kind() == DifferenceKind::kAdded;  // then its own name is the second's
    std::vector<std::string> names;
    names.reserve(down.size());
    for (std::size_t at = 0; at < down.size(); ++at) {
        names.push_back(StepName(down[at], added && at + 1 == down.size()));
    }
    return names;
}

std::string SaveDifferences::Table::PathText(const Row& row) const {
    std::string path;
    for (const std::string& name : PathNames(row)) {
        if (!path.empty()) path += kPathSeparator;
        path += name;
    }
    return path;
}

DifferenceNames SaveDifferences::Table::Names(const Row& row, const GameNames* names) const {
    // the key of an added value is the second save's, the names above it the first's
    const std::string_view ownVariable =
        row.keyed != 0 ? VariableOf(*saves[row.Kind() == DifferenceKind::kAdded ? 1 : 0].index,
                                    MarshalNode{row.place})
                       : std::string_view();
    const NamePlace place = PlaceOfValues(row, ownVariable);
    return {Label(row, ownVariable, names), ValueName(row, 0, place, names),
            ValueName(row, 1, place, names)};
}

NamePlace SaveDifferences::Table::PlaceOfValues(const Row& row,
                                                std::string_view ownVariable) const {
    // as the structure tree reads a value's place (value_names.h), from the steps above it
    NamePlace place;
    place.variable = ownVariable;
    if (row.parent == kNoStep || steps[row.parent].parent == kNoStep) return place;
    const Step& parent = steps[row.parent];
    if (parent.keyed) {
        place.holder = parent.variable.empty()
                           ? HeldUnder(*saves[0].index, MarshalNode{parent.place})
                           : parent.variable;
    }
    // the holder's class tells only a switch or a variable, named by its place in an array (a
    // keyed row's place is its key's offset)
    if (place.holder == "@data" && row.keyed == 0) {
        place.holderClass = AsText(saves[0].index->ClassName(steps[parent.parent].value));
    }
    return place;
}

std::string SaveDifferences::Table::ValueName(const Row& row, std::uint8_t save,
                                              const NamePlace& place,
                                              const GameNames* names) const {
    const MarshalNode value = save == 0 ? row.before : row.after;
    if (value == Row::kNone) return {};
    const MarshalIndex& index = *saves[save].index;
    // an integer is named by the names it is held under (value_names.h): held under none, as
    // an element of an array under a dump's root, it has no name to look up
    const bool held = row.keyed != 0 || (row.parent != kNoStep && steps[row.parent].keyed);
    if (!held && index.Type(value) == kFixnum) return {};
    return ValueGameName(index, {std::nullopt, value, row.place}, place, names);
}

namespace {

// The number a path's name stands for: an element's "[3]", or an integer key's "3".
std::optional<std::int64_t> NumberIn(std::string_view name) {
    if (name.starts_with('[') && name.ends_with(']')) name = name.substr(1, name.size() - 2);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return number;
}

// The general's attributes are the elements 2 to 7 of his @params.
constexpr std::int64_t kFirstAttribute = 2;
constexpr std::int64_t kAttributeCount = 6;

}  // namespace

DifferenceLabel SaveDifferences::Table::Label(const Row& row, std::string_view ownVariable,
                                              const GameNames* names) const {
    // Only places in the party, the switches, the variables and the generals have labels, each
    // told by a few names of its path, at most five deep: those are read, not the whole path.
    if (row.parent == kNoStep) return {};
    constexpr std::size_t kDeepestLabelled = 5;
    // the steps above the row by their numbers, from its parent up to the dump's root
    std::array<std::uint32_t, kDeepestLabelled - 1> up{};
    std::size_t above = 0;
    for (std::uint32_t at = row.parent; at != kNoStep; at = steps[at].parent) {
        if (above == up.size()) return {};  // deeper than any place with a label
        up[above++] = at;
    }
    const LabelledDump dump = labelledDumps[steps[up[above - 1]].place];
    if (dump == LabelledDump::kNone) return {};
    const std::size_t depth = above + 1;
    const Step own{row.parent, row.place, row.keyed != 0, {}, {}};
    // the step at `at` on the way down from the root, the row's own the last
    const auto stepAt = [&](std::size_t at) -> const Step& {
        return at + 1 == depth ? own : steps[up[above - 1 - at]];
    };
    // an instance variable's name on the path; empty for any other step
    const auto variableAt = [&](std::size_t at) {
        return at + 1 == depth ? ownVariable : stepAt(at).variable;
    };
    const std::string_view variable = variableAt(1);
    // the number the value stands at: its place in an array, or its key when that is one (an
    // instance variable's name is none); an added value's key is the second save's
    std::optional<std::int64_t> last = own.place;
    if (own.keyed) {
        last = ownVariable.empty() ? NumberIn(StepName(own, row.Kind() == DifferenceKind::kAdded))
                                   : std::nullopt;
    }
    if (dump == LabelledDump::kParty) {
        if (depth == 2 && variable == "@gold") return {PlaceMeaning::kMoney, 0, {}};
        if (depth != 3 || !last) return {};
        if (variable == "@actors") return {PlaceMeaning::kPartyMember, *last + 1, {}};
        if (variable == "@actors2") return {PlaceMeaning::kOfficeMember, *last + 1, {}};
        if (variable == "@items") {
            return {PlaceMeaning::kItemCount, *last,
                    names ? std::string(names->Name(GameTable::kItems, *last)) : std::string()};
        }
        if (variable == "@weapons") {
            return {PlaceMeaning::kWeaponCount, *last, WeaponNameOf(*last, names)};
        }
        if (variable == "@armors") {
            return {PlaceMeaning::kArmorCount, *last,
                    names ? std::string(names->Name(GameTable::kArmors, *last)) : std::string()};
        }
        return {};
    }
    if (dump == LabelledDump::kSwitches || dump == LabelledDump::kVariables) {
        if (depth != 3 || variable != "@data" || !last) return {};
        if (dump == LabelledDump::kSwitches) {
            return {PlaceMeaning::kSwitch, *last,
                    names ? std::string(names->SwitchName(*last)) : std::string()};
        }
        return {PlaceMeaning::kVariable, *last,
                names ? std::string(names->VariableName(*last)) : std::string()};
    }
    if (depth < 4 || variable != "@data") return {};
    const std::string_view field = variableAt(3);
    const bool level = depth == 4 && field == "@level";
    const bool attribute = depth == 5 && field == "@params" && last && *last >= kFirstAttribute &&
                           *last < kFirstAttribute + kAttributeCount;
    if (!level && !attribute) return {};
    const std::string& general = GeneralName(stepAt(2).value);
    if (level) return {PlaceMeaning::kLevel, 0, general};
    return {PlaceMeaning::kAttribute, *last - kFirstAttribute, general};
}

ShownValue SaveDifferences::Table::Shown(std::uint8_t save, MarshalNode node) const {
    const MarshalIndex& index = *saves[save].index;
    if (index.Type(node) != kObjectLink) return ShownValueOf(index, node);
    return {"→ " + TargetPath(save, node)};
}

const std::string& SaveDifferences::Table::GeneralName(MarshalNode record) const {
    const std::lock_guard lock(generalNamesMutex);
    // an entry, once made, stays where it is while others are added
    auto [cached, added] = generalNames.try_emplace(record.offset);
    // an object's name is its @name, whatever the game's tables say
    if (added)
        cached->second = ValueGameName(*saves[0].index, {std::nullopt, record, 0}, {}, nullptr);
    return cached->second;
}

const std::string& SaveDifferences::Table::TargetPath(std::uint8_t save, MarshalNode link) const {
    const MarshalIndex& index = *saves[save].index;
    const std::optional<MarshalNode> target = index.LinkTarget(link);
    const std::lock_guard lock(targetPathsMutex);
    // an entry, once made, stays where it is while others are added
    auto [cached, added] = targetPaths[save].try_emplace(target ? target->offset : link.offset);
    if (!added) return cached->second;
    const std::optional<TreeHit> hit = target ? PathTo(index, *target) : std::nullopt;
    std::string& path = cached->second;
    if (!hit) {
        path = "?";
        return path;
    }
    path = DumpName(index, index.Dumps()[hit->dump]);
    for (const TreeEntry& entry : hit->path) path += " › " + EntryName(index, entry);
    return path;
}

namespace {

bool SameBytes(ByteView a, ByteView b) { return std::ranges::equal(a, b); }

// How many leading bytes the two have in common.
std::size_t SameLength(ByteView a, ByteView b) {
    const std::size_t length = std::min(a.size(), b.size());
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    constexpr std::size_t kNear = 8 * kWord;
    constexpr std::size_t kBlock = 4096;
    std::size_t at = 0;
    const auto same = [&](std::size_t count) {
        return at + count <= length && std::memcmp(a.data() + at, b.data() + at, count) == 0;
    };
    // a difference is mostly near: words first, then a long run by blocks
    while (at < kNear && same(kWord)) at += kWord;
    if (at >= kNear) {
        while (same(kBlock)) at += kBlock;
    }
    while (same(kWord)) at += kWord;
    while (at < length && a[at] == b[at]) ++at;
    return at;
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
    return std::string(1, static_cast<char>(kind)) + ShownValueOf(index, key).text;
}

using Table = SaveDifferences::Table;

class Differ {
  public:
    explicit Differ(Table& table)
        : table_{table}, before_{*table.saves[0].index}, after_{*table.saves[1].index} {}

    void CompareDumps() {
        const std::span<const MarshalIndex::Dump> a = before_.Dumps();
        const std::span<const MarshalIndex::Dump> b = after_.Dumps();
        for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
            path_ = {PathStep{{Table::kNoStep, static_cast<std::uint32_t>(i), false,
                               i < a.size() ? a[i].Root() : MarshalNode{}}}};
            if (i >= b.size()) {
                Report(DifferenceKind::kRemoved, a[i].Root(), {});
            } else if (i >= a.size()) {
                Report(DifferenceKind::kAdded, {}, b[i].Root());
            } else if (!SameBytes(DumpBytes(before_, a[i]), DumpBytes(after_, b[i]))) {
                // a dump's links name only its own objects: equal bytes are equal values
                inSync_ = true;
                Compare(a[i].Root(), b[i].Root());
            }
        }
    }

  private:
    // A step of the path to the values being compared, put in the table once a difference
    // below it is found.
    struct PathStep {
        Table::Step name;
        std::uint32_t recorded = Table::kNoStep;
    };

    static ByteView DumpBytes(const MarshalIndex& index, const MarshalIndex::Dump& dump) {
        return index.Bytes().subspan(dump.begin, dump.end - dump.begin);
    }

    // A difference of the values at the top of path_; a value added or removed has none in the
    // other save.
    void Report(DifferenceKind kind, MarshalNode a, MarshalNode b) {
        std::uint32_t parent = Table::kNoStep;
        for (auto step = path_.begin(); step + 1 != path_.end(); ++step) {
            if (step->recorded == Table::kNoStep) {
                step->name.parent = parent;
                if (step->name.keyed) {
                    step->name.variable = VariableOf(before_, MarshalNode{step->name.place});
                }
                step->recorded = static_cast<std::uint32_t>(table_.steps.size());
                table_.steps.push_back(step->name);
            }
            parent = step->recorded;
        }
        const Table::Step& name = path_.back().name;
        table_.rows.push_back({parent, name.keyed, name.place,
                               kind == DifferenceKind::kAdded ? Table::Row::kNone : a,
                               kind == DifferenceKind::kRemoved ? Table::Row::kNone : b});
    }

    bool SameClass(MarshalNode a, MarshalNode b) const {
        return SameBytes(before_.ClassName(a), after_.ClassName(b));
    }

    // Whether the values themselves differ, what they hold aside.
    bool OwnValueDiffers(std::uint8_t kind, MarshalNode a, MarshalNode b) const {
        switch (kind) {
            case kTrue:
                return before_.Type(a) != after_.Type(b);
            case kFixnum: {
                if (before_.Type(a) == kFixnum && after_.Type(b) == kFixnum) {
                    return before_.IntegerValue(a) != after_.IntegerValue(b);
                }
                // a Bignum too long for its digits is shown by its size: its bytes tell
                const ShownValue shownA = ShownValueOf(before_, a);
                return shownA != ShownValueOf(after_, b) || (shownA.bytes && !SameRawBytes(a, b));
            }
            case kSymbol:
                return !SameBytes(before_.SymbolName(a), after_.SymbolName(b));
            case kObjectLink:
                // in step, the same number names the object at the same path
                if (inSync_ && SameRawBytes(a, b)) return false;
                return table_.TargetPath(0, a) != table_.TargetPath(1, b);
            case kFloat:
            case kString:
            case kRegexp:
            case kClass:
            case kModule:
            case kUserDefined:
                return !SameBytes(before_.Payload(a), after_.Payload(b));
            default:
                return false;
        }
    }

    void Compare(MarshalNode a, MarshalNode b) {
        if (ComparedAsScalars(a, b)) return;
        const std::uint8_t kind = KindOf(before_.Type(a));
        if (kind != KindOf(after_.Type(b)) || !SameClass(a, b)) {
            Report(DifferenceKind::kChanged, a, b);
            inSync_ = false;
            return;
        }
        if (inSync_ && !SameRegistrations(kind, a, b)) inSync_ = false;
        if (OwnValueDiffers(kind, a, b)) Report(DifferenceKind::kChanged, a, b);
        if (kind == kArray && CompareAligned(a, b)) return;
        if (MayHoldValues(kind)) CompareChildren(a, b);
    }

    // Arrays up to this long whose lengths differ are aligned by their longest common run, so
    // that an element put in or taken out is one difference, not a change of every later one.
    static constexpr std::int64_t kLongestAligned = 4096;
    // The most pairs of elements of the two middles an alignment compares.
    static constexpr std::size_t kLargestAlignment = std::size_t{1} << 20;

    static std::int64_t ArrayLength(const MarshalIndex& index, MarshalNode array) {
        std::size_t at = index.TypeOffset(array) + 1;
        std::int64_t length = 0;
        ReadLong(index.Bytes(), at, length);
        return length;
    }

    // Whether two elements are the same value: nil, true, false, integers, symbols, floats and
    // strings by their own value, whole; values that hold others, and links, never are.
    bool SameElement(MarshalNode a, MarshalNode b) const {
        if (before_.Type(a) == kFixnum && after_.Type(b) == kFixnum) {
            return before_.IntegerValue(a) == after_.IntegerValue(b);
        }
        const std::uint8_t kind = KindOf(before_.Type(a));
        if (kind != KindOf(after_.Type(b))) return false;
        switch (kind) {
            case kNil:
                return true;
            case kFixnum:
            case kTrue:
            case kSymbol:
            case kFloat:
            case kString:
                return !OwnValueDiffers(kind, a, b);
            default:
                return false;
        }
    }

    // Compares two arrays of different lengths, both short and without instance variables, by
    // the longest common run of their elements: the elements between two that are the same pair
    // by order, those left over are added or removed. False, comparing nothing, for others.
    bool CompareAligned(MarshalNode a, MarshalNode b) {
        const std::int64_t lengthA = ArrayLength(before_, a);
        const std::int64_t lengthB = ArrayLength(after_, b);
        if (lengthA == lengthB || lengthA > kLongestAligned || lengthB > kLongestAligned) {
            return false;
        }
        MarshalIndex::ChildReader readerA = before_.Children(a);
        MarshalIndex::ChildReader readerB = after_.Children(b);
        const std::vector<Slot> slotsA = Rest(readerA.Next(), readerA, 0);
        const std::vector<Slot> slotsB = Rest(readerB.Next(), readerB, 0);
        const auto keyed = [](const Slot& slot) { return slot.key.has_value(); };
        if (std::any_of(slotsA.begin(), slotsA.end(), keyed) ||
            std::any_of(slotsB.begin(), slotsB.end(), keyed)) {
            return false;
        }
        inSync_ = false;
        // the elements the same at both ends are passed over; the middle is aligned
        std::size_t first = 0;
        while (first < slotsA.size() && first < slotsB.size() &&
               SameElement(slotsA[first].value, slotsB[first].value)) {
            ++first;
        }
        std::size_t endA = slotsA.size();
        std::size_t endB = slotsB.size();
        while (endA > first && endB > first &&
               SameElement(slotsA[endA - 1].value, slotsB[endB - 1].value)) {
            --endA;
            --endB;
        }
        const std::size_t n = endA - first;
        const std::size_t m = endB - first;
        // common[i][j]: the longest common run of the middle's elements from i and from j on;
        // a middle too large for it pairs by order
        std::vector<std::uint16_t> common;
        if (n * m <= kLargestAlignment) common.assign((n + 1) * (m + 1), 0);
        const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
        const auto same = [&](std::size_t i, std::size_t j) {
            return SameElement(slotsA[first + i].value, slotsB[first + j].value);
        };
        if (!common.empty()) {
            for (std::size_t i = n; i-- > 0;) {
                for (std::size_t j = m; j-- > 0;) {
                    common[at(i, j)] =
                        same(i, j) ? static_cast<std::uint16_t>(common[at(i + 1, j + 1)] + 1)
                                   : std::max(common[at(i + 1, j)], common[at(i, j + 1)]);
                }
            }
        }
        std::size_t i = 0;
        std::size_t j = 0;
        std::size_t unmatchedA = 0;  // where the elements not yet paired begin
        std::size_t unmatchedB = 0;
        // the elements before i and j not paired: by order, the rest added or removed
        const auto pairUnmatched = [&] {
            for (; unmatchedA < i && unmatchedB < j; ++unmatchedA, ++unmatchedB) {
                const Slot& slot = slotsA[first + unmatchedA];
                CompareChild({slot.key, slot.value, slot.position},
                             slotsB[first + unmatchedB].value);
            }
            for (; unmatchedA < i; ++unmatchedA) {
                ReportChild(DifferenceKind::kRemoved, slotsA[first + unmatchedA]);
            }
            for (; unmatchedB < j; ++unmatchedB) {
                ReportChild(DifferenceKind::kAdded, slotsB[first + unmatchedB]);
            }
        };
        while (!common.empty() && i < n && j < m) {
            if (same(i, j) && common[at(i, j)] == common[at(i + 1, j + 1)] + 1) {
                pairUnmatched();
                unmatchedA = ++i;
                unmatchedB = ++j;
            } else if (common[at(i + 1, j)] > common[at(i, j + 1)] ||
                       (common[at(i + 1, j)] == common[at(i, j + 1)] && n > m)) {
                // between two runs as long, an element of the longer middle is passed over:
                // the same elements pair whichever save comes first
                ++i;
            } else {
                ++j;
            }
        }
        i = n;
        j = m;
        pairUnmatched();
        return true;
    }

    // Compare's answer for the usual children, read straight from their type bytes: two short
    // integers, nil, true or false, two links, two strings without a class of their own. False
    // for other values, left to Compare.
    bool ComparedAsScalars(MarshalNode a, MarshalNode b) {
        const ByteView bytesA = before_.Bytes();
        const ByteView bytesB = after_.Bytes();
        const std::uint8_t typeA = bytesA[a.offset];
        const std::uint8_t typeB = bytesB[b.offset];
        const auto changed = [&](bool differs) {
            if (differs) Report(DifferenceKind::kChanged, a, b);
            return true;
        };
        if (typeA != typeB) {
            return KindOf(typeA) == kTrue && KindOf(typeB) == kTrue && changed(true);
        }
        switch (typeA) {
            case kFixnum:
                return changed(before_.IntegerValue(a) != after_.IntegerValue(b));
            case kNil:
            case kTrue:
            case kFalse:
                return true;
            case kObjectLink:
            case kString:  // a string without an encoding holds nothing further
                return changed(OwnValueDiffers(typeA, a, b));
            case kInstanceVariables: {
                if (bytesA[a.offset + 1] != kString || bytesB[b.offset + 1] != kString)
                    return false;
                const ByteView payloadA = before_.Payload(a);
                const ByteView payloadB = after_.Payload(b);
                changed(!SameBytes(payloadA, payloadB));
                // in step, the encodings are the same when their bytes are
                const std::size_t variablesA = payloadA.data() + payloadA.size() - bytesA.data();
                const std::size_t variablesB = payloadB.data() + payloadB.size() - bytesB.data();
                if (!inSync_ ||
                    !SameBytes(bytesA.subspan(variablesA, before_.End(a) - variablesA),
                               bytesB.subspan(variablesB, after_.End(b) - variablesB))) {
                    CompareChildren(a, b);
                }
                return true;
            }
            default:
                return false;
        }
    }

    // Whether the two values of one kind register their symbols and objects alike. While both
    // sides are in step, a name stands in the same form on both (defined, or a link with the same
    // number); what can differ is what stands in front of the value, and a symbol value's name.
    bool SameRegistrations(std::uint8_t kind, MarshalNode a, MarshalNode b) const {
        const std::size_t typeA = before_.TypeOffset(a);
        const std::size_t typeB = after_.TypeOffset(b);
        if (kind == kSymbol) {
            return SameRawBytes({static_cast<std::uint32_t>(typeA)},
                                {static_cast<std::uint32_t>(typeB)});
        }
        return SameBytes(before_.Bytes().subspan(a.offset, typeA + 1 - a.offset),
                         after_.Bytes().subspan(b.offset, typeB + 1 - b.offset));
    }

    // Whether the value or symbol at a and b is written with the same bytes.
    bool SameRawBytes(MarshalNode a, MarshalNode b) const {
        return SameBytes(before_.Bytes().subspan(a.offset, before_.End(a) - a.offset),
                         after_.Bytes().subspan(b.offset, after_.End(b) - b.offset));
    }

    // Bytes of children that are the same on both sides, from which they are passed over at once
    // rather than read one by one.
    static constexpr std::size_t kLongRun = 256;

    // The children in step while they stand in the same slot, the usual case; from the first
    // that does not, those left are paired by slot: by place without a key, by key with one.
    // While both sides number their symbols and objects alike, bytes that are the same are the
    // same values: children within such a run are passed over, and when the rest of both is the
    // same, the rest is.
    void CompareChildren(MarshalNode a, MarshalNode b) {
        const ByteView bytesA = before_.Bytes();
        const ByteView bytesB = after_.Bytes();
        std::size_t endA = 0;  // where the values end, read when needed
        std::size_t endB = 0;
        const auto readEnds = [&] {
            if (endA != 0) return;
            endA = before_.End(a);
            endB = after_.End(b);
        };
        MarshalIndex::ChildReader readerA = before_.Children(a);
        MarshalIndex::ChildReader readerB = after_.Children(b);
        // Bytes of A before sameUntil are those of B `shift` bytes further on.
        std::size_t sameUntil = 0;
        std::ptrdiff_t shift = 0;
        MarshalChild childA;
        MarshalChild childB;
        for (std::uint32_t position = 0;; ++position) {
            const bool hasA = readerA.Next(childA);
            const bool hasB = readerB.Next(childB);
            if (!hasA || !hasB) {
                if (!hasA && !hasB) return;
                inSync_ = false;
                PairRest(Rest(hasA ? std::optional(childA) : std::nullopt, readerA, position),
                         Rest(hasB ? std::optional(childB) : std::nullopt, readerB, position));
                return;
            }
            const std::size_t startA = Start(childA);
            const std::size_t startB = Start(childB);
            const bool aligned = static_cast<std::ptrdiff_t>(startB - startA) == shift;
            if (inSync_ && aligned && readerA.End() <= sameUntil) {
                // the same bytes: the same child, and so are the children after it before
                // sameUntil; a long run of them is passed over at once
                if (sameUntil - readerA.End() < kLongRun) continue;
                const std::uint64_t passed = readerA.SkipBefore(sameUntil);
                const std::uint64_t passedB = readerB.SkipBefore(
                    static_cast<std::size_t>(static_cast<std::ptrdiff_t>(sameUntil) + shift));
                position += static_cast<std::uint32_t>(passed);
                if (passedB != passed) {
                    // never expected, as the same bytes hold the same children: the rest is
                    // paired by slot
                    inSync_ = false;
                    PairRest(Rest(readerA.Next(), readerA, position + 1),
                             Rest(readerB.Next(), readerB,
                                  position + 1 + static_cast<std::uint32_t>(passedB - passed)));
                    return;
                }
                continue;
            }
            if (!SameSlot(childA, childB)) {
                inSync_ = false;
                PairRest(Rest(childA, readerA, position), Rest(childB, readerB, position));
                return;
            }
            if (inSync_ && (!aligned || startA >= sameUntil)) {
                readEnds();
                const std::size_t same = SameLength(bytesA.subspan(startA, endA - startA),
                                                    bytesB.subspan(startB, endB - startB));
                if (same == endA - startA && endA - startA == endB - startB) return;
                sameUntil = startA + same;
                shift = static_cast<std::ptrdiff_t>(startB - startA);
            }
            // a key other than a name is matched by its text alone
            if (inSync_ && childA.key && KindOf(before_.Type(*childA.key)) != kSymbol &&
                !SameRawBytes(*childA.key, *childB.key)) {
                inSync_ = false;
            }
            if (!inSync_ || readerA.End() > sameUntil) {
                CompareChild({childA.key, childA.value, position}, childB.value);
            }
        }
    }

    // Where a child's bytes begin: its key's, when it has one.
    static std::size_t Start(const MarshalChild& child) {
        return child.key ? child.key->offset : child.value.offset;
    }

    // The child already taken, if any, and those after it, numbered from `position`.
    static std::vector<Slot> Rest(const std::optional<MarshalChild>& taken,
                                  MarshalIndex::ChildReader& reader, std::uint32_t position) {
        std::vector<Slot> rest;
        for (std::optional<MarshalChild> child = taken; child; child = reader.Next()) {
            rest.push_back({child->key, child->value, position++});
        }
        return rest;
    }

    bool SameSlot(const MarshalChild& a, const MarshalChild& b) const {
        if (!a.key || !b.key) return !a.key && !b.key;
        const MarshalIndex& ia = before_;
        const MarshalIndex& ib = after_;
        const std::uint8_t kind = KindOf(ia.Type(*a.key));
        if (kind != KindOf(ib.Type(*b.key))) return false;
        if (kind == kSymbol) return SameBytes(ia.SymbolName(*a.key), ib.SymbolName(*b.key));
        if (ia.Type(*a.key) == kFixnum && ib.Type(*b.key) == kFixnum) {
            return ia.IntegerValue(*a.key) == ib.IntegerValue(*b.key);
        }
        return KeyText(ia, *a.key) == KeyText(ib, *b.key);
    }

    // The name of a child, by its key when it has one, and its value.
    static Table::Step StepTo(std::optional<MarshalNode> key, std::uint32_t position,
                              MarshalNode value) {
        if (key) return {Table::kNoStep, key->offset, true, value};
        return {Table::kNoStep, position, false, value};
    }

    void CompareChild(const TreeEntry& entryA, MarshalNode b) {
        path_.push_back({StepTo(entryA.key, entryA.position, entryA.value)});
        Compare(entryA.value, b);
        path_.pop_back();
    }

    void ReportChild(DifferenceKind kind, const Slot& slot) {
        inSync_ = false;
        path_.push_back({StepTo(slot.key, slot.position, slot.value)});
        if (kind == DifferenceKind::kRemoved) {
            Report(kind, slot.value, {});
        } else {
            Report(kind, {}, slot.value);
        }
        path_.pop_back();
    }

    // Children without a key pair by their order, keyed ones by key: a key that stands more than
    // once (two objects of one class as keys) pairs in the order of its places.
    void PairRest(const std::vector<Slot>& restA, const std::vector<Slot>& restB) {
        std::unordered_map<std::string, std::vector<std::size_t>> keyedB;
        std::vector<std::size_t> placedB;
        for (std::size_t i = 0; i < restB.size(); ++i) {
            if (restB[i].key) {
                keyedB[KeyText(after_, *restB[i].key)].push_back(i);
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
                const std::string key = KeyText(before_, *slot.key);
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
                ReportChild(DifferenceKind::kRemoved, slot);
            }
        }
        for (std::size_t i = 0; i < restB.size(); ++i) {
            if (!pairedB[i]) ReportChild(DifferenceKind::kAdded, restB[i]);
        }
    }

    Table& table_;
    const MarshalIndex& before_;
    const MarshalIndex& after_;
    std::vector<PathStep> path_;
    // Whether every symbol and object met so far in the dump has the same number on both sides,
    // with the same name or at the same path.
    bool inSync_ = true;
};

}  // namespace

SaveDifferences::SaveDifferences(std::shared_ptr<const Table> table) : table_{std::move(table)} {}

std::size_t SaveDifferences::size() const { return table_ ? table_->rows.size() : 0; }

DifferenceKind SaveDifferences::Kind(std::size_t row) const { return table_->rows[row].Kind(); }

std::string SaveDifferences::Path(std::size_t row) const {
    return table_->PathText(table_->rows[row]);
}

ShownValue SaveDifferences::Before(std::size_t row) const {
    const Table::Row& found = table_->rows[row];
    return found.before == Table::Row::kNone ? ShownValue() : table_->Shown(0, found.before);
}

DifferenceNames SaveDifferences::Names(std::size_t row, const GameNames* names) const {
    return table_->Names(table_->rows[row], names);
}

ShownValue SaveDifferences::After(std::size_t row) const {
    const Table::Row& found = table_->rows[row];
    return found.after == Table::Row::kNone ? ShownValue() : table_->Shown(1, found.after);
}

SaveDifferences DiffSaves(IndexedSave before, IndexedSave after) {
    auto table = std::make_shared<Table>(std::move(before), std::move(after));
    Differ(*table).CompareDumps();
    if (table->rows.empty()) return {};  // the saves need not be kept
    return SaveDifferences(std::move(table));
}

VersionComparer::VersionComparer(std::shared_ptr<const Bytes> current)
    : current_{std::move(current)} {}

VersionComparison VersionComparer::Compare(std::shared_ptr<const Bytes> version) {
    VersionComparison comparison;
    if (SameBytes(*version, *current_)) {
        comparison.same = true;
        return comparison;
    }
    IndexedStructure versionIndexed = IndexMarshalStructure(*version);
    if (!versionIndexed.index) {
        comparison.failedCheck = versionIndexed.check;
        return comparison;
    }
    if (!currentCheck_) {
        IndexedStructure currentIndexed = IndexMarshalStructure(*current_);
        currentCheck_ = currentIndexed.check;
        if (currentIndexed.index) {
            currentIndex_ = std::make_shared<const MarshalIndex>(std::move(*currentIndexed.index));
        }
    }
    if (!currentIndex_) {
        comparison.failedCheck = currentCheck_;
        comparison.onlyCurrentBroken = true;
        return comparison;
    }
    comparison.differences =
        DiffSaves({std::move(version),
                   std::make_shared<const MarshalIndex>(std::move(*versionIndexed.index))},
                  {current_, currentIndex_});
    return comparison;
}

}  // namespace tessaric
