/*
 * Serves the window's reads and writes of a save through its structure index. The party's nodes
 * are found once, at construction, and Read also stores the generals' records, which WriteGenerals
 * depends on, so Read has to come first. The write methods do not touch the save: they append
 * splices for the caller to apply. A refused write returns its reason and leaves the caller's
 * splices as they were.
 */
#include "fields/structure/structure_fields.h"

#include <iterator>
#include <utility>

#include "fields/general_records.h"
#include "fields/structure/attribute_record.h"
#include "fields/structure/field_writes.h"
#include "fields/structure/party_fields.h"
#include "fields/structure/record_locator.h"

namespace tessaric {
namespace {

MemberList MembersOf(const MarshalIndex& index, const std::optional<MarshalNode>& array) {
    if (!array) return {};
    MemberArray read = ReadMembers(index, *array);
    // Counted before the return, where the list is moved from and would no longer give its size.
    const int count = static_cast<int>(read.members.size());
    return {std::move(read.members), read.readable, count, read.length};
}

// The members written into the array; refused when the save has no such array.
FieldWrite AddMembersSplice(const MarshalIndex& index, const std::optional<MarshalNode>& array,
                            const MemberList& list, std::string_view marker,
                            std::vector<Splice>& splices) {
    const std::optional<Splice> members =
        array ? MembersSplice(index, *array, list.members) : std::nullopt;
    // An array variable that is absent and one that holds another type are refused alike, since
    // MembersSplice gives none for the latter.
    if (!members) return MissingField{marker};
    splices.push_back(*members);
    return {};
}

class StructureFields final : public SaveFields {
  public:
    // Keeps nodes and not the index itself, so every later call must bring a save whose index is
    // this one.
    explicit StructureFields(const MarshalIndex& index) : fields_(FindPartyFields(index)) {}

    FieldValues Read(const FieldSource& save, const TextCodec& codec) override {
        const MarshalIndex& index = *save.index;
        FieldValues values;
        values.party = MembersOf(index, fields_.party);
        values.office = MembersOf(index, fields_.office);
        values.battleMembersCount = BattleMembersAtLoad(index);
        // Without @gold the money reads as 0, while a @gold that ReadMoney cannot read gives none.
        values.money = fields_.money ? ReadMoney(index, *fields_.money) : 0;
        values.generals = ReadGenerals(
            save.bytes, codec,
            [&index](std::span<const ByteView> names) {
                return LocateRecordsByStructure(index, names);
            },
            records_);
        // Without @weapons the default stock applies: no rows, yet readable. WriteWeapons still
        // refuses such a save as missing the field.
        WeaponStock stock =
            fields_.weapons ? ReadWeaponStock(index, *fields_.weapons) : WeaponStock{};
        values.weapons = std::move(stock.rows);
        values.weaponsReadable = stock.readable;
        values.weaponKinds = static_cast<int>(values.weapons.size());
        return values;
    }

    FieldWrite WriteParty(const FieldSource& save, const MemberList& party,
                          std::vector<Splice>& splices) const override {
        const MarshalIndex& index = *save.index;
        // Gathered apart from the caller's list, so that a refusal over the battle members does
        // not leave the party's splice behind alone.
        std::vector<Splice> written;
        if (FieldWrite refused =
                AddMembersSplice(index, fields_.party, party, marker::kParty, written)) {
            return refused;
        }
        // the battle members follow the party when they held any at load
        if (BattleMembersAtLoad(index) != 0) {
            // Both dereferences hold: a count other than 0 needs a battle-member array, and the
            // write above succeeded, so the party exists. There is one link per new member: with 4
            // battle members at load and a party of 3, 3 links are written.
            std::optional<Splice> links = BattleMembersSplice(index, *fields_.battleMembers,
                                                              *fields_.party, party.members.size());
            if (!links) return MissingField{marker::kBattleMembers};
            written.push_back(std::move(*links));
        }
        std::move(written.begin(), written.end(), std::back_inserter(splices));
        return {};
    }

    FieldWrite WriteOffice(const FieldSource& save, const MemberList& office,
                           std::vector<Splice>& splices) const override {
        return AddMembersSplice(*save.index, fields_.office, office, marker::kOffice, splices);
    }

    FieldWrite WriteMoney(const FieldSource& save, std::int64_t money,
                          std::vector<Splice>& splices) const override {
        const MarshalIndex& index = *save.index;
        if (!fields_.money) return MissingField{marker::kMoney};
        // a stored form the editor cannot read is left alone, whatever the box holds
        if (!ReadMoney(index, *fields_.money)) return UnreadableMoney{};
        // IntegerSplice gives none just for a non-integer, which the ReadMoney test above has
        // ruled out.
        splices.push_back(*IntegerSplice(index, *fields_.money, static_cast<std::int32_t>(money)));
        return {};
    }

    void WriteGenerals(const FieldSource& save, std::span<const GeneralEntry> generals,
                       std::vector<Splice>& splices) const override {
        // Uses the places Read stored, so the save's bytes must be the same as they were then.
        WriteGeneralValues(save.bytes, generals, records_, splices);
    }

    FieldWrite WriteWeapons(const FieldSource& save, const std::vector<WeaponRow>& rows,
                            std::vector<Splice>& splices) const override {
        const MarshalIndex& index = *save.index;
        if (!fields_.weapons) return MissingField{marker::kWeapons};
        // WeaponsSplice replaces every pair of the hash. Since reading stops at the first pair
        // that is not two integers, writing the rows back would lose that pair and those after it.
        if (!ReadWeaponStock(index, *fields_.weapons).readable) return UnreadableWeapons{};
        const WeaponsReplacement checked = CheckWeaponRows(rows);
        if (checked.Refused()) return RowsRefusal(checked, rows);
        std::optional<Splice> splice = WeaponsSplice(index, *fields_.weapons, rows);
        if (!splice) return UnreadableWeapons{};
        splices.push_back(std::move(*splice));
        return {};
    }

    UnlockResult UnlockStory(const FieldSource& save, std::vector<Splice>& splices) const override {
        // The two arrays are handled independently: an unsupported one does not keep the other
        // from being unlocked.
        UnlockResult result{};
        result.join = UnlockArray(*save.index, fields_.cantJoin, splices);
        result.remove = UnlockArray(*save.index, fields_.cantRemove, splices);
        return result;
    }

    std::optional<MarshalNode> StockHash(ItemKind kind) const override {
        switch (kind) {
            case ItemKind::kItems:
                return fields_.items;
            case ItemKind::kWeapons:
                return fields_.weapons;
            case ItemKind::kArmors:
                break;
        }
        // Armors are returned after the switch, so each path yields a value. The node is not
        // checked to be a hash.
        return fields_.armors;
    }

  private:
    // An absent variable, a value that is no array and an empty array all count as 0, and
    // WriteParty then leaves the battle members alone.
    int BattleMembersAtLoad(const MarshalIndex& index) const {
        return fields_.battleMembers ? ElementCount(index, *fields_.battleMembers) : 0;
    }

    PartyFields fields_;
    std::vector<GeneralRecord> records_;  // the generals' records, as Read found them
};

}  // namespace

std::unique_ptr<SaveFields> FieldsByStructure(const MarshalIndex& index) {
    return std::make_unique<StructureFields>(index);
}

}  // namespace tessaric
