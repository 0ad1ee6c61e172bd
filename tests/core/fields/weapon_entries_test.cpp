/*
 * Runs a table of clicks through AddWeapon and MaxWeapon and checks both what each call returns
 * and what it leaves in the list. Each case starts from its own rows, so no case depends on
 * another. Together they fix how a row is matched, how its text count is read and capped, and when
 * a row is appended instead.
 */
#include "fields/weapon_entries.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaric {
namespace {

// ---- The add and maximise buttons ------------------------------------------------------------

TEST(WeaponRowsTest, AddAndMaximise) {
    using Rows = std::vector<WeaponRow>;
    // Both lambdas take the rows by reference, so the loop sees the edit as well as the returned
    // change.
    const auto add = [](Rows& rows, std::string_view text, int id) {
        return AddWeapon(rows, text, id);
    };
    const auto max = [](Rows& rows, std::string_view text, int id) {
        return MaxWeapon(rows, text, id);
    };
    // The whole list is compared, not just the clicked row, so a case also fails if a neighbouring
    // row changes or the order does.
    struct Case {
        const char* label;
        std::function<WeaponRowChange(Rows&, std::string_view, int)> click;
        Rows before;
        const char* text;
        int id;
        WeaponRowChange change;
        Rows after;
    };
    // A row matches on name and id together: with id 73 held by 七星剑, clicking 七星剑·真 leaves that
    // row at 1 and appends another at 99. Counts are text: "x" reads as 0 and becomes "1", "-5"
    // becomes "-4", and "120" is kept rather than cut to 99.
    const Case cases[] = {
        {"add raises 98 to 99",
         add,
         {{"铜剑", "3", 15}, {"短剑·真", "98", 14}},
         "短剑·真",
         14,
         WeaponRowChange::kRaised,
         {{"铜剑", "3", 15}, {"短剑·真", "99", 14}}},
        {"add leaves 99",
         add,
         {{"短剑·真", "99", 14}},
         "短剑·真",
         14,
         WeaponRowChange::kNone,
         {{"短剑·真", "99", 14}}},
        {"add leaves more than 99",
         add,
         {{"短剑·真", "120", 14}},
         "短剑·真",
         14,
         WeaponRowChange::kNone,
         {{"短剑·真", "120", 14}}},
        {"add raises -5",
         add,
         {{"短剑·真", "-5", 14}},
         "短剑·真",
         14,
         WeaponRowChange::kRaised,
         {{"短剑·真", "-4", 14}}},
        {"add raises only the first match",
         add,
         {{"短剑·真", "1", 14}, {"短剑·真", "5", 14}},
         "短剑·真",
         14,
         WeaponRowChange::kRaised,
         {{"短剑·真", "2", 14}, {"短剑·真", "5", 14}}},
        {"add counts a non-number as 0",
         add,
         {{"短剑·真", "x", 14}},
         "短剑·真",
         14,
         WeaponRowChange::kRaised,
         {{"短剑·真", "1", 14}}},
        {"add appends the pool item",
         add,
         {{"未知·匠", "2", 578}},
         "双股剑",
         578,
         WeaponRowChange::kAppended,
         {{"未知·匠", "2", 578}, {"双股剑", "1", 578}}},
        {"add to an empty list",
         add,
         {},
         "短剑·真",
         14,
         WeaponRowChange::kAppended,
         {{"短剑·真", "1", 14}}},
        {"max sets 5 to 99",
         max,
         {{"短剑·真", "5", 14}},
         "短剑·真",
         14,
         WeaponRowChange::kRaised,
         {{"短剑·真", "99", 14}}},
        {"max leaves 99",
         max,
         {{"短剑·真", "99", 14}},
         "短剑·真",
         14,
         WeaponRowChange::kNone,
         {{"短剑·真", "99", 14}}},
        {"max appends a second row for 73",
         max,
         {{"七星剑", "1", 73}},
         "七星剑·真",
         73,
         WeaponRowChange::kAppended,
         {{"七星剑", "1", 73}, {"七星剑·真", "99", 73}}},
    };
    for (const Case& c : cases) {
        // The case is const and the click edits its argument, so it works on a copy.
        Rows rows = c.before;
        EXPECT_EQ(c.click(rows, c.text, c.id), c.change) << c.label;
        EXPECT_EQ(rows, c.after) << c.label;
    }
}

}  // namespace
}  // namespace tessaric
