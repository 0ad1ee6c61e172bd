// Every outcome of the save commands reads as the user has always been told it.

#include "outcome_texts.h"

#include <gtest/gtest.h>

namespace tessaric {
namespace {

TEST(OutcomeTexts, EveryRefusalReadsAsItAlwaysHas) {
    const struct {
        Refusal refusal;
        const char* text;
    } cases[] = {
        {MissingField{"@goldi"}, "存档中找不到@goldi，未写入"},
        {MissingField{"@armors"}, "存档中找不到@armors，未写入"},
        {UnreadableMembers{"@actors["}, "@actors[ 中有无法识别的武将编号，未写入"},
        {UnreadableMoney{}, "存档中的金钱无法识别，未写入"},
        {UnreadableWeapons{}, "@weapons 中有无法识别的武器，未写入"},
        {WeaponRowsRefused{WeaponsRefusal::kTooManyKinds, 123, {}},
         "武器种类123种，超过122种，未写入"},
        {WeaponRowsRefused{WeaponsRefusal::kIdDoesNotFit, 2, {"铜剑", "1", 65536}},
         "武器编号65536超出0到65535，未写入"},
        {WeaponRowsRefused{WeaponsRefusal::kQuantityDoesNotFit, 2, {"铜剑", "123", 19}},
         "武器“铜剑”的数量123超出0到122，未写入"},
        {BrokenStructure{}, "存档结构无效，未写入"},
        {ValueEditRefused{"整数超出范围"}, "整数超出范围"},
    };
    for (const auto& c : cases) EXPECT_EQ(RefusalText(c.refusal), QString::fromUtf8(c.text));
}

TEST(OutcomeTexts, TheUnlockNamesEachArrayItLeftAlone) {
    EXPECT_EQ(NoteText({kCantJoinMarker, UnlockOutcome::MissingMarker}),
              QStringLiteral("存档中找不到@cant_join_actors，未修改"));
    EXPECT_EQ(NoteText({kCantRemoveMarker, UnlockOutcome::UnsupportedElements}),
              QStringLiteral("@cant_remove_actors 中有无法识别的武将编号，未修改"));
}

}  // namespace
}  // namespace tessaric
