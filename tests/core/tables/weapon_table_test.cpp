/*
 * Checks the mapping from weapon id to name from three sides. One test compares chosen ids with
 * literal names, and a second counts the named ids, so that a lost or stray name shows even where
 * no case looks. The third ties the dot in the grade suffixes to a character converted by ICU.
 */
#include "tables/weapon_table.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <climits>
#include <string>

namespace tessaric {
namespace {

struct NameCase {
    int id;
    const char* name;
};

// In a regular run, the distance from the run's first id gives slot and grade: 69 is 58 past 11,
// and 58 = 5 * 11 + 3, so slot 11 with the last suffix. The fifth id of such a slot, like 15, has
// no name. Ids 466 to 479 break the pattern, as 470 and 475 are named. Id -89 lies exactly 100
// below 11, so it shows that negative ids don't wrap into a run.
TEST(WeaponNameTest, NamesEachRunsSlotsAndTheExceptions) {
    const NameCase cases[] = {
        // Every grade of the first sword slot.
        {11, "短剑"},
        {12, "短剑·锻"},
        {13, "短剑·匠"},
        {14, "短剑·真"},
        // First and last slot of every run.
        {96, "双刃剑"},
        {99, "双刃剑·真"},
        {111, "木枪"},
        {114, "木枪·真"},
        {196, "未知"},
        {199, "未知·真"},
        {211, "木刀"},
        {214, "木刀·真"},
        {296, "未知"},
        {297, "未知·锻"},
        {299, "未知·真"},
        {311, "竹杖"},
        {314, "竹杖·真"},
        {396, "未知"},
        {398, "未知·匠"},
        {399, "未知·真"},
        {411, "石斧"},
        {414, "石斧·真"},
        {496, "未知"},
        {499, "未知·真"},
        {511, "木弓"},
        {514, "木弓·真"},
        {596, "未知"},
        {599, "未知·真"},
        // Slots around the exceptions, the two 铁斧 slots, the ids of the specials.
        {69, "寒霜剑·真"},
        {76, "巨灵剑"},
        {169, "真空枪·真"},
        {176, "玲珑枪"},
        {161, "会心枪"},
        {261, "太康刀"},
        {421, "铁斧"},
        {424, "铁斧·真"},
        {431, "铁斧"},
        {434, "铁斧·真"},
        {464, "苍龙斧·真"},
        {481, "未知"},
        {549, "业火弓·真"},
        {551, "未知"},
        {556, "琉璃弓"},
        {578, "未知·匠"},
        {579, "未知·真"},
        {581, "未知"},
        {582, "未知·锻"},
        {583, "未知·匠"},
        // Every exception row.
        {71, "未知"},
        {72, "未知"},
        {73, "七星剑"},
        {74, "青缸剑"},
        {171, "未知"},
        {172, "未知"},
        {173, "未知"},
        {174, "未知"},
        {466, "未知"},
        {467, "未知·锻"},
        {468, "未知·匠"},
        {469, "崩雷斧"},
        {470, "崩雷斧·锻"},
        {471, "崩雷斧·匠"},
        {472, "崩雷斧·真"},
        {473, "未知"},
        {474, "千缸斧"},
        {475, "千缸斧·锻"},
        {476, "千缸斧·匠"},
        {477, "千缸斧·真"},
        {478, "未知"},
        {479, "未知"},
        // Ids without a name.
        {0, ""},
        {10, ""},
        {15, ""},
        {20, ""},
        {70, ""},
        {75, ""},
        {95, ""},
        {100, ""},
        {105, ""},
        {110, ""},
        {170, ""},
        {175, ""},
        {465, ""},
        {480, ""},
        {580, ""},
        {600, ""},
        {611, ""},
        {1000, ""},
        {-1, ""},
        {-89, ""},
        {INT_MIN, ""},
        {INT_MAX, ""},
    };
    for (const NameCase& c : cases) EXPECT_EQ(WeaponName(c.id), c.name) << "id " << c.id;
}

TEST(WeaponNameTest, NamesExactly434Ids) {
    int named = 0;
    for (int id = 0; id <= 1000; ++id) named += WeaponName(id).empty() ? 0 : 1;
    // Six runs of 18 slots with 4 grades make 432; ids 466 to 479 hold 14 names where three
    // regular slots would hold 12, hence 434.
    EXPECT_EQ(named, kWeaponTableSize);
    // The literal still fails when the constant and the table change together.
    EXPECT_EQ(named, 434);
}

// The grade suffixes' dot is the character the game's GBK A1 A4 stands for.
TEST(WeaponNameTest, GradeDotIsGbkA1A4) {
    char utf8[8] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int length = ucnv_convert("UTF-8", "GBK", utf8, sizeof utf8, "\xA1\xA4", 2, &status);
    // Stops on a failed conversion, since the checks below use its bytes and length.
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    EXPECT_EQ(std::string(utf8, length), "\xC2\xB7");
    // Compares the table's own dot with the converted one, as a look-alike character would be hard
    // to spot.
    EXPECT_EQ(WeaponName(12), "短剑" + std::string(utf8, length) + "锻");
}

}  // namespace
}  // namespace tessaric
