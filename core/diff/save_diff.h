#pragma once
// The differences between two saves, found through their structure indexes: dump by dump,
// objects by class and instance-variable name, arrays by index, hashes by key, strings and
// user-defined payloads by bytes, numbers by value, a link by the place of its target. Values
// are shown as the structure tree shows them (save_tree.h); texts are UTF-8.
//
// Finding them keeps per difference only its kind, its two values and its place in a table of
// path steps that the differences under one value share; the texts are made when asked for, so
// that a save with every value changed is compared in little more time than it is read.

#include <QString>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "gamedata/game_names.h"
#include "marshal/marshal_index.h"
#include "marshal/marshal_structure.h"
#include "tree/save_tree.h"

namespace tessaric {

enum class DifferenceKind : std::uint8_t { kChanged, kAdded, kRemoved };

// What one difference shows.
struct Difference {
    DifferenceKind kind = DifferenceKind::kChanged;
    // The names from the dump's root down to the value: "Game_Party › @gold".
    std::string path;
    ShownValue before;  // empty when the value was added
    ShownValue after;   // empty when it was removed

    bool operator==(const Difference&) const = default;
};

// What the place of a difference means to a player, where the editor knows it.
enum class PlaceMeaning : std::uint8_t {
    kNone,
    kMoney,         // the party's @gold
    kPartyMember,   // an element of the party's @actors: `number` its place from 1
    kOfficeMember,  // of @actors2, the formation office
    kAttribute,     // a general's attribute: `number` its column, 0 武 to 5 攻; `name` his name
    kLevel,         // a general's level; `name` his name
    kItemCount,     // how many of item `number` the party holds; `name` the item's
    kWeaponCount,
    kArmorCount,
    kSwitch,  // switch `number`; `name` the game's name for it
    kVariable,
};

struct DifferenceLabel {
    PlaceMeaning meaning = PlaceMeaning::kNone;
    std::int64_t number = 0;
    std::string name;  // empty when no name is known

    bool operator==(const DifferenceLabel&) const = default;
};

// What a difference's place and values mean.
struct DifferenceNames {
    DifferenceLabel label;
    // The name Before's or After's value stands for, which the structure tree shows beside an id
    // ("关羽" of 3; value_names.h); empty where it has none.
    std::string before;
    std::string after;

    bool operator==(const DifferenceNames&) const = default;
};

// A save's bytes with the index of their structure, which refers into them; copies share both.
struct IndexedSave {
    std::shared_ptr<const Bytes> bytes;
    std::shared_ptr<const MarshalIndex> index;
};

// The differences between two saves. It holds both saves, so that the texts can be made at any
// time; copies share them, and may be read on several threads.
class SaveDifferences {
  public:
    // What the differences are found in and kept as; made where they are found.
    struct Table;

    SaveDifferences() = default;  // none
    explicit SaveDifferences(std::shared_ptr<const Table> table);

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    DifferenceKind Kind(std::size_t row) const;
    std::string Path(std::size_t row) const;
    // The value in the first save (Before) or in the second (After); empty where it has none.
    ShownValue Before(std::size_t row) const;
    ShownValue After(std::size_t row) const;
    Difference Texts(std::size_t row) const {
        return {Kind(row), Path(row), Before(row), After(row)};
    }
    // What the row's place and values mean, their names from the fixed tables and `names` (may
    // be null).
    DifferenceNames Names(std::size_t row, const GameNames* names) const;

  private:
    std::shared_ptr<const Table> table_;  // none when there are no differences
};

// Every difference, in the order of the first save's bytes; a value added in the second comes
// after the values its parent held in the first. A value whose type or class differs is one
// change: what it holds is not compared.
SaveDifferences DiffSaves(IndexedSave before, IndexedSave after);

// A version of a save held against the current one.
struct VersionComparison {
    // The structure check that failed, the version's or (onlyCurrentBroken) the current
    // save's: the two cannot be compared. None when they can.
    std::optional<StructureCheck> failedCheck;
    bool same = false;  // the version's bytes are the current save's
    // The version passed the structure check and the current save did not: it can be restored.
    bool onlyCurrentBroken = false;
    // The version's values before, the current save's after.
    SaveDifferences differences;
};
// Versions of a save held against the current one, which is indexed once for them all, when the
// first version that differs needs it.
class VersionComparer {
  public:
    explicit VersionComparer(std::shared_ptr<const Bytes> current);
    VersionComparison Compare(std::shared_ptr<const Bytes> version);

  private:
    std::shared_ptr<const Bytes> current_;
    // The current save's structure check, once a version needed the save indexed, and its index
    // (none when it failed the check).
    std::optional<StructureCheck> currentCheck_;
    std::shared_ptr<const MarshalIndex> currentIndex_;
};

}  // namespace tessaric
