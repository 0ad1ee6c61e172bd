/*
 * Checks that rewriting the party and office member arrays of a Ruby save gives the bytes Ruby
 * would write itself. A save is built from a Ruby expression, its old array lengths are measured,
 * and the save function collects splices that go into a copy. The copy is then compared by growth,
 * by what Ruby reads back and byte for byte with a save built from the expected expression. Other
 * tests cover ids of different stored forms, arrays that cannot be read to their end, and absent
 * markers, which must leave the copy unchanged.
 */
#include "fields/markers/member_arrays.h"

#include <gtest/gtest.h>

#include <vector>

#include "fields/markers/save_counters.h"
#include "fields/markers/section_anchors.h"
#include "support/edit_saves.h"
#include "support/spliced.h"

namespace tessaric {
namespace {

// What a load measures of the party, as the party page hands it to the save.
PartyLayout LayoutAtLoad(ByteView image) {
    // Lengths here count bytes, not members: [2, 214] is stored as 69 07 69 01 D6, so its length
    // is 5. They must be measured before any change, because they tell how many old bytes the new
    // array replaces.
    const SectionAnchors anchors = FindAnchors(image);
    const SaveCounters counters = ReadCounters(image, anchors);
    const MemberArray party =
        ReadMemberArray(image, anchors.party + offset::kPartyElements, counters.partySize);
    // The middle value tells the save whether there are battle members to relink. A count of zero
    // gives false, and the battle array is then left as it stands.
    return {party.length, counters.battleMembersCount != 0, counters.battleMembersLength};
}

MemberArray OfficeAtLoad(ByteView image) {
    const SectionAnchors anchors = FindAnchors(image);
    const SaveCounters counters = ReadCounters(image, anchors);
    return ReadMemberArray(image, anchors.office + offset::kOfficeElements, counters.officeSize);
}

// Members of the pool's roster keys, as the pages add them.
std::vector<Member> MembersOf(const std::vector<int>& rosterKeys) {
    // Roster keys are not ids: key 7 gives id 2 and key 8 gives id 3, while 214 and 215 stand for
    // themselves.
    std::vector<Member> members;
    for (const int key : rosterKeys) members.push_back(MemberOfRosterKey(key));
    return members;
}

// One save before and after its members are replaced by `keys`. Both are Ruby expressions, so the
// expected bytes come from Ruby's own writer and not from the code under test.
struct MemberCase {
    const char* name;
    std::string before;  // Ruby save
    std::vector<int> keys;
    std::string after;  // the save Ruby must read back
    int growth;         // bytes the file gains
};

// The party as saved from the list: the battle members become links to the party array
// (object 1 of the party's dump), one per member, when there were any.
TEST(SavePartyBytes, RebuildsThePartyAndRelinksTheBattleMembers) {
    // Growth is the change of the party array plus that of the battle array. An id from 1 to 122
    // takes two bytes, 214 takes three and a link takes two. In the first case the party goes from
    // 6 bytes to 2 + 2 + 3 + 3 = 10, and two battle ids (4 bytes) become four links (8 bytes),
    // hence 4 + 4. The last three cases have no battle members, so only the party counts.
    const MemberCase cases[] = {
        {"replace by WenYang, add DengAi",
         test::SaveOf("Game_Party.new(actors: [2, 3, 4], actors2: [2, 3, 4, 5], "
                      "battle_members: [2, 3])"),
         {7, 8, 215, 214},
         test::SaveOf("Game_Party.new(actors: a, actors2: [2, 3, 4, 5], battle_members: [a] * 4)",
                      "a = [2, 3, 215, 214]; "),
         4 + 4},
        {"a three-byte member leaves",
         test::SaveOf("Game_Party.new(actors: [2, 214], actors2: [2], battle_members: [2])"),
         {7, 8},
         test::SaveOf("Game_Party.new(actors: a, actors2: [2], battle_members: [a] * 2)",
                      "a = [2, 3]; "),
         -1 + 2},
        {"unchanged party, longer battle array",
         test::SaveOf("Game_Party.new(actors: [2, 3], actors2: [2], battle_members: [2, 3, 4])"),
         {7, 8},
         test::SaveOf("Game_Party.new(actors: a, actors2: [2], battle_members: [a] * 2)",
                      "a = [2, 3]; "),
         -2},
        {"empty battle array",
         test::SaveOf("Game_Party.new(actors: [2], actors2: [2], battle_members: [])"),
         {7, 215},
         test::SaveOf("Game_Party.new(actors: [2, 215], actors2: [2], battle_members: [])"),
         3},
        {"a member of another three-byte id keeps his form",
         test::SaveOf("Game_Party.new(actors: [2, 209], actors2: [2], battle_members: nil)"),
         {7, 209, 8},
         test::SaveOf("Game_Party.new(actors: [2, 209, 3], actors2: [2], battle_members: nil)"),
         2},
        {"nil battle members",
         test::SaveOf("Game_Party.new(actors: [2], actors2: [2], battle_members: nil)"),
         {7, 8},
         test::SaveOf("Game_Party.new(actors: [2, 3], actors2: [2], battle_members: nil)"),
         2},
    };
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes before = test::BuildSave(c.before);
        // The layout below is measured from `before`, which stays as loaded, while the splices are
        // worked out for this copy.
        SaveImage image = before;
        const std::string_view missing = test::WriteInto(image, [&](std::vector<Splice>& splices) {
            return SavePartyBytes(image, MembersOf(c.keys), static_cast<int>(c.keys.size()),
                                  LayoutAtLoad(before), splices);
        });
        // An empty result means the needed markers were found; otherwise it is the marker that was
        // missing.
        EXPECT_TRUE(missing.empty()) << missing;
        // The sizes are unsigned, so their difference wraps when the file shrinks; the cast turns
        // it back into a negative number such as -2.
        EXPECT_EQ(static_cast<int>(image.size() - before.size()), c.growth);
        test::ExpectReadsAs(image, c.after);
        // byte for byte what Ruby itself writes for that party
        EXPECT_EQ(image, test::BuildSave(c.after));
    }
}

TEST(SaveOfficeBytes, RebuildsTheOfficeAndNothingElse) {
    // In the first case id 2 becomes 215, one byte longer, 214 is added with three bytes and 5
    // with two, hence 1 + 3 + 2. The party and the battle members are the same before and after,
    // so a stray write to either of them shows up in the comparison.
    const MemberCase cases[] = {
        {"replace by WenYang, add DengAi and ZhaoYun",
         test::SaveOf("Game_Party.new(actors: [2, 3], actors2: [2, 3, 4], battle_members: [2])"),
         {215, 8, 9, 214, 10},
         test::SaveOf(
             "Game_Party.new(actors: [2, 3], actors2: [215, 3, 4, 214, 5], battle_members: [2])"),
         1 + 3 + 2},
        {"a three-byte member leaves",
         test::SaveOf("Game_Party.new(actors: [2], actors2: [214, 3], battle_members: [2])"),
         {7, 8},
         test::SaveOf("Game_Party.new(actors: [2], actors2: [2, 3], battle_members: [2])"),
         -1},
    };
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes before = test::BuildSave(c.before);
        SaveImage image = before;
        const std::string_view missing = test::WriteInto(image, [&](std::vector<Splice>& splices) {
            return SaveOfficeBytes(image, MembersOf(c.keys), static_cast<int>(c.keys.size()),
                                   OfficeAtLoad(before).length, splices);
        });
        EXPECT_TRUE(missing.empty()) << missing;
        EXPECT_EQ(static_cast<int>(image.size() - before.size()), c.growth);
        test::ExpectReadsAs(image, c.after);
        EXPECT_EQ(image, test::BuildSave(c.after));
    }
}

// Ids of every form Ruby writes, in the office: read one by one, written back as they were,
// and a replaced member changes only his own element.
TEST(SaveOfficeBytes, KeepsEveryIdInTheFormItHad) {
    // The value bytes differ in number: 2 is 07, 123 is 01 7B, 300 is 02 2C 01, 70000 is 03 70 11
    // 01, -3 is F8 and 0 is 00.
    const std::string ids = "2, 214, 215, 130, 123, 127, 300, 70000, -3, 0, 5";
    const Bytes before = test::BuildSave(
        test::SaveOf("Game_Party.new(actors: [2], actors2: [" + ids + "], battle_members: [2])"));
    const MemberArray office = OfficeAtLoad(before);
    ASSERT_TRUE(office.readable);
    std::vector<std::int64_t> read;
    for (const Member& member : office.members) read.push_back(member.id);
    EXPECT_EQ(read, (std::vector<std::int64_t>{2, 214, 215, 130, 123, 127, 300, 70000, -3, 0, 5}));
    // Only some ids have a roster key: 2 maps to 7 and 214 to itself, while 300 and -3 give -1.
    // Members without a key survive a save because the members that were read are handed back, not
    // rebuilt from keys.
    EXPECT_EQ(RosterKeyOf(2), 7);
    EXPECT_EQ(RosterKeyOf(214), 214);
    EXPECT_EQ(RosterKeyOf(300), -1);
    EXPECT_EQ(RosterKeyOf(-3), -1);

    SaveImage unchanged = before;
    test::WriteInto(unchanged, [&](std::vector<Splice>& splices) {
        return SaveOfficeBytes(unchanged, office.members, 11, office.length, splices);
    });
    EXPECT_EQ(unchanged, before);

    std::vector<Member> members = office.members;
    // Id 130 takes three bytes (69 01 82) and id 5 takes two (69 0A), so everything behind this
    // element moves forward by one byte and must still read the same.
    members[3] = MemberOfRosterKey(10);  // 赵云, id 5, in place of id 130
    SaveImage image = before;
    test::WriteInto(image, [&](std::vector<Splice>& splices) {
        return SaveOfficeBytes(image, members, 11, office.length, splices);
    });
    test::ExpectReadsAs(image,
                        test::SaveOf("Game_Party.new(actors: [2], actors2: [2, 214, 215, 5, "
                                     "123, 127, 300, 70000, -3, 0, 5], battle_members: [2])"));
}

TEST(ReadMemberArray, AnElementThatIsNoIntegerEndsTheArrayUnreadable) {
    const Bytes before = test::BuildSave(
        test::SaveOf("Game_Party.new(actors: [2], actors2: [2, nil, 3], battle_members: [2])"));
    const MemberArray office = OfficeAtLoad(before);
    EXPECT_FALSE(office.readable);
    // Reading stops at nil, so the 3 behind it is not among the members although the array holds
    // it.
    ASSERT_EQ(office.members.size(), 1u);
    EXPECT_EQ(office.members[0].id, 2);
    // a count past the end of the save
    const MemberArray cut = ReadMemberArray(Bytes{0x69, 0x07, 0x69}, 1, 2);
    // Positions count from 1. The bytes 69 07 are a whole element, id 2, but the second 69 has no
    // value byte left, so the length covers the two bytes of the first element only.
    EXPECT_FALSE(cut.readable);
    EXPECT_EQ(cut.length, 2);
}

// Nothing is written relative to a marker that is not in the save.
TEST(MemberArrays, AnAbsentMarkerChangesNothing) {
    const std::vector<Member> keys = MembersOf({7, 8});
    {
        const Bytes before = test::BuildSave(test::SaveOf(test::PartyWithout("@actors")));
        SaveImage image = before;
        EXPECT_EQ(test::WriteInto(image,
                                  [&](std::vector<Splice>& splices) {
                                      // The layout is given by hand, since an array cannot be
                                      // measured without its marker.
                                      return SavePartyBytes(image, keys, 2, {4, false, 0}, splices);
                                  }),
                  marker::kParty);
        EXPECT_EQ(image, before);
    }
    {
        // the battle members count, but the marker that ends them is gone
        const Bytes before = test::BuildSave(
            test::SaveOf(test::PartyWithout("@items", "actors: [2, 3], battle_members: [2]")));
        // The party's own marker is present here, yet its array must stay as it was too. Writing
        // the party without relinking the battle members would leave the save half changed.
        SaveImage image = before;
        EXPECT_EQ(test::WriteInto(image,
                                  [&](std::vector<Splice>& splices) {
                                      return SavePartyBytes(image, keys, 2, {4, true, 2}, splices);
                                  }),
                  marker::kItems);
        EXPECT_EQ(image, before);
    }
    {
        const Bytes before = test::BuildSave(test::SaveOf(test::PartyWithout("@actors2")));
        SaveImage image = before;
        EXPECT_EQ(test::WriteInto(image,
                                  [&](std::vector<Splice>& splices) {
                                      return SaveOfficeBytes(image, keys, 2, 4, splices);
                                  }),
                  marker::kOffice);
        EXPECT_EQ(image, before);
    }
}

}  // namespace
}  // namespace tessaric
