/*
 * Turns the outcomes of edits, structure checks, locks, game-data reads and save comparisons into
 * the sentences the player reads. Most functions switch over a reason and return a fixed text,
 * filled in with numbers or details where the reason has them. RefusalText takes a variant and
 * passes its alternatives to small helpers, some of which NoteText shares. Comparison labels are
 * built as UTF-8 std::string, the other texts as QString. Nothing here changes a document, so the
 * functions can be called in any order.
 */
#include "outcome_texts.h"

#include <QDir>
#include <algorithm>
#include <utility>

#include "document/save_commands.h"
#include "marshal/marshal_fixnum.h"
#include "value_texts.h"

namespace tessaric {
namespace {

// A string_view need not end in a null character, so the length is passed along; Qt counts in a
// signed type, hence the cast.
QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What the player calls the part of the save a marker finds.
QString FieldName(std::string_view marker) {
    // The table is built once, on the first call, and searched in order.
    static const std::pair<std::string_view, const char*> kNames[] = {
        {marker::kParty, "队伍武将名单"},
        {marker::kBattleMembers, "出战武将名单"},
        {marker::kItems, "物品"},
        {marker::kOffice, "编成所武将名单"},
        {marker::kWeapons, "武器"},
        {marker::kArmors, "防具"},
        {marker::kMoney, "金钱"},
        {kCantJoinMarker, "不能加入的剧情武将名单"},
        {kCantRemoveMarker, "不能离队的剧情武将名单"},
    };
    for (const auto& [known, name] : kNames) {
        if (known == marker) return QString::fromUtf8(name);
    }
    // A marker outside the table is shown as its own text, so the message still tells which field
    // was meant.
    return Utf8(marker);
}

// The caller supplies the ending with its leading comma, so one helper serves both refusals and
// notes. For kMoney and "，未写入" the result is "存档中找不到金钱，未写入".
QString MissingText(std::string_view marker, const QString& consequence) {
    return QStringLiteral("存档中找不到") + FieldName(marker) + consequence;
}

QString UnknownIdsText(std::string_view marker, const QString& consequence) {
    return FieldName(marker) + QStringLiteral("中有无法识别的武将编号") + consequence;
}

// The reason decides which parts of the refusal are read: the number of kinds for too many kinds,
// otherwise the offending row. Any reason besides the first two is reported as a quantity out of
// range.
QString WeaponRowsText(const WeaponRowsRefused& refused) {
    if (refused.reason == WeaponsRefusal::kTooManyKinds) {
        return QStringLiteral("武器种类%1种，超过%2种，未写入")
            .arg(refused.kinds)
            .arg(kMaxWeaponKinds);
    }
    if (refused.reason == WeaponsRefusal::kIdDoesNotFit) {
        return QStringLiteral("武器编号%1超出0到%2，未写入").arg(refused.row.id).arg(kMaxWeaponId);
    }
    // The name and quantity are joined on, and arg fills only the last literal, so a "%1" inside a
    // weapon's name stays as it is. The quantity is shown as the row's own text, not as a parsed
    // number.
    return QStringLiteral("武器“") + Utf8(refused.row.name) + QStringLiteral("”的数量") +
           Utf8(refused.row.quantity) + QStringLiteral("超出0到%1，未写入").arg(kMaxWeaponQuantity);
}

// One overload per refusal, for std::visit.
template <typename... Texts>
struct Overloaded : Texts... {
    using Texts::operator()...;
};
// Lets Overloaded{...} deduce its base types from the lambdas listed in the braces.
template <typename... Texts>
Overloaded(Texts...) -> Overloaded<Texts...>;

}  // namespace

// An empty result belongs to kNone. The switch has no default, so a compiler that warns about
// unhandled enumerators can point out a new reason; until it gets a case, that reason would
// produce an empty text.
QString StructureRefusalText(const StructureRefusal& refusal) {
    using Reason = StructureRefusal::Reason;
    // What the detail holds depends on the reason: the string's encoding, the key that already
    // exists, or the place that refers to the value. The other reasons ignore it.
    const QString detail = Utf8(refusal.detail);
    switch (refusal.reason) {
        case Reason::kNone:
            return {};
        case Reason::kNotEditable:
            return QStringLiteral("这个值不能修改");
        case Reason::kNotInteger:
            return QStringLiteral("请输入整数");
        case Reason::kIntegerOutOfRange:
            return QStringLiteral("整数须在 %1 到 %2 之间")
                .arg(kMarshalIntegerMin)
                .arg(kMarshalIntegerMax);
        case Reason::kNotBoolean:
            return QStringLiteral("请输入 真 或 假");
        case Reason::kNotFloat:
            return QStringLiteral("请输入浮点数，如 1.5、-0.25、inf、-inf 或 nan");
        case Reason::kNotUtf8:
            return QStringLiteral("字符串不是 UTF-8");
        case Reason::kTooLong:
            return QStringLiteral("字符串太长");
        case Reason::kOnlyNil:
            return QStringLiteral("这个值只能是 空");
        case Reason::kEncodingTakesNoText:
            return QStringLiteral("这个字符串的编码是 %1，不能在这里修改").arg(detail);
        case Reason::kEncodingTakesAscii:
            return QStringLiteral("这个字符串的编码是 %1，只能输入 ASCII 字符").arg(detail);
        case Reason::kCannotAddHere:
            return QStringLiteral("这里不能添加元素");
        case Reason::kFloatAdded:
            return QStringLiteral("新的值不能是浮点数");
        case Reason::kArrayKey:
            return QStringLiteral("数组的元素没有键");
        case Reason::kHashNeedsKey:
            return QStringLiteral("哈希的条目须有键");
        case Reason::kKeyOfOtherType:
            return QStringLiteral("新的键须是整数或字符串");
        case Reason::kKeyExists:
            return QStringLiteral("键 %1 已经存在").arg(detail);
        case Reason::kKeysNotIntegers:
            return QStringLiteral("这个哈希的键不是整数");
        case Reason::kKeysNotStrings:
            return QStringLiteral("这个哈希的键不是字符串");
        case Reason::kCannotRemoveHere:
            return QStringLiteral("这里不能删除元素");
        case Reason::kReferenced:
            return QStringLiteral("这个值在 %1 处被引用，不能删除").arg(detail);
        case Reason::kMismatch:
            return QStringLiteral("修改的值与存档不符，未写入");
        case Reason::kEncodedSymbol:
            return QStringLiteral("存档中带编码的符号无法改写，未写入");
    }
    return {};
}

// Unlike StructureRefusalText, a fault without a case of its own does not end up empty: it falls
// through to the text for an unknown type byte, which kUnknownType shares.
QString StructureFaultText(StructureFault fault) {
    switch (fault) {
        case StructureFault::kNone:
            return {};
        case StructureFault::kEmpty:
            return QStringLiteral("文件是空的");
        case StructureFault::kNotMarshal:
            return QStringLiteral("不是 Ruby Marshal 4.8 格式的数据");
        case StructureFault::kTrailingBytes:
            return QStringLiteral("最后一段数据之后还有多余的字节");
        case StructureFault::kEndsEarly:
            return QStringLiteral("数据提前结束（文件可能不完整）");
        case StructureFault::kNegativeLength:
            return QStringLiteral("长度是负数");
        case StructureFault::kLengthPastEnd:
            return QStringLiteral("长度超出了数据的末尾");
        case StructureFault::kVariableCountPastEnd:
            return QStringLiteral("实例变量的个数超出了数据的末尾");
        case StructureFault::kNestedTooDeep:
            return QStringLiteral("嵌套的层数过多");
        case StructureFault::kUserClassCannotWrap:
            return QStringLiteral("自定义类包着一个它不能包的值");
        case StructureFault::kSymbolLinkWithVariables:
            return QStringLiteral("符号引用带有实例变量");
        case StructureFault::kExpectedSymbol:
            return QStringLiteral("这里应当是一个符号");
        case StructureFault::kSymbolLinkAhead:
            return QStringLiteral("符号引用指向还没有读到的符号");
        case StructureFault::kObjectLinkAhead:
            return QStringLiteral("对象引用指向还没有读到的对象");
        case StructureFault::kModuleWithVariables:
            return QStringLiteral("模块带有实例变量");
        case StructureFault::kUnknownType:
            break;
    }
    return QStringLiteral("无法识别的类型字节");
}

QString StructureCheckText(const StructureCheck& check) {
    // The offset counts from 0 and the player's bytes from 1, so kEmpty at offset 0 reads "第 1
    // 字节：文件是空的". The check should carry a fault, since kNone would leave nothing after the colon.
    return QStringLiteral("第 %1 字节：%2")
        .arg(check.offset + 1)
        .arg(StructureFaultText(check.fault));
}

QString UncomparableText(const StructureCheck& check, const QString& subject) {
    // Both values go into a single arg call, which replaces the markers in one pass. With two
    // chained calls, a "%2" inside the subject would be taken for a marker.
    return QStringLiteral("%1结构检查未通过，无法比较（%2）")
        .arg(subject, StructureCheckText(check));
}

QString RefusalText(const Refusal& refusal) {
    const QString unwritten = QStringLiteral("，未写入");
    // std::visit needs a matching overload for each alternative of Refusal, so adding an
    // alternative without a lambda here stops the build instead of losing a message. The lambdas
    // that capture by reference run before this call returns, while the shared ending still
    // exists.
    return std::visit(
        Overloaded{
            [&](const MissingField& r) { return MissingText(r.marker, unwritten); },
            [&](const UnreadableMembers& r) { return UnknownIdsText(r.marker, unwritten); },
            [](const UnreadableMoney&) { return QStringLiteral("存档中的金钱无法识别，未写入"); },
            [](const UnreadableWeapons&) {
                return QStringLiteral("武器中有无法识别的条目，未写入");
            },
            [](const WeaponRowsRefused& r) { return WeaponRowsText(r); },
            [](const BrokenStructure&) { return QStringLiteral("存档结构无效，未写入"); },
            [](const ValueEditRefused& r) { return StructureRefusalText(r.refusal); },
            [](const BreaksSave&) { return QStringLiteral("修改后的存档结构无效，未修改"); },
        },
        refusal);
}

// Uses the same sentences as a refusal but ends in "未修改", because a note accompanies an edit that
// went through. Any outcome other than MissingMarker is told as unreadable member numbers.
QString NoteText(const StoryArrayLeft& note) {
    const QString unchanged = QStringLiteral("，未修改");
    return note.outcome == UnlockOutcome::MissingMarker ? MissingText(note.marker, unchanged)
                                                        : UnknownIdsText(note.marker, unchanged);
}

QString ItemKindName(ItemKind kind) {
    switch (kind) {
        case ItemKind::kItems:
            return QStringLiteral("物品");
        case ItemKind::kWeapons:
            return QStringLiteral("武器");
        case ItemKind::kArmors:
            break;
    }
    // Armor breaks out of the switch to reach this line, which also gives the function a result on
    // every path.
    return QStringLiteral("防具");
}

QString StockLockText(const ItemStock& stock) {
    // Built before the switch because most of the locks name the stock, as in "武器栏". A broken
    // structure concerns the whole save, so its text leaves the name out.
    const QString stockName = ItemKindName(stock.kind) + QStringLiteral("栏");
    switch (stock.lock) {
        case StockLock::kNone:
            return {};
        case StockLock::kBrokenStructure:
            return QStringLiteral("存档未通过结构检查，只能在能读出结构的存档上修改");
        case StockLock::kNoVariable:
            return QStringLiteral("存档的队伍中没有") + stockName + QStringLiteral("，不能添加");
        case StockLock::kNotHash:
            return QStringLiteral("存档中的") + stockName +
                   QStringLiteral("不是编号和数量的表（可能为空），不能修改");
        case StockLock::kForeignEntry:
            return stockName + QStringLiteral("中有编号或数量不是整数的条目，只显示，不能修改");
        case StockLock::kRepeatedKey:
            return stockName +
                   QStringLiteral("中同一编号出现两次（游戏不会这样写），只显示，不能修改");
    }
    return {};
}

// kNoSave gives the same empty text as kNone, so an empty result does not prove that members can
// be changed. A caller that must tell the two apart has to look at the lock itself.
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
    // The null test comes first because everything below reads the data. Without data, or with
    // data that holds no names, the text says that numbers are shown instead.
    if (data == nullptr) return QStringLiteral("未找到游戏数据，按编号显示");
    const QString folder = QDir::toNativeSeparators(data->folder);
    if (data->names.Empty()) {
        return QStringLiteral("游戏文件夹中没有可读的游戏数据，按编号显示：") + folder;
    }
    // Names can come from the Data folder, from the archive, or from both; with both, the two
    // paths are joined by " 和 ".
    QStringList from;
    if (data->FromOrigin(GameFileOrigin::kFolder)) {
        from << QDir::toNativeSeparators(QDir(data->folder).filePath(QStringLiteral("Data")));
    }
    if (data->FromOrigin(GameFileOrigin::kArchive)) {
        from << QDir::toNativeSeparators(
            QDir(data->folder).filePath(QStringLiteral("Game.rgssad")));
    }
    QString text = QStringLiteral("名称来自 ") + from.join(QStringLiteral(" 和 "));
    // A missing file is not counted as unreadable. With one file read well, one missing and one
    // with another problem, the count is 1.
    const auto unreadable =
        std::count_if(data->files.begin(), data->files.end(), [](const GameFileRead& read) {
            return read.problem != GameFileProblem::kNone &&
                   read.problem != GameFileProblem::kMissing;
        });
    if (unreadable > 0) text += QStringLiteral("（%1 个数据文件无法读取）").arg(unreadable);
    // Added independently of the sources above, so a damaged archive is mentioned even when the
    // names came from the folder.
    if (data->archive != ArchiveProblem::kNone) text += QStringLiteral("（Game.rgssad 已损坏）");
    return text;
}

// Builds the name of the place first and then, for an added or removed entry, what happened to it.
// Party place 3 that was added gives "队伍第 3 人 · 加入"; the same place merely changed gives "队伍第 3
// 人".
std::string DifferenceLabelText(const DifferenceLabel& label, DifferenceKind kind) {
    // The order matters: an attribute label's number is the index into this table, so 2 stands for
    // "智力".
    static constexpr std::string_view kAttributes[] = {"武力", "技巧", "智力",
                                                       "防御", "速度", "攻击"};
    const auto number = [&label] { return std::to_string(label.number); };
    // a thing without a name in the game's tables goes by its number
    const auto named = [&] { return label.name.empty() ? "编号 " + number() : label.name; };
    // An unnamed general is called "武将" and not by number, because in an attribute label the
    // number already selects the attribute.
    const auto general = [&] { return label.name.empty() ? std::string("武将") : label.name; };
    std::string text;
    switch (label.meaning) {
        case PlaceMeaning::kNone:
            break;
        case PlaceMeaning::kMoney:
            text = "金钱";
            break;
        case PlaceMeaning::kPartyMember:
            text = "队伍第 " + number() + " 人";
            break;
        case PlaceMeaning::kOfficeMember:
            text = "编成所第 " + number() + " 人";
            break;
        case PlaceMeaning::kAttribute:
            // A number outside the table leaves the text empty rather than reading past its end.
            // Number 2 without a name gives "武将 · 智力".
            if (label.number >= 0 && label.number < std::ssize(kAttributes)) {
                text = general() + " · ";
                text += kAttributes[label.number];
            }
            break;
        case PlaceMeaning::kLevel:
            text = general() + " · 等级";
            break;
        case PlaceMeaning::kItemCount:
            text = "道具 · " + named() + " 数量";
            break;
        case PlaceMeaning::kWeaponCount:
            text = "武器 · " + named() + " 数量";
            break;
        case PlaceMeaning::kArmorCount:
            text = "防具 · " + named() + " 数量";
            break;
        case PlaceMeaning::kSwitch:
            text = "开关 " + named();
            break;
        case PlaceMeaning::kVariable:
            text = "变量 " + named();
            break;
    }
    if (kind == DifferenceKind::kChanged) return text;
    // Changed entries have returned by now, so whatever is not an addition is worded as a removal.
    const std::string_view change = kind == DifferenceKind::kAdded ? "加入" : "移出";
    // The separator is added only after a place name, so an entry without a known meaning reads
    // just "加入" or "移出".
    if (!text.empty()) text += " · ";
    text += change;
    return text;
}

// Combines the row's label with its two values. When neither value has a name, the values are left
// out and the label stands alone, which may itself be empty for a changed row without a known
// meaning.
std::string LabelledValuesText(const SaveDifferences& differences, std::size_t row,
                               const GameNames* names, const std::string& before,
                               const std::string& after) {
    const DifferenceNames named = differences.Names(row, names);
    std::string text = DifferenceLabelText(named.label, differences.Kind(row));
    // the values again, with their names, where they have any
    if (!named.before.empty() || !named.after.empty()) {
        // The colon separates label and values, so it is skipped when there is no label to precede
        // it.
        if (!text.empty()) text += "：";
        text += WithGameName(before, named.before);
        text += " → ";
        text += WithGameName(after, named.after);
    }
    return text;
}

}  // namespace tessaric
