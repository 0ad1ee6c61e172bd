#include "outcome_texts.h"

#include <QDir>
#include <algorithm>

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

QString GameNamesText(const GameData* data) {
    if (data == nullptr) return QStringLiteral("未找到游戏数据，按编号显示");
    const QString folder = QDir::toNativeSeparators(data->folder);
    if (data->names.Empty()) {
        return QStringLiteral("游戏文件夹中没有可读的游戏数据，按编号显示：") + folder;
    }
    QStringList from;
    if (data->FromOrigin(GameFileOrigin::kFolder)) {
        from << QDir::toNativeSeparators(QDir(data->folder).filePath(QStringLiteral("Data")));
    }
    if (data->FromOrigin(GameFileOrigin::kArchive)) {
        from << QDir::toNativeSeparators(
            QDir(data->folder).filePath(QStringLiteral("Game.rgssad")));
    }
    QString text = QStringLiteral("名称来自 ") + from.join(QStringLiteral(" 和 "));
    const auto unreadable =
        std::count_if(data->files.begin(), data->files.end(), [](const GameFileRead& read) {
            return read.problem != GameFileProblem::kNone &&
                   read.problem != GameFileProblem::kMissing;
        });
    if (unreadable > 0) text += QStringLiteral("（%1 个数据文件无法读取）").arg(unreadable);
    if (data->archive != ArchiveProblem::kNone) text += QStringLiteral("（Game.rgssad 已损坏）");
    return text;
}

QString DifferenceLabelText(const DifferenceLabel& label, DifferenceKind kind) {
    static const QString kAttributes[] = {
        QStringLiteral("武力"), QStringLiteral("技巧"), QStringLiteral("智力"),
        QStringLiteral("防御"), QStringLiteral("速度"), QStringLiteral("攻击"),
    };
    const QString name = Utf8(label.name);
    // a thing without a name in the game's tables goes by its number
    const QString named = name.isEmpty() ? QStringLiteral("编号 %1").arg(label.number) : name;
    const QString general = name.isEmpty() ? QStringLiteral("武将") : name;
    QString text;
    switch (label.meaning) {
        case PlaceMeaning::kNone:
            break;
        case PlaceMeaning::kMoney:
            text = QStringLiteral("金钱");
            break;
        case PlaceMeaning::kPartyMember:
            text = QStringLiteral("队伍第 %1 人").arg(label.number);
            break;
        case PlaceMeaning::kOfficeMember:
            text = QStringLiteral("编成所第 %1 人").arg(label.number);
            break;
        case PlaceMeaning::kAttribute:
            if (label.number >= 0 && label.number < std::ssize(kAttributes)) {
                text = general + QStringLiteral(" · ") + kAttributes[label.number];
            }
            break;
        case PlaceMeaning::kLevel:
            text = general + QStringLiteral(" · 等级");
            break;
        case PlaceMeaning::kItemCount:
            text = QStringLiteral("道具 · ") + named + QStringLiteral(" 数量");
            break;
        case PlaceMeaning::kWeaponCount:
            text = QStringLiteral("武器 · ") + named + QStringLiteral(" 数量");
            break;
        case PlaceMeaning::kArmorCount:
            text = QStringLiteral("防具 · ") + named + QStringLiteral(" 数量");
            break;
        case PlaceMeaning::kSwitch:
            text = QStringLiteral("开关 ") + named;
            break;
        case PlaceMeaning::kVariable:
            text = QStringLiteral("变量 ") + named;
            break;
    }
    if (kind == DifferenceKind::kChanged) return text;
    const QString change =
        kind == DifferenceKind::kAdded ? QStringLiteral("加入") : QStringLiteral("移出");
    return text.isEmpty() ? change : text + QStringLiteral(" · ") + change;
}

}  // namespace tessaric
