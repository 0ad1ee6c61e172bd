/*
 * Builds saves from Ruby expressions, or raw bytes, finds their anchors and reads the counters
 * from them, so the counters are checked mainly against bytes that Ruby itself wrote. The anchors
 * must come from the same bytes that are passed to ReadCounters, since they are positions in them.
 * An absent marker gives 0, while a negative amount of money gives no value at all.
 */
#include "fields/markers/save_counters.h"

#include <gtest/gtest.h>

#include "fields/markers/byte_texts.h"
#include "support/ruby_save.h"

namespace tessaric {
namespace {

TEST(ReadCounters, ARealSave) {
    const Bytes save = test::BuildSave(
        "[Game_System.new, Game_Party.new(actors: [1, 2, 3, 4, 5], actors2: [1, 2, 3], gold: "
        "999999,"
        " battle_members: [Game_System.new('a'), Game_System.new('b')], weapons: {1 => 2, 3 => "
        "4})]");
    const SaveCounters counters = ReadCounters(save, FindAnchors(save));
    EXPECT_EQ(counters.partySize, 5);
    EXPECT_EQ(counters.officeSize, 3);
    EXPECT_EQ(counters.money, 999999);
    // Two entries are counted, not the six weapons their quantities add up to.
    EXPECT_EQ(counters.weaponKinds, 2);
    EXPECT_EQ(counters.battleMembersCount, 2);
    // each Game_System takes more bytes than a link; what matters is where @items starts
    const SectionAnchors anchors = FindAnchors(save);
    EXPECT_EQ(counters.battleMembersLength, anchors.items - anchors.battleMembers - 30);
}

TEST(ReadCounters, MoneyInEveryForm) {
    // Marshal stores integers in different lengths, and the amounts cover them: 0 is the byte 00,
    // 100 is 69, 200 is 01 C8, 500 is 02 F4 01 and 999999 is 03 3F 42 0F.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"0", 0},         {"100", 100},       {"200", 200},         {"500", 500},
        {"10000", 10000}, {"999999", 999999}, {"-1", std::nullopt}, {"-500", std::nullopt},
    };
    for (const auto& [gold, expected] : cases) {
        const Bytes save = test::BuildSave(std::string("[Game_Party.new(gold: ") + gold + ")]");
        EXPECT_EQ(ReadCounters(save, FindAnchors(save)).money, expected) << gold;
    }
}

TEST(ReadCounters, AbsentMarkersReadAsZero) {
    // bytes near the start of the file would give other counts if an absent marker were used
    const Bytes bytes =
        HexTextToBytes("0408FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
    const SaveCounters counters = ReadCounters(bytes, FindAnchors(bytes));
    EXPECT_EQ(counters.partySize, 0);
    EXPECT_EQ(counters.officeSize, 0);
    EXPECT_EQ(counters.weaponKinds, 0);
    EXPECT_EQ(counters.money, 0);
    EXPECT_EQ(counters.battleMembersCount, 0);
    EXPECT_EQ(counters.battleMembersLength, 0);
}

}  // namespace
}  // namespace tessaric
