/*
 * Checks the weapon pool against ids rebuilt by arithmetic and against the names in the weapon
 * table. The first test fixes which ids the pool holds and in what order. The second compares each
 * item's text with WeaponName for the same id, apart from a short list of ids whose texts must
 * differ.
 */
#include "tables/weapon_pool.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tables/weapon_table.h"

namespace tessaric {
namespace {

// Top-grade ids of slots first..last of a run.
void AppendTopGrades(std::vector<int>& ids, int run, int firstSlot, int lastSlot) {
    // Slots lie 5 ids apart and runs 100 apart: run 4, slot 10 gives 400 + 14 + 50 = 464.
    for (int slot = firstSlot; slot <= lastSlot; ++slot) ids.push_back(100 * run + 14 + 5 * slot);
}

TEST(WeaponPoolTest, HoldsThe98ItemsInOrder) {
    std::vector<int> expected;
    AppendTopGrades(expected, 0, 0, 11);
    // Slot 12 by the formula gives only 74, but 73 is an item of its own here.
    expected.insert(expected.end(), {73, 74});
    AppendTopGrades(expected, 0, 13, 17);
    expected.push_back(578);
    AppendTopGrades(expected, 1, 0, 11);
    AppendTopGrades(expected, 1, 13, 16);
    expected.push_back(579);
    AppendTopGrades(expected, 2, 0, 15);
    expected.push_back(580);
    AppendTopGrades(expected, 3, 0, 15);
    expected.push_back(582);
    AppendTopGrades(expected, 4, 0, 10);
    expected.insert(expected.end(), {472, 477, 583});
    AppendTopGrades(expected, 5, 0, 7);
    AppendTopGrades(expected, 5, 9, 12);
    expected.push_back(581);

    std::vector<int> ids;
    for (const WeaponPoolItem& item : WeaponPool()) ids.push_back(item.id);
    EXPECT_EQ(ids.size(), 98u);
    EXPECT_EQ(ids, expected);
}

TEST(WeaponPoolTest, TextsAreTheTablesNamesButNine) {
    const std::map<int, std::string> differing = {
        {73, "七星剑·真"}, {74, "青缸剑·真"}, {434, "玄铁斧·真"},
        {578, "双股剑"},   {579, "方天画戟"}, {580, "罗刹刀"},
        {581, "落日弓"},   {582, "天罡杖"},   {583, "八荒斧"},
    };
    int seen = 0;
    for (const WeaponPoolItem& item : WeaponPool()) {
        const auto found = differing.find(item.id);
        if (found == differing.end()) {
            EXPECT_EQ(item.text, WeaponName(item.id)) << "id " << item.id;
            EXPECT_TRUE(item.text.ends_with("·真")) << "id " << item.id;
        } else {
            ++seen;
            EXPECT_EQ(item.text, found->second) << "id " << item.id;
            // Fails once the table agrees with the pool, so the list cannot keep a needless entry.
            EXPECT_NE(item.text, WeaponName(item.id)) << "id " << item.id;
        }
    }
    // Without this count, a listed id absent from the pool would go unnoticed.
    EXPECT_EQ(seen, 9);
}

}  // namespace
}  // namespace tessaric
