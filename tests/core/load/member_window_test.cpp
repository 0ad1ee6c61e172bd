/*
 * Checks how ReadMemberWindow turns a 1-based byte position and a member count into a list of keys
 * and the number of bytes they occupy. The roster test then ties three views together: names
 * looked up by key, the pool of generals, and the attribute page's list of names.
 */
#include "load/member_window.h"

#include <gtest/gtest.h>

#include "load/roster.h"
#include "save/byte_text.h"

namespace tessaric {
namespace {

TEST(ReadMemberWindow, KeysAndLengthByTheParityRule) {
    struct Case {
        const char* elements;  // hex, followed by bytes that do not belong to the array
        int count;
        std::vector<std::uint8_t> keys;
        int length;
    };
    // The count decides where reading stops, and a 3A byte does not end it: with count 2, 69 07 3A
    // 0B gives keys 7 and 11 over 4 bytes. A member whose second byte is 01 takes three bytes, so
    // 69 07, 69 01 D6, 69 08 has length 2 + 3 + 2 = 7.
    const Case cases[] = {
        {"690769086909"
         "3A0B",
         3,
         {7, 8, 9},
         6},
        {"6907"
         "6901D6"
         "6908"
         "3A0B",
         3,
         {7, 214, 8},
         7},
        {"6901D6"
         "6901D7"
         "6907"
         "3A0B",
         3,
         {214, 215, 7},
         8},
        {"6901D6"
         "3A0B",
         1,
         {214},
         3},
        {"690A"
         "6901D7"
         "3A0B",
         2,
         {10, 215},
         5},
        {"6906"
         "3A0B",
         1,
         {6},
         2},
        // a count below the array's loses members; above it, reads what follows as members
        {"690769086909", 2, {7, 8}, 4},
        {"6907"
         "3A0B40",
         2,
         {7, 11},
         4},
        {"6907", 0, {}, 0},
        {"6907", -4, {}, 0},
    };
    for (const Case& c : cases) {
        Bytes image = HexTextToBytes("AABB");  // the elements start at position 3
        const Bytes elements = HexTextToBytes(c.elements);
        image.insert(image.end(), elements.begin(), elements.end());
        const MemberWindow window = ReadMemberWindow(image, 3, c.count);
        EXPECT_EQ(window.keys, c.keys) << c.elements << " count " << c.count;
        EXPECT_EQ(window.length, c.length) << c.elements << " count " << c.count;
    }
}

// Keys run from 7 to 7 + 59 = 66 at two bytes each, hence the length 120. An empty image yields no
// keys even when the count asks for three.
TEST(ReadMemberWindow, SixtyMembers) {
    Bytes image;
    for (int i = 0; i < 60; ++i)
        image.insert(image.end(), {0x69, static_cast<std::uint8_t>(7 + i)});
    const MemberWindow window = ReadMemberWindow(image, 1, 60);
    EXPECT_EQ(window.keys.size(), 60u);
    EXPECT_EQ(window.keys.back(), 66);
    EXPECT_EQ(window.length, 120);
    EXPECT_TRUE(ReadMemberWindow(Bytes{}, 1, 3).keys.empty());
}

TEST(Roster, NamesPoolAndAttributeOrder) {
    EXPECT_EQ(RosterName(7), "刘备");
    EXPECT_EQ(RosterName(16), "未知1");
    EXPECT_EQ(RosterName(100), "未知38");
    EXPECT_EQ(RosterName(214), "邓艾");
    EXPECT_EQ(RosterName(215), "文鸯");
    EXPECT_EQ(RosterName(1), "未知");
    EXPECT_EQ(RosterName(105), "未知");
    EXPECT_EQ(RosterName(6), "未知");

    const auto& pool = GeneralPool();
    EXPECT_EQ(pool[92].name, "孙尚香");
    EXPECT_EQ(pool[92].rosterKey, 99);
    // Index 92 holds key 99, but the next entry jumps to 214, so adding 7 to an index does not
    // give its key here.
    EXPECT_EQ(pool[93].rosterKey, 214);
    EXPECT_EQ(pool[94].name, "文鸯");
    for (const PoolGeneral& general : pool) EXPECT_EQ(RosterName(general.rosterKey), general.name);

    // the attributes page walks the 58 named generals of the roster, each once
    const auto& names = AttributeRoster();
    EXPECT_EQ(names.front(), "刘备");
    EXPECT_EQ(names.back(), "文鸯");
    int named = 0;
    for (const PoolGeneral& general : pool) {
        // 未知 takes six bytes in UTF-8, so this prefix test also skips numbered placeholders such
        // as 未知1.
        if (general.name.substr(0, 6) == "未知") continue;
        ++named;
        EXPECT_EQ(std::count(names.begin(), names.end(), general.name), 1) << general.name;
    }
    EXPECT_EQ(named, 58);
}

}  // namespace
}  // namespace tessaric
