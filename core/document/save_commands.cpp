/*
 * Carries the document's edited values into `image` and reports the outcome as a Change. The field
 * commands go through document.fields, which ReadFields must have set, while structure edits need
 * the index instead. Both sides read from the document and write only to `image`, so the document
 * itself stays as it was.
 */
#include "document/save_commands.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>

namespace tessaric {
namespace {

Change Refuse(Refusal refusal) { return Change{std::move(refusal), {}}; }

// A field's write as the command's change.
Change ChangeOf(const FieldWrite& write) {
    // An empty write means no refusal. Otherwise the visit rewraps whichever reason is held in the
    // wider Refusal, so each reason a FieldWrite can hold must also be one of Refusal's.
    if (!write) return {};
    return Refuse(std::visit([](const auto& refused) { return Refusal{refused}; }, *write));
}

// The arrays the unlock could not change are named to the user; the others are not.
void Explain(UnlockOutcome outcome, std::string_view marker, std::vector<StoryArrayLeft>& notes) {
    if (outcome == UnlockOutcome::MissingMarker || outcome == UnlockOutcome::UnsupportedElements) {
        notes.push_back({marker, outcome});
    }
}

}  // namespace

Change SaveTeam(const SaveDocument& document, SaveImage& image) {
    const MemberList& party = document.party;
    // Checked before the write, so a list that was not fully read never replaces the array in the
    // save.
    if (!party.readable) return Refuse(UnreadableMembers{marker::kParty});
    return ChangeOf(document.fields->WriteParty(document.Source(), party, image));
}

Change SaveOffice(const SaveDocument& document, SaveImage& image) {
    const MemberList& office = document.office;
    if (!office.readable) return Refuse(UnreadableMembers{marker::kOffice});
    return ChangeOf(document.fields->WriteOffice(document.Source(), office, image));
}

Change SaveAttributes(const SaveDocument& document, SaveImage& image) {
    document.fields->WriteGenerals(document.Source(), document.generals, image);
    return {};
}

Change SaveWeapons(const SaveDocument& document, SaveImage& image) {
    return ChangeOf(document.fields->WriteWeapons(document.Source(), document.weapons, image));
}

Change SaveMoney(const SaveDocument& document, SaveImage& image) {
    // Absent money is passed on as 0, -5 also becomes 0, and 1000000 becomes 999999.
    const std::int64_t value = std::clamp<std::int64_t>(document.money.value_or(0), 0, kMaxMoney);
    return ChangeOf(document.fields->WriteMoney(document.Source(), value, image));
}

Change SaveStructure(const SaveDocument& document, SaveImage& image) {
    if (!document.index) return Refuse(BrokenStructure{});
    StructureRefusal refusal = ApplyStructureEdits(*document.index, document.structureEdits, image);
    return refusal.Refused() ? Refuse(ValueEditRefused{std::move(refusal)}) : Change{};
}

Change UnlockStoryGenerals(const SaveDocument& document, SaveImage& image) {
    // every story id is one byte, and so is the id that lifts it: the bytes that differ count them
    const SaveImage before = image;
    // This edits `image` in place, which is why the copy to compare against is taken first.
    const UnlockResult result = document.fields->UnlockStory(document.Source(), image);
    Change change;
    if (image.size() == before.size()) {
        // Counts differing positions: not_equal_to yields 1 for each and plus adds them up, so 5 7
        // 9 against 5 1 1 gives 2. Bytes can be paired this way only while both images have the
        // same length; otherwise the count stays 0.
        change.unlocked = static_cast<int>(
            std::inner_product(before.begin(), before.end(), image.begin(), std::size_t{0},
                               std::plus<>(), std::not_equal_to<>()));
    }
    Explain(result.join, kCantJoinMarker, change.notes);
    Explain(result.remove, kCantRemoveMarker, change.notes);
    return change;
}

}  // namespace tessaric
