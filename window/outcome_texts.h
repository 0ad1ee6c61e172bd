#pragma once
// The texts the user reads about the save commands' outcomes, all made here from the core's typed
// outcomes (document/save_commands.h).

#include <QString>
#include <cstddef>
#include <string>

#include "diff/save_diff.h"
#include "document/item_stock.h"
#include "document/member_edits.h"
#include "document/save_commands.h"
#include "gamedata/game_data.h"

namespace tessaric {

// Why a command wrote nothing, such as "存档中找不到金钱，未写入".
QString RefusalText(const Refusal& refusal);
// Why bytes failed the structure check: "第 N 字节：" and the fault.
QString StructureCheckText(const StructureCheck& check);
// Why a save that failed the structure check cannot be compared ("存档结构检查未通过，无法比较
// （第 N 字节：…）"), or with `subject` in place of "存档".
QString UncomparableText(const StructureCheck& check,
                         const QString& subject = QStringLiteral("存档"));
// Why the structure page cannot make an edit.
QString StructureRefusalText(const StructureRefusal& refusal);

// A story array the unlock left as it was, such as "存档中找不到不能加入的剧情武将名单，未修改".
QString NoteText(const StoryArrayLeft& note);

// Why a kind's list on the page 道具 cannot be changed; empty when it can.
// "物品", "武器", "防具"
QString ItemKindName(ItemKind kind);
QString StockLockText(const ItemStock& stock);

// Why members cannot be taken out or moved; empty when they can.
QString MembersLockText(MembersLock lock);

// Where the game's names came from: "名称来自 <folder>/Data", or from the archive, with the
// files that could not be read; or that no game data was found (`data` null or without names),
// when ids are shown as they are.
QString GameNamesText(const GameData* data);

// What a difference's place means, as a player says it: "金钱", "队伍第 2 人", "关羽 · 武力",
// "道具 · 伤药 数量", "开关 赤壁已过"; a value added or removed says so ("队伍第 3 人 · 加入").
// Empty where the place means nothing the editor knows and the value was changed. UTF-8: the
// command line prints it, and a comparison may have a row for every value of a save.
std::string DifferenceLabelText(const DifferenceLabel& label, DifferenceKind kind);

// What --diff --labels adds to a row whose values are shown as `before` and `after`: its label
// and, where either value stands for a name, both values with their names ("关羽 · 武力：71 → 72",
// "队伍第 2 人：3 关羽 → 4 张飞"); UTF-8.
std::string LabelledValuesText(const SaveDifferences& differences, std::size_t row,
                               const GameNames* names, const std::string& before,
                               const std::string& after);

}  // namespace tessaric
