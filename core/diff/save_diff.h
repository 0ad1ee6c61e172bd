#pragma once
// The differences between two saves, found through their structure indexes: dump by dump,
// objects by class and instance-variable name, arrays by index, hashes by key, strings and
// user-defined payloads by bytes, numbers by value, a link by the place of its target. Values
// are written as the structure tree shows them (save_tree.h); texts are UTF-8.

#include <QString>
#include <string>
#include <vector>

#include "save/marshal_index.h"

namespace tessaric {

enum class DifferenceKind { kChanged, kAdded, kRemoved };

struct Difference {
    DifferenceKind kind = DifferenceKind::kChanged;
    // The names from the dump's root down to the value: "Game_Party › @gold".
    std::string path;
    std::string before;  // empty when the value was added
    std::string after;   // empty when it was removed

    bool operator==(const Difference&) const = default;
};

// Every difference, in the order of the first save's bytes; a value added in the second comes
// after the values its parent held in the first. A value whose type or class differs is one
// change: what it holds is not compared.
std::vector<Difference> DiffSaves(const MarshalIndex& before, const MarshalIndex& after);

// Why a save that failed the structure check cannot be compared, to follow its name.
QString UncomparableReason(const StructureCheck& check);

// A version of a save held against the current one.
struct VersionComparison {
    QString problem;    // why the two cannot be compared; empty when they can
    bool same = false;  // the version's bytes are the current save's
    // The version's values before, the current save's after.
    std::vector<Difference> differences;
};
VersionComparison CompareVersion(ByteView version, ByteView current);

}  // namespace tessaric
