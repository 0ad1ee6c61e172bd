/*
 * Checks that FindAnchors gives the 1-based position of the first occurrence of a marker, or -1
 * where it is absent. The positions are tested on saves built by Ruby, on a hand-made text and
 * after an insertion. Anchors are plain positions in one buffer, so they must be searched for
 * again once its length changes.
 */
#include "fields/markers/section_anchors.h"

#include <gtest/gtest.h>

#include "fields/markers/byte_texts.h"
#include "fields/markers/marker_bytes.h"
#include "support/ruby_save.h"

namespace tessaric {
namespace {

TEST(FindAnchors, EachMarkerOfARealSave) {
    const Bytes save = test::BuildSave("[Game_System.new, Game_Party.new]");
    const SectionAnchors anchors = FindAnchors(save);
    const std::pair<int, std::string_view> expected[] = {
        {anchors.party, marker::kParty},     {anchors.battleMembers, marker::kBattleMembers},
        {anchors.items, marker::kItems},     {anchors.office, marker::kOffice},
        {anchors.weapons, marker::kWeapons}, {anchors.armors, marker::kArmors},
        {anchors.money, marker::kMoney},
    };
    for (const auto& [position, marker] : expected) {
        EXPECT_EQ(position, FindBytes(save, AsBytes(marker))) << marker;
        // Equality alone would also hold if both searches reported the marker as missing.
        EXPECT_GT(position, 0) << marker;
    }
    // the fixed layout the offsets rely on
    EXPECT_EQ(ByteAt(save, anchors.office + 8), '[');
    EXPECT_EQ(ByteAt(save, anchors.weapons + 8), '{');
    EXPECT_EQ(ByteAt(save, anchors.battleMembers + 26), '0');  // nil when there are none
}

TEST(FindAnchors, FirstOccurrenceAndAbsentMarkers) {
    const Bytes bytes = HexTextToBytes(BytesToHexText(AsBytes("xx@actors2[@actors[@actors[")));
    const SectionAnchors anchors = FindAnchors(bytes);
    // Counting from 1, @actors2 begins at byte 3. It does not pass for the party's marker, which
    // is first met at byte 12 and again at 20.
    EXPECT_EQ(anchors.office, 3);
    EXPECT_EQ(anchors.party, 12);
    EXPECT_EQ(anchors.money, -1);
    EXPECT_TRUE(anchors.AnyFound());
    EXPECT_FALSE(FindAnchors(Bytes{}).AnyFound());
    EXPECT_EQ(FindAnchors(Bytes{}).weapons, -1);
}

TEST(FindAnchors, MoveWithAReplacement) {
    const Bytes save = test::BuildSave("[Game_Party.new(actors: [1, 2])]");
    const SectionAnchors before = FindAnchors(save);
    // Length 0 makes this an insertion: the two bytes of the integer 3 go in behind the party
    // marker, so that marker stays while those after it move by 2.
    const Bytes longer = ReplaceBytes(save, before.party + 9, 0, Bytes{0x69, 0x08});
    const SectionAnchors after = FindAnchors(longer);
    EXPECT_EQ(after.party, before.party);
    EXPECT_EQ(after.office, before.office + 2);
    EXPECT_EQ(after.money, before.money + 2);
    EXPECT_EQ(after.armors, before.armors + 2);
}

}  // namespace
}  // namespace tessaric
