/*
 * Serves one damaged save through the SaveFields interface, using byte positions instead of a
 * parsed tree. The constructor finds the anchors once and derives the counters and the weapons
 * block from them. Read takes the values out of the bytes and also leaves the generals' record
 * positions behind for WriteGenerals. The write methods are handed the caller's splice vector and
 * report a refusal through their result. Because positions are kept between calls, each call needs
 * a save laid out like the one given to the constructor.
 */
#include "fields/markers/marker_fields.h"

#include <utility>

#include "fields/general_records.h"
#include "fields/markers/marker_bytes.h"
#include "fields/markers/marker_integers.h"
#include "fields/markers/member_arrays.h"
#include "fields/markers/money_field.h"
#include "fields/markers/record_search.h"
#include "fields/markers/record_values.h"
#include "fields/markers/save_counters.h"
#include "fields/markers/section_anchors.h"
#include "fields/markers/unlock_bytes.h"
#include "fields/markers/weapons_block.h"

namespace tessaric {
namespace {

// The count is passed on as stored even when fewer members could be read. With a count of 4 and an
// unreadable third element, the list holds two members and a window covering just those two, which
// is the stretch a later write replaces.
MemberList MembersAt(ByteView image, int anchor, int elementOffset, int count) {
    MemberArray array =
        anchor > 0 ? ReadMemberArray(image, anchor + elementOffset, count) : MemberArray{};
    return {std::move(array.members), array.readable, count, array.length};
}

FieldWrite RefuseIfMissing(std::string_view missing) {
    if (missing.empty()) return {};
    return MissingField{missing};
}

class MarkerFields final : public SaveFields {
  public:
    explicit MarkerFields(ByteView bytes)
        : anchors_(FindAnchors(bytes)),
          counters_(ReadCounters(bytes, anchors_)),
          weaponsBlock_(LocateWeaponsBlock(anchors_)) {}

    FieldValues Read(const FieldSource& save, const TextCodec& codec) override {
        FieldValues values;
        values.party =
            MembersAt(save.bytes, anchors_.party, offset::kPartyElements, counters_.partySize);
        values.office =
            MembersAt(save.bytes, anchors_.office, offset::kOfficeElements, counters_.officeSize);
        values.battleMembersCount = counters_.battleMembersCount;
        values.money = counters_.money;
        values.generals = ReadGenerals(
            save.bytes, codec,
            [&save](std::span<const ByteView> names) {
                return LocateRecordsByBytes(save.bytes, names);
            },
            records_);
        values.weapons = ReadWeaponRows(save.bytes, weaponsBlock_, counters_.weaponKinds);
        values.weaponKinds = counters_.weaponKinds;
        return values;
    }

    FieldWrite WriteParty(const FieldSource& save, const MemberList& party,
                          std::vector<Splice>& splices) const override {
        // The lengths and the presence flag describe the arrays as loaded, not as edited: the
        // splices must cover exactly the old elements, however many new ones replace them.
        const PartyLayout layout{party.windowLength, counters_.battleMembersCount != 0,
                                 counters_.battleMembersLength};
        return RefuseIfMissing(
            SavePartyBytes(save.bytes, party.members, party.count, layout, splices));
    }

    FieldWrite WriteOffice(const FieldSource& save, const MemberList& office,
                           std::vector<Splice>& splices) const override {
        return RefuseIfMissing(SaveOfficeBytes(save.bytes, office.members, office.count,
                                               office.windowLength, splices));
    }

    FieldWrite WriteMoney(const FieldSource& save, std::int64_t money,
                          std::vector<Splice>& splices) const override {
        switch (SaveMoneyBytes(save.bytes, money, splices)) {
            case MoneyWrite::Written:
                return {};
            case MoneyWrite::MissingMarker:
                return MissingField{marker::kMoney};
            case MoneyWrite::UnreadableForm:
                // The marker is there, but the integer behind it is negative or runs past the end
                // of the image, so its length is unknown and nothing is spliced.
                break;
        }
        return UnreadableMoney{};
    }

    void WriteGenerals(const FieldSource& save, std::span<const GeneralEntry> generals,
                       std::vector<Splice>& splices) const override {
        // The entries come from Read, so it must run first; until then records_ is empty. They
        // hold positions, not bytes, and fit only while the image keeps its length.
        WriteGeneralValues(save.bytes, generals, records_, splices);
    }

    FieldWrite WriteWeapons(const FieldSource& save, const std::vector<WeaponRow>& rows,
                            std::vector<Splice>& splices) const override {
        const WeaponsReplacement replacement = BuildWeaponsReplacement(weaponsBlock_, rows);
        // A missing marker is reported by its name, so it is split off before the refusals that
        // are explained by the rows. The splice is added only after both checks.
        if (replacement.refusal == WeaponsRefusal::kMissingMarker) {
            return MissingField{weaponsBlock_.missingMarker};
        }
        if (replacement.Refused()) return RowsRefusal(replacement, rows);
        splices.push_back(ReplacementSplice(save.bytes, replacement.position, replacement.length,
                                            replacement.bytes));
        return {};
    }

    UnlockResult UnlockStory(const FieldSource& save, std::vector<Splice>& splices) const override {
        return UnlockStoryGeneralsBytes(save.bytes, splices);
    }

    // There is no node to give for any kind, since this search works on bytes alone.
    std::optional<MarshalNode> StockHash(ItemKind) const override { return std::nullopt; }

  private:
    // Must stay declared before the next two: members are initialised in declaration order, and
    // both are built from it.
    SectionAnchors anchors_;
    SaveCounters counters_;
    WeaponsBlock weaponsBlock_;
    std::vector<RecordEntry> records_;  // the generals' records, as Read found them
};

}  // namespace

std::unique_ptr<SaveFields> FieldsByMarkers(ByteView bytes) {
    return std::make_unique<MarkerFields>(bytes);
}

}  // namespace tessaric
