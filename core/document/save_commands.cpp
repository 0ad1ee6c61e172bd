#include "document/save_commands.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>

#include "edit/field_writes.h"
#include "edit/member_arrays.h"
#include "edit/money_field.h"
#include "edit/story_restrictions.h"

namespace tessaric {
namespace {

Change Refuse(Refusal refusal) { return Change{std::move(refusal), {}}; }

Change RefuseIfMissing(std::string_view missing) {
    return missing.empty() ? Change{} : Refuse(MissingField{missing});
}

// The arrays the unlock could not change are named to the user; the others are not.
void Explain(UnlockOutcome outcome, std::string_view marker, std::vector<StoryArrayLeft>& notes) {
    if (outcome == UnlockOutcome::MissingMarker || outcome == UnlockOutcome::UnsupportedElements) {
        notes.push_back({marker, outcome});
    }
}

// The members written into the array by structure; refused when the save has no such array.
Change SaveMembersByStructure(const MarshalIndex& index, const std::optional<MarshalNode>& array,
                              const MemberList& list, std::string_view marker,
                              std::vector<Splice>& splices) {
    const std::optional<Splice> members =
        array ? MembersSplice(index, *array, list.members) : std::nullopt;
    if (!members) return Refuse(MissingField{marker});
    splices.push_back(*members);
    return {};
}

// Why the weapon rows cannot be written, named by the rows.
Change RefuseRows(const WeaponsReplacement& refused, const std::vector<WeaponRow>& rows) {
    WeaponRowsRefused why{refused.refusal, rows.size(), {}};
    if (refused.row >= 0) why.row = rows[static_cast<std::size_t>(refused.row)];
    return Refuse(why);
}

}  // namespace

Change SaveTeam(const SaveDocument& document, SaveImage& image) {
    const MemberList& party = document.party;
    if (!party.readable) return Refuse(UnreadableMembers{marker::kParty});
    if (document.index) {
        const MarshalIndex& index = *document.index;
        const PartyFields& fields = document.fields;
        std::vector<Splice> splices;
        Change change = SaveMembersByStructure(index, fields.party, party, marker::kParty, splices);
        if (change.Refused()) return change;
        // the battle members follow the party when they held any at load
        if (document.counters.battleMembersCount != 0) {
            const std::optional<Splice> links = BattleMembersSplice(
                index, *fields.battleMembers, *fields.party, party.members.size());
            if (!links) return Refuse(MissingField{marker::kBattleMembers});
            splices.push_back(*links);
        }
        ApplySplices(image, std::move(splices));
        return {};
    }
    const PartyLayout layout{party.windowLength, document.counters.battleMembersCount != 0,
                             document.counters.battleMembersLength};
    return RefuseIfMissing(SavePartyBytes(image, party.members, party.count, layout));
}

Change SaveOffice(const SaveDocument& document, SaveImage& image) {
    const MemberList& office = document.office;
    if (!office.readable) return Refuse(UnreadableMembers{marker::kOffice});
    if (document.index) {
        std::vector<Splice> splices;
        Change change = SaveMembersByStructure(*document.index, document.fields.office, office,
                                               marker::kOffice, splices);
        if (!change.Refused()) ApplySplices(image, std::move(splices));
        return change;
    }
    return RefuseIfMissing(
        SaveOfficeBytes(image, office.members, office.count, office.windowLength));
}

Change SaveAttributes(const SaveDocument& document, SaveImage& image) {
    std::vector<RecordEntry> records;
    std::vector<AttributeRow> rows;
    for (const GeneralEntry& general : document.generals) {
        records.push_back(general.record);
        rows.push_back(general.values);
    }
    image = PatchAttributes(image, records, rows);
    return {};
}

Change SaveWeapons(const SaveDocument& document, SaveImage& image) {
    const std::vector<WeaponRow>& rows = document.weapons;
    if (document.index) {
        const std::optional<MarshalNode>& weapons = document.fields.weapons;
        if (!weapons) return Refuse(MissingField{marker::kWeapons});
        if (!document.weaponsReadable) return Refuse(UnreadableWeapons{});
        const WeaponsReplacement checked = CheckWeaponRows(rows);
        if (checked.Refused()) return RefuseRows(checked, rows);
        const std::optional<Splice> splice = WeaponsSplice(*document.index, *weapons, rows);
        if (!splice) return Refuse(UnreadableWeapons{});
        ApplySplices(image, {*splice});
        return {};
    }
    const WeaponsReplacement replacement = BuildWeaponsReplacement(document.weaponsBlock, rows);
    if (replacement.refusal == WeaponsRefusal::kMissingMarker) {
        return Refuse(MissingField{document.weaponsBlock.missingMarker});
    }
    if (replacement.Refused()) return RefuseRows(replacement, rows);
    image = ReplaceBytes(image, replacement.position, replacement.length, replacement.bytes);
    return {};
}

Change SaveMoney(const SaveDocument& document, SaveImage& image) {
    const std::int64_t value = std::clamp<std::int64_t>(document.money.value_or(0), 0, kMaxMoney);
    if (document.index) {
        const std::optional<MarshalNode>& money = document.fields.money;
        if (!money) return Refuse(MissingField{marker::kMoney});
        // a stored form the editor cannot read is left alone, whatever the box holds
        if (!ReadMoney(*document.index, *money)) return Refuse(UnreadableMoney{});
        ApplySplices(image,
                     {*IntegerSplice(*document.index, *money, static_cast<std::int32_t>(value))});
        return {};
    }
    switch (SaveMoneyBytes(image, value)) {
        case MoneyWrite::Written:
            return {};
        case MoneyWrite::MissingMarker:
            return Refuse(MissingField{marker::kMoney});
        case MoneyWrite::UnreadableForm:
            break;
    }
    return Refuse(UnreadableMoney{});
}

Change SaveStructure(const SaveDocument& document, SaveImage& image) {
    if (!document.index) return Refuse(BrokenStructure{});
    StructureRefusal refusal = ApplyStructureEdits(*document.index, document.structureEdits, image);
    return refusal.Refused() ? Refuse(ValueEditRefused{std::move(refusal)}) : Change{};
}

Change UnlockStoryGenerals(const SaveDocument& document, SaveImage& image) {
    // every story id is one byte, and so is the id that lifts it: the bytes that differ count them
    const SaveImage before = image;
    UnlockResult result{};
    if (document.index) {
        std::vector<Splice> splices;
        result.join = UnlockArray(*document.index, document.fields.cantJoin, splices);
        result.remove = UnlockArray(*document.index, document.fields.cantRemove, splices);
        ApplySplices(image, std::move(splices));
    } else {
        result = UnlockStoryGeneralsBytes(image);
    }
    Change change;
    if (image.size() == before.size()) {
        change.unlocked = static_cast<int>(
            std::inner_product(before.begin(), before.end(), image.begin(), std::size_t{0},
                               std::plus<>(), std::not_equal_to<>()));
    }
    Explain(result.join, kCantJoinMarker, change.notes);
    Explain(result.remove, kCantRemoveMarker, change.notes);
    return change;
}

}  // namespace tessaric
