/*
 * Turns the document's edited fields into splices on its bytes, without applying them. The team,
 * office, weapon and money commands hand their values to the document's SaveFields, which fills a
 * splice list and returns either nothing or a refusal, and ChangeOf makes a Change of both. Party
 * and office are refused up front when their list was not readable. The structure command needs
 * the index instead, and the unlock also reports a count and notes.
 */
#include "document/save_commands.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>

namespace tessaric {
namespace {

Change Refuse(Refusal refusal) { return Change{std::move(refusal), {}, 0, {}}; }

// A field's write as the command's change: its splices, or its refusal.
Change ChangeOf(const FieldWrite& write, std::vector<Splice> splices) {
    // An empty write means success. A refusal is rewrapped in the wider Refusal variant, and
    // splices gathered before it are dropped.
    if (!write) return Change{std::nullopt, {}, 0, std::move(splices)};
    return Refuse(std::visit([](const auto& refused) { return Refusal{refused}; }, *write));
}

// The arrays the unlock could not change are named to the user; the others are not.
void Explain(UnlockOutcome outcome, std::string_view marker, std::vector<StoryArrayLeft>& notes) {
    if (outcome == UnlockOutcome::MissingMarker || outcome == UnlockOutcome::UnsupportedElements) {
        notes.push_back({marker, outcome});
    }
}

// How many bytes the splices change, when none changes the length; 0 when one does.
int ChangedBytes(ByteView bytes, const std::vector<Splice>& splices) {
    int changed = 0;
    for (const Splice& splice : splices) {
        // The comparison below reads as many old bytes as there are new ones, so it needs equal
        // lengths; one unequal splice makes the whole count 0.
        if (splice.bytes.size() != splice.end - splice.begin) return 0;
        // Adds up the positions where new and old bytes differ: 1, 9, 4 over 1, 2, 3 gives 0 + 1 +
        // 1 = 2.
        changed += static_cast<int>(
            std::inner_product(splice.bytes.begin(), splice.bytes.end(),
                               bytes.begin() + static_cast<std::ptrdiff_t>(splice.begin),
                               std::size_t{0}, std::plus<>(), std::not_equal_to<>()));
    }
    return changed;
}

}  // namespace

Change SaveTeam(const SaveDocument& document) {
    const MemberList& party = document.party;
    if (!party.readable) return Refuse(UnreadableMembers{marker::kParty});
    std::vector<Splice> splices;
    const FieldWrite write = document.fields->WriteParty(document.Source(), party, splices);
    return ChangeOf(write, std::move(splices));
}

Change SaveOffice(const SaveDocument& document) {
    const MemberList& office = document.office;
    if (!office.readable) return Refuse(UnreadableMembers{marker::kOffice});
    std::vector<Splice> splices;
    const FieldWrite write = document.fields->WriteOffice(document.Source(), office, splices);
    return ChangeOf(write, std::move(splices));
}

Change SaveAttributes(const SaveDocument& document) {
    Change change;
    document.fields->WriteGenerals(document.Source(), document.generals, change.splices);
    return change;
}

Change SaveWeapons(const SaveDocument& document) {
    std::vector<Splice> splices;
    const FieldWrite write =
        document.fields->WriteWeapons(document.Source(), document.weapons, splices);
    return ChangeOf(write, std::move(splices));
}

Change SaveMoney(const SaveDocument& document) {
    // Money with no value counts as 0, and a value outside the range moves to its nearer end: -5
    // becomes 0.
    const std::int64_t value = std::clamp<std::int64_t>(document.money.value_or(0), 0, kMaxMoney);
    std::vector<Splice> splices;
    const FieldWrite write = document.fields->WriteMoney(document.Source(), value, splices);
    return ChangeOf(write, std::move(splices));
}

Change SaveStructure(const SaveDocument& document) {
    if (!document.index) return Refuse(BrokenStructure{});
    Change change;
    StructureRefusal refusal =
        StructureEditSplices(*document.index, document.structureEdits, change.splices);
    // Refuse builds a fresh Change, so splices already put in change.splices do not reach the
    // caller.
    if (refusal.Refused()) return Refuse(ValueEditRefused{std::move(refusal)});
    return change;
}

Change UnlockStoryGenerals(const SaveDocument& document) {
    Change change;
    const UnlockResult result = document.fields->UnlockStory(document.Source(), change.splices);
    // every story id is one byte, and so is the id that lifts it: the bytes that differ count them
    change.unlocked = ChangedBytes(document.bytes, change.splices);
    Explain(result.join, kCantJoinMarker, change.notes);
    Explain(result.remove, kCantRemoveMarker, change.notes);
    return change;
}

}  // namespace tessaric
