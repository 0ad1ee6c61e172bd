// Every outcome of the save commands reads as the user has always been told it.

#include "outcome_texts.h"

#include <gtest/gtest.h>

namespace tessaric {
namespace {

// A refusal's data fills in its sentence as well as its type: for WeaponRowsRefused the 123 beside
// kTooManyKinds is the count of kinds shown, while the two range refusals take the id 65536 or the
// name and quantity from the row in braces.
TEST(OutcomeTexts, EveryRefusalReadsAsItAlwaysHas) {
    const struct {
        Refusal refusal;
        // The whole sentence, punctuation included, is compared, so rewording a message means
        // changing its row here too.
        const char* text;
    } cases[] = {
        {MissingField{"@goldi"}, "存档中找不到金钱，未写入"},
        {MissingField{"@armors"}, "存档中找不到防具，未写入"},
        {UnreadableMembers{"@actors["}, "队伍武将名单中有无法识别的武将编号，未写入"},
        {UnreadableMoney{}, "存档中的金钱无法识别，未写入"},
        {UnreadableWeapons{}, "武器中有无法识别的条目，未写入"},
        {WeaponRowsRefused{WeaponsRefusal::kTooManyKinds, 123, {}},
         "武器种类123种，超过122种，未写入"},
        {WeaponRowsRefused{WeaponsRefusal::kIdDoesNotFit, 2, {"铜剑", "1", 65536}},
         "武器编号65536超出0到65535，未写入"},
        {WeaponRowsRefused{WeaponsRefusal::kQuantityDoesNotFit, 2, {"铜剑", "123", 19}},
         "武器“铜剑”的数量123超出0到122，未写入"},
        {BrokenStructure{}, "存档结构无效，未写入"},
        {ValueEditRefused{{StructureRefusal::Reason::kKeyExists, "7"}}, "键 7 已经存在"},
        {ValueEditRefused{{StructureRefusal::Reason::kReferenced, "Array/[1]/[0]"}},
         "这个值在 Array/[1]/[0] 处被引用，不能删除"},
        {ValueEditRefused{{StructureRefusal::Reason::kEncodingTakesAscii, "Shift_JIS"}},
         "这个字符串的编码是 Shift_JIS，只能输入 ASCII 字符"},
        {ValueEditRefused{{StructureRefusal::Reason::kIntegerOutOfRange, {}}},
         "整数须在 -1073741824 到 1073741823 之间"},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, so one run shows every text that
    // differs.
    for (const auto& c : cases) EXPECT_EQ(RefusalText(c.refusal), QString::fromUtf8(c.text));
}

// The marker picks the name of the list and the outcome picks the sentence around it; the two
// checks differ in both.
TEST(OutcomeTexts, TheUnlockNamesEachArrayItLeftAlone) {
    EXPECT_EQ(NoteText({kCantJoinMarker, UnlockOutcome::MissingMarker}),
              QStringLiteral("存档中找不到不能加入的剧情武将名单，未修改"));
    EXPECT_EQ(NoteText({kCantRemoveMarker, UnlockOutcome::UnsupportedElements}),
              QStringLiteral("不能离队的剧情武将名单中有无法识别的武将编号，未修改"));
}

}  // namespace
}  // namespace tessaric
