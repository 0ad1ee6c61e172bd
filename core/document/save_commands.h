#pragma once
// The save commands of the pages: each gives the splices that write the document's fields of its
// page into the save's bytes, or refuses and says why. The window makes each edit of the user's
// through them: the splices are made in the document's bytes, and the document is then read
// again from them.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/save_document.h"
#include "fields/save_fields.h"
#include "marshal/byte_splice.h"
#include "tree/edit_rules.h"

namespace tessaric {

// Why a command writes nothing, with what the user is told about it; the window makes the text.
// A field's own refusals are the fields' (fields/save_fields.h); these are the command's.
// The save failed the structure check, so the structure page has nothing to write by.
struct BrokenStructure {
    bool operator==(const BrokenStructure&) const = default;
};
// The structure page's own reason for refusing a value.
struct ValueEditRefused {
    StructureRefusal refusal;
    bool operator==(const ValueEditRefused&) const = default;
};
// The edited bytes of a well-formed save would not be well formed.
struct BreaksSave {
    bool operator==(const BreaksSave&) const = default;
};
using Refusal = std::variant<MissingField, UnreadableMembers, UnreadableMoney, UnreadableWeapons,
                             WeaponRowsRefused, BrokenStructure, ValueEditRefused, BreaksSave>;

// A story array the unlock left as it was: missing, or holding an id it cannot change.
struct StoryArrayLeft {
    std::string_view marker;
    UnlockOutcome outcome = UnlockOutcome::MissingMarker;
    bool operator==(const StoryArrayLeft&) const = default;
};

// What a command makes of the save's bytes.
struct Change {
    // Set when the command refuses: there is no splice, and the user is told why.
    std::optional<Refusal> refusal;
    // Told to the user once the edit is made.
    std::vector<StoryArrayLeft> notes;
    // How many story restrictions the unlock lifted.
    int unlocked = 0;
    // The edit, on the bytes the command was given (byte_splice.h).
    std::vector<Splice> splices;

    bool Refused() const { return refusal.has_value(); }
};

// The party array, and the battle-member array after it, rebuilt from the party's members.
Change SaveTeam(const SaveDocument& document);
// The office array rebuilt from its members; nothing else is touched.
Change SaveOffice(const SaveDocument& document);
// The six attributes of every entry, each at its own bytes; the level is never written.
Change SaveAttributes(const SaveDocument& document);
// The weapon rows written back as the save's weapons hash.
Change SaveWeapons(const SaveDocument& document);
// The money, brought into 0..999999.
Change SaveMoney(const SaveDocument& document);
// The values, elements and entries changed on the structure page, written in one pass.
Change SaveStructure(const SaveDocument& document);
// Lifts the story's restrictions on who may join or leave the party.
Change UnlockStoryGenerals(const SaveDocument& document);

}  // namespace tessaric
