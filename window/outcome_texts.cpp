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
        },
        refusal);
}

QString NoteText(const StoryArrayLeft& note) {
    const QString unchanged = QStringLiteral("，未修改");
    return note.outcome == UnlockOutcome::MissingMarker ? MissingText(note.marker, unchanged)
                                                        : UnknownIdsText(note.marker, unchanged);
}

QString StockLockText(const ItemStock& stock) {
    const QString variable = Utf8(VariableOf(stock.kind));
    switch (stock.lock) {
        case StockLock::kNone:
            return {};
        case StockLock::kBrokenStructure:
            return QStringLiteral("存档未通过结构检查，只能在能读出结构的存档上修改");
        case StockLock::kNoVariable:
            return QStringLiteral("存档的队伍中没有 ") + variable + QStringLiteral("，不能添加");
        case StockLock::kNotHash:
            return QStringLiteral("存档的 ") + variable +
                   QStringLiteral(" 不是哈希（例如 nil），不能修改");
        case StockLock::kForeignEntry:
            return variable + QStringLiteral(" 中有编号或数量不是整数的条目，只显示，不能修改");
        case StockLock::kRepeatedKey:
            return variable +
                   QStringLiteral(" 中同一编号出现两次（Ruby 不会这样写），只显示，不能修改");
    }
    return {};
}

QString MembersLockText(MembersLock lock) {
    switch (lock) {
        case MembersLock::kNone:
        case MembersLock::kNoSave:
            return {};
        case MembersLock::kBrokenStructure:
            return QStringLiteral("存档未通过结构检查，不能移出或移动武将");
        case MembersLock::kUnreadable:
            return QStringLiteral("名单中有无法识别的武将编号，不能移出或移动武将");
    }
    return {};
}

}  // namespace tessaric
