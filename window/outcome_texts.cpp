#include "outcome_texts.h"

namespace tessaric {
namespace {

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString MissingText(std::string_view marker, const QString& consequence) {
    return QStringLiteral("存档中找不到") + Utf8(marker) + consequence;
}

QString UnknownIdsText(std::string_view marker, const QString& consequence) {
    return Utf8(marker) + QStringLiteral(" 中有无法识别的武将编号") + consequence;
}

QString WeaponRowsText(const WeaponRowsRefused& refused) {
    if (refused.reason == WeaponsRefusal::kTooManyKinds) {
        return QStringLiteral("武器种类%1种，超过%2种，未写入")
            .arg(refused.kinds)
            .arg(kMaxWeaponKinds);
    }
    if (refused.reason == WeaponsRefusal::kIdDoesNotFit) {
        return QStringLiteral("武器编号%1超出0到%2，未写入").arg(refused.row.id).arg(kMaxWeaponId);
    }
    return QStringLiteral("武器“") + Utf8(refused.row.name) + QStringLiteral("”的数量") +
           Utf8(refused.row.quantity) + QStringLiteral("超出0到%1，未写入").arg(kMaxWeaponQuantity);
}

// One overload per refusal, for std::visit.
template <typename... Texts>
struct Overloaded : Texts... {
    using Texts::operator()...;
};
template <typename... Texts>
Overloaded(Texts...) -> Overloaded<Texts...>;

}  // namespace

QString RefusalText(const Refusal& refusal) {
    const QString unwritten = QStringLiteral("，未写入");
    return std::visit(
        Overloaded{
            [&](const MissingField& r) { return MissingText(r.marker, unwritten); },
            [&](const UnreadableMembers& r) { return UnknownIdsText(r.marker, unwritten); },
            [](const UnreadableMoney&) { return QStringLiteral("存档中的金钱无法识别，未写入"); },
            [](const UnreadableWeapons&) {
                return QStringLiteral("@weapons 中有无法识别的武器，未写入");
            },
            [](const WeaponRowsRefused& r) { return WeaponRowsText(r); },
            [](const BrokenStructure&) { return QStringLiteral("存档结构无效，未写入"); },
            [](const ValueEditRefused& r) { return QString::fromStdString(r.reason); },
            [](const BreaksSave&) { return QStringLiteral("修改后的存档结构无效，未修改"); },
        },
        refusal);
}

QString NoteText(const StoryArrayLeft& note) {
    const QString unchanged = QStringLiteral("，未修改");
    return note.outcome == UnlockOutcome::MissingMarker ? MissingText(note.marker, unchanged)
                                                        : UnknownIdsText(note.marker, unchanged);
}

}  // namespace tessaric
