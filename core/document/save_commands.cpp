#include "document/save_commands.h"

#include <algorithm>

#include "edit/member_arrays.h"
#include "edit/money_field.h"
#include "edit/story_restrictions.h"

namespace tessaric {
namespace {

Change RefuseIfMissing(std::string_view missing) {
    return Change{missing.empty() ? QString() : MissingMarker(missing), {}};
}

QString MarkerText(std::string_view marker) {
    return QString::fromUtf8(marker.data(), static_cast<qsizetype>(marker.size()));
}

// An array with an element that is not an integer cannot be rebuilt from its members.
Change UnreadableMembers(std::string_view marker) {
    return Change{MarkerText(marker) + QStringLiteral(" 中有无法识别的武将编号，未写入"), {}};
}

// What the user is told about an array that could not be unlocked; nothing for the others.
void Explain(UnlockOutcome outcome, std::string_view marker, QStringList& notes) {
    const QString name = MarkerText(marker);
    if (outcome == UnlockOutcome::MissingMarker) {
        notes << QStringLiteral("存档中找不到") + name + QStringLiteral("，未修改");
    }
    if (outcome == UnlockOutcome::UnsupportedElements) {
        notes << name + QStringLiteral(" 中有无法识别的武将编号，未修改");
    }
}

}  // namespace

QString MissingMarker(std::string_view marker) {
    return QStringLiteral("存档中找不到") + MarkerText(marker) + QStringLiteral("，未写入");
}

Change SaveTeam(const SaveDocument& document, SaveImage& image) {
    const MemberList& party = document.party;
    if (!party.readable) return UnreadableMembers(marker::kParty);
    const PartyLayout layout{party.windowLength, document.counters.battleMembersCount != 0,
                             document.counters.battleMembersLength};
    return RefuseIfMissing(SavePartyBytes(image, party.members, party.count, layout));
}

Change SaveOffice(const SaveDocument& document, SaveImage& image) {
    const MemberList& office = document.office;
    if (!office.readable) return UnreadableMembers(marker::kOffice);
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
    const WeaponsReplacement replacement =
        BuildWeaponsReplacement(document.weaponsBlock, document.weapons);
    if (replacement.Refused()) return Change{QString::fromStdString(replacement.message), {}};
    image = ReplaceBytes(image, replacement.position, replacement.length, replacement.bytes);
    return {};
}

Change SaveMoney(const SaveDocument& document, SaveImage& image) {
    const std::int64_t value = std::clamp<std::int64_t>(document.money.value_or(0), 0, kMaxMoney);
    switch (SaveMoneyBytes(image, value)) {
        case MoneyWrite::Written:
            return {};
        case MoneyWrite::MissingMarker:
            return Change{MissingMarker(marker::kMoney), {}};
        case MoneyWrite::UnreadableForm:
            break;
    }
    return Change{QStringLiteral("存档中的金钱无法识别，未写入"), {}};
}

Change SaveStructure(const SaveDocument& document, SaveImage& image) {
    if (!document.index) return Change{QStringLiteral("存档结构无效，未写入"), {}};
    const std::string refusal =
        ApplyStructureEdits(*document.index, document.structureEdits, image);
    return Change{QString::fromStdString(refusal), {}};
}

Change UnlockStoryGenerals(const SaveDocument&, SaveImage& image) {
    const UnlockResult result = UnlockStoryGeneralsBytes(image);
    Change change;
    Explain(result.join, kCantJoinMarker, change.notes);
    Explain(result.remove, kCantRemoveMarker, change.notes);
    return change;
}

}  // namespace tessaric
