/*
 * Follows the weapons hash of a save from bytes to rows and back: the block is located between the
 * @weapons and @armors anchors, its entries are read as rows of name, quantity text and id, and
 * edited rows are turned into bytes that replace the count and entries. Reading accepts ids in
 * three forms, while writing uses a single form of six bytes an entry and refuses rows that do not
 * fit. Hand-made images test the byte rules, and saves built and loaded by Ruby test that the
 * result is a valid hash.
 */
#include "fields/markers/weapons_block.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fields/markers/marker_bytes.h"
#include "support/ruby_save.h"
#include "tables/weapon_pool.h"
#include "tables/weapon_table.h"

namespace tessaric {
namespace {

Bytes Concat(std::initializer_list<ByteView> parts) {
    Bytes bytes;
    for (const ByteView part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// A weapons hash as the save lays it out: the marker, "{", the count and entries, the symbol
// header of the next name, "@armors", then an empty armor hash.
Bytes WeaponsImage(const Bytes& countAndEntries) {
    const Bytes header = {0x7B};
    const Bytes armorsHeader = {0x3A, 0x0C};
    const Bytes tail = {0x7B, 0x00};
    return Concat({AsBytes("\x04\x08o:\x0AGame_Party\x06@weapons"), header, countAndEntries,
                   armorsHeader, AsBytes("@armors"), tail});
}

WeaponsBlock BlockOf(ByteView image) { return LocateWeaponsBlock(FindAnchors(image)); }

std::vector<WeaponRow> ReadAll(ByteView image) {
    const WeaponsBlock block = BlockOf(image);
    return ReadWeaponRows(image, block, WeaponKindCountAt(image, block));
}

// Rows are edited by text and id together, so the tests take the text from the pool. An unknown id
// fails the test but still returns the first item, since a reference must refer to something; the
// pool must not be empty.
const WeaponPoolItem& PoolItem(int id) {
    for (const WeaponPoolItem& item : WeaponPool()) {
        if (item.id == id) return item;
    }
    ADD_FAILURE() << "no pool item " << id;
    return WeaponPool().front();
}

// ---- Where the block lies --------------------------------------------------------------------

TEST(WeaponsBlockTest, LiesBetweenTheMarkers) {
    const Bytes image = WeaponsImage({0x06, 0x69, 0x13, 0x69, 0x06});
    const SectionAnchors anchors = FindAnchors(image);
    const WeaponsBlock block = LocateWeaponsBlock(anchors);
    ASSERT_TRUE(block.Found());
    EXPECT_EQ(block.countPosition, anchors.weapons + 9);
    // Between the two anchors lie the 8 bytes of @weapons, the brace, the count byte, the entries
    // and the 2-byte symbol header: 16 bytes here, and 16 - 12 = 4 for the entries.
    EXPECT_EQ(block.entriesLength, 4);
    EXPECT_EQ(anchors.armors - anchors.weapons - 12, 4);
    EXPECT_EQ(WeaponKindCountAt(image, block), 1);
}

TEST(WeaponsBlockTest, MissingOrMisplacedMarkersLeaveNoBlock) {
    struct Case {
        const char* label;
        int weapons;
        int armors;
        const char* missing;
    };
    const Case cases[] = {
        {"no @weapons", -1, 40, "@weapons"},
        {"no @armors", 20, -1, "@armors"},
        {"neither", -1, -1, "@weapons"},
        {"@armors before @weapons", 40, 20, "@armors"},
        {"@armors right after @weapons", 20, 28, "@armors"},
        {"no room for the count and header", 20, 31, "@armors"},
    };
    const Bytes image(64, 0x0A);  // every byte would read as a count of 5
    for (const Case& c : cases) {
        SectionAnchors anchors;
        anchors.weapons = c.weapons;
        anchors.armors = c.armors;
        const WeaponsBlock block = LocateWeaponsBlock(anchors);
        EXPECT_FALSE(block.Found()) << c.label;
        EXPECT_EQ(block.missingMarker, c.missing) << c.label;
        EXPECT_EQ(WeaponKindCountAt(image, block), 0) << c.label;
        // The count of 5 is passed in directly, so the missing block alone must keep the walk from
        // starting.
        EXPECT_TRUE(ReadWeaponRows(image, block, 5).empty()) << c.label;

        const WeaponsReplacement replacement =
            BuildWeaponsReplacement(block, {{"短剑·真", "1", 14}});
        EXPECT_EQ(replacement.refusal, WeaponsRefusal::kMissingMarker) << c.label;
        EXPECT_TRUE(replacement.bytes.empty()) << c.label;
        EXPECT_EQ(replacement.position, -1) << c.label;
    }
    // The smallest block that exists: a count and no entries.
    SectionAnchors anchors;
    // 32 - 20 - 12 = 0 bytes of entries is still a block, as an empty hash needs; at 31 the length
    // would be -1.
    anchors.weapons = 20;
    anchors.armors = 32;
    EXPECT_TRUE(LocateWeaponsBlock(anchors).Found());
}

// ---- The walk over the entries ---------------------------------------------------------------

TEST(WeaponEntriesTest, WalksTheEntries) {
    struct Case {
        const char* label;
        Bytes countAndEntries;
        std::vector<WeaponRow> rows;
    };
    // The walk skips a type byte and looks at the next byte: 01 means one id byte follows, 02 two
    // with the low byte first (05 01 is 261), 00 ends the list, and from 3 up the id is that byte
    // less 5 (13 is 14, FF is 250). The quantity is likewise its byte less 5, even for 00, which
    // gives -5. Entries thus take 4 to 6 bytes, and one that would cross the block's end is
    // dropped whole.
    const Case cases[] = {
        {"the three forms",
         {0x08, 0x69, 0x13, 0x69, 0x06, 0x69, 0x01, 0xA1, 0x69, 0x08, 0x69, 0x02, 0x05, 0x01, 0x69,
          0x68},
         {{"短剑·真", "1", 14}, {"会心枪", "3", 161}, {"太康刀", "99", 261}}},
        {"quantity byte 00 and an unnamed id",
         {0x07, 0x69, 0x13, 0x69, 0x00, 0x69, 0x02, 0x58, 0x02, 0x69, 0x07},
         {{"短剑·真", "-5", 14}, {"", "2", 600}}},
        {"the tag bytes are not looked at; any second byte from 3 is a one-byte id",
         {0x07, 0x00, 0xFF, 0x00, 0x06, 0x00, 0x03, 0x00, 0x06},
         {{"", "1", 250}, {"", "1", -2}}},
        {"a second byte 0 ends the list",
         {0x08, 0x69, 0x13, 0x69, 0x06, 0x69, 0x00, 0x69, 0x06, 0x69, 0x14, 0x69, 0x06},
         {{"短剑·真", "1", 14}}},
        {"the count limits the list",
         {0x06, 0x69, 0x13, 0x69, 0x06, 0x69, 0x14, 0x69, 0x06},
         {{"短剑·真", "1", 14}}},
        {"a count beyond the entries stops at the block's end",
         {0x7F, 0x69, 0x13, 0x69, 0x06, 0x69, 0x15, 0x69, 0x07},
         {{"短剑·真", "1", 14}, {"铜剑", "2", 16}}},
        {"an entry cut by the block's end is not read past it",
         {0x07, 0x69, 0x13, 0x69, 0x06, 0x69, 0x02, 0x0E},
         {{"短剑·真", "1", 14}}},
        {"a one-byte entry cut after its second byte", {0x06, 0x69, 0x01}, {}},
        {"a count in the two-byte form reads as -4", {0x01, 0x7B, 0x69, 0x13, 0x69, 0x06}, {}},
        {"the empty hash", {0x00}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(WeaponsImage(c.countAndEntries)), c.rows) << c.label;
    }
}

// The hash as Ruby writes it, keys below 123 (one byte), 123..255 (01 id) and above (02 lo hi).
constexpr const char* kMixedHash =
    "{14=>1, 161=>3, 261=>99, 73=>0, 254=>122, 200=>7, 300=>50, 578=>12}";

std::string PartyWith(const std::string& weapons) {
    return "[Game_System.new('before'), Game_Party.new(actors: [1, 7, 23], gold: 4321, "
           "items: {1=>2, 9=>4}, weapons: " +
           weapons + ", armors: {5=>1, 300=>2}, cant_join: [40]), Game_System.new('after')]";
}

TEST(WeaponEntriesTest, ListsAHashWrittenByRuby) {
    const Bytes save = test::BuildSave(PartyWith(kMixedHash));
    // Ruby writes a quantity of 0 as the byte 00, which the walk shows as -5. Ids without a name
    // in the table are listed with an empty name, and rows keep the order of the hash.
    const std::vector<WeaponRow> expected = {
        {"短剑·真", "1", 14}, {"会心枪", "3", 161},      {"太康刀", "99", 261},
        {"七星剑", "-5", 73}, {"斩马刀·真", "122", 254}, {"", "7", 200},
        {"", "50", 300},      {"未知·匠", "12", 578},
    };
    EXPECT_EQ(WeaponKindCountAt(save, BlockOf(save)), 8);
    EXPECT_EQ(ReadAll(save), expected);
}

// ---- The bytes a save writes -----------------------------------------------------------------

TEST(WeaponsReplacementTest, WritesEveryRowInTheTwoByteForm) {
    const Bytes image = WeaponsImage({0x07, 0x69, 0x13, 0x69, 0x06, 0x69, 0x01, 0xA1, 0x69, 0x08});
    const WeaponsBlock block = BlockOf(image);
    struct Case {
        const char* label;
        std::vector<WeaponRow> rows;
        Bytes bytes;
    };
    // An entry is 69 02, the id with its low byte first, 69 and the quantity plus 5, even for
    // small ids: 578 is 0242 in hex and becomes 42 02. A quantity of -5 becomes 00, the byte it
    // was read from; 0 becomes 05, which Marshal also reads as 0.
    const Case cases[] = {
        {"no rows", {}, {0x00}},
        {"id 14, quantity 1", {{"短剑·真", "1", 14}}, {0x06, 0x69, 0x02, 0x0E, 0x00, 0x69, 0x06}},
        {"quantities -5, 0 and 122; ids above 255",
         {{"", "-5", 578}, {"", "0", 261}, {"", "122", 65535}},
         {0x08, 0x69, 0x02, 0x42, 0x02, 0x69, 0x00, 0x69, 0x02, 0x05, 0x01, 0x69, 0x05, 0x69, 0x02,
          0xFF, 0xFF, 0x69, 0x7F}},
        {"a quantity that is not a number is 0; a fraction is cut",
         {{"", "abc", 0}, {"", "7.9", 1}},
         {0x07, 0x69, 0x02, 0x00, 0x00, 0x69, 0x05, 0x69, 0x02, 0x01, 0x00, 0x69, 0x0C}},
    };
    for (const Case& c : cases) {
        const WeaponsReplacement replacement = BuildWeaponsReplacement(block, c.rows);
        EXPECT_FALSE(replacement.Refused()) << c.label;
        EXPECT_EQ(replacement.bytes, c.bytes) << c.label;
        EXPECT_EQ(replacement.position, block.countPosition) << c.label;
        // The replaced span starts at the count byte: 1 byte for it, 4 for the entry of id 14 and
        // 5 for that of id 161.
        EXPECT_EQ(replacement.length, 10) << c.label;
    }
}

TEST(WeaponsReplacementTest, RefusesWhatTheFormsCannotHold) {
    const Bytes image = WeaponsImage({0x06, 0x69, 0x13, 0x69, 0x06});
    const WeaponsBlock block = BlockOf(image);
    struct Case {
        const char* quantity;
        int id;
        WeaponsRefusal refusal;
    };
    // The quantity byte must be 00 or 05 to 7F. Quantities of -4 to -1 would give 01 to 04, which
    // Marshal takes as the length of a longer integer, and 123 would give 80, which it reads as
    // negative. The id has two unsigned bytes, so it ends at 65535.
    const Case cases[] = {
        {"-6", 14, WeaponsRefusal::kQuantityDoesNotFit},
        {"-4", 14, WeaponsRefusal::kQuantityDoesNotFit},
        {"-1", 14, WeaponsRefusal::kQuantityDoesNotFit},
        {"123", 14, WeaponsRefusal::kQuantityDoesNotFit},
        {"250", 14, WeaponsRefusal::kQuantityDoesNotFit},
        {"251", 14, WeaponsRefusal::kQuantityDoesNotFit},
        {"99999999999", 14, WeaponsRefusal::kQuantityDoesNotFit},
        {"1", -1, WeaponsRefusal::kIdDoesNotFit},
        {"1", 65536, WeaponsRefusal::kIdDoesNotFit},
    };
    for (const Case& c : cases) {
        // The good row in front shows that the reported row is counted from 0 and that a refusal
        // yields no partial bytes.
        const std::vector<WeaponRow> rows = {{"短剑·真", "1", 14}, {"铜剑", c.quantity, c.id}};
        const WeaponsReplacement replacement = BuildWeaponsReplacement(block, rows);
        EXPECT_EQ(replacement.refusal, c.refusal) << c.quantity << " " << c.id;
        EXPECT_EQ(replacement.row, 1) << c.quantity << " " << c.id;
        EXPECT_TRUE(replacement.bytes.empty()) << c.quantity << " " << c.id;
    }

    // The count has one byte too, and its highest value 7F stands for 122 kinds. Repeated ids are
    // not merged: every row is counted and takes its 6 bytes.
    std::vector<WeaponRow> rows(kMaxWeaponKinds, WeaponRow{"短剑·真", "1", 14});
    const WeaponsReplacement most = BuildWeaponsReplacement(block, rows);
    EXPECT_FALSE(most.Refused());
    ASSERT_EQ(most.bytes.size(), 1u + 6u * kMaxWeaponKinds);
    EXPECT_EQ(most.bytes[0], 0x7F);

    rows.push_back(rows.back());
    const WeaponsReplacement tooMany = BuildWeaponsReplacement(block, rows);
    EXPECT_EQ(tooMany.refusal, WeaponsRefusal::kTooManyKinds);
    EXPECT_TRUE(tooMany.bytes.empty());
}

// A save built by Ruby, listed, edited with the buttons' rules, written back, and loaded again by
// Ruby: the weapons hash is the intended one, in order, and every other field is as it was.
TEST(WeaponsReplacementTest, RubyLoadsTheWrittenHash) {
    struct Case {
        const char* label;
        const char* weapons;
        std::function<void(std::vector<WeaponRow>&)> edit;
        const char* expected;
    };
    const Case cases[] = {
        {"unchanged", kMixedHash, [](auto&) {}, kMixedHash},
        {"raised, maximised and added", kMixedHash,
         [](std::vector<WeaponRow>& rows) {
             // Adding raises a listed weapon by 1, so 14 goes from 1 to 3, and appends a missing
             // one with quantity 1.
             for (const int id : {14, 14, 164, 234}) {
                 AddWeapon(rows, PoolItem(id).text, id);
             }
             // 254 already has 122 and is not lowered to 99; 519 is missing and is appended with
             // 99.
             MaxWeapon(rows, PoolItem(254).text, 254);
             MaxWeapon(rows, PoolItem(519).text, 519);
         },
         "{14=>3, 161=>3, 261=>99, 73=>0, 254=>122, 200=>7, 300=>50, 578=>12, 164=>1, "
         "234=>1, 519=>99}"},
        {"the empty hash", "{}", [](auto&) {}, "{}"},
        {"one weapon added to the empty hash", "{}",
         [](std::vector<WeaponRow>& rows) { AddWeapon(rows, PoolItem(14).text, 14); }, "{14=>1}"},
        {"every weapon taken out", kMixedHash, [](std::vector<WeaponRow>& rows) { rows.clear(); },
         "{}"},
        {"a pool text unlike the table's name adds the id again; Ruby keeps the later value",
         "{73=>4, 14=>1}",
         [](std::vector<WeaponRow>& rows) { MaxWeapon(rows, PoolItem(73).text, 73); },
         "{73=>99, 14=>1}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Bytes save = test::BuildSave(PartyWith(c.weapons));
        const WeaponsBlock block = BlockOf(save);
        std::vector<WeaponRow> rows = ReadWeaponRows(save, block, WeaponKindCountAt(save, block));
        c.edit(rows);

        const WeaponsReplacement replacement = BuildWeaponsReplacement(block, rows);
        ASSERT_FALSE(replacement.Refused());
        const Bytes written =
            ReplaceBytes(save, replacement.position, replacement.length, replacement.bytes);

        const std::string described = test::DescribeSave(written);
        // Two saves that fail to load could have equal descriptions, so an error is ruled out
        // first.
        EXPECT_EQ(described.find("ERROR"), std::string::npos) << described;
        // The descriptions are compared, not the bytes, because the written ids use the two-byte
        // form even where Ruby would choose a shorter one.
        EXPECT_EQ(described, test::DescribeSave(test::BuildSave(PartyWith(c.expected))));

        // The editor lists what it wrote, each row under the table's name of its id.
        std::vector<WeaponRow> listed = rows;
        // Added rows carry the pool's text, but reading takes the name from the table by id.
        for (WeaponRow& row : listed) row.name = WeaponName(row.id);
        EXPECT_EQ(ReadAll(written), listed);
    }
}

}  // namespace
}  // namespace tessaric
