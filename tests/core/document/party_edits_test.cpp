// The item page's edits, the party's and the office's members taken out and moved, and the
// one-click maxima, each written by the editor and made by Ruby on the loaded objects
// (tests/fixtures/party_edits.rb): the saved bytes are Ruby's own dump of the same change.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "document/item_stock.h"
#include "document/member_edits.h"
#include "document/save_commands.h"
#include "fields/save_fields.h"
#include "support/edit_saves.h"
#include "support/generals_saves.h"
#include "support/spliced.h"
#include "text/text_codec.h"

namespace tessaric {
namespace {

using test::Actor;

// Ids in one, two and three bytes and negative, a count above the maximum, and a string after
// the hashes that a later link shares, so that a wrong object number shows.
const std::string kParty =
    "(s = 'shared'; Game_Party.new(actors: [1, 2, 3], actors2: [1, 2, 5], gold: 1234,"
    " items: {1 => 5, 200 => 99, 300 => 120, 70000 => 1, -3 => 2}, weapons: {14 => 1, 161 => 3},"
    " armors: {}, cant_join: [s, s], cant_remove: [s]))";

// Two generals share the name 关羽, so an edit by name must settle on the first, as the Ruby side
// does with `.first`. Ruby's maximum sets only places 2 to 7 of the eight numbers; the first two
// and the last argument must come through unchanged.
const std::vector<std::string> kGenerals = {
    Actor("刘备", {40, 20, 11, 12, 13, 14, 15, 16}, 10),
    Actor("关羽", {41, 21, 0, 100, 23, 24, 25, 26}, 50),
    Actor("关羽", {42, 22, 31, 32, 33, 34, 35, 36}, 3),
    Actor("张飞", {43, 23, 100, 0, 99, 1, 45, 46}, 1),
};

// The order is relied on: the Ruby code for every general reads roots[2], which is the actors'
// dump here. The last Game_System stands behind the edited dumps, so bytes disturbed after an edit
// would show in the comparison.
Bytes BaseSave() {
    return test::BuildGeneralsSave(
        {"Game_System.new", kParty, test::ActorsDump(kGenerals), "Game_System.new('after')"});
}

// The save's bytes as Ruby edits its loaded objects with `code`.
Bytes RubyEdited(test::RubySession& ruby, ByteView save, const std::string& code) {
    const QString in = test::TempDir() + "/ruby_in.sav";
    const QString out = test::TempDir() + "/ruby_out.sav";
    test::WriteBytes(in, save);
    const std::string answer =
        ruby.Ask(test::RubyPath(in) + "\t" + test::RubyPath(out) + "\t" + code);
    EXPECT_EQ(answer, "ok\n") << code;
    return test::ReadBytes(out);
}

// The edit gets the stock and the edits waiting so far and returns the complete new set, which
// replaces the old one, so calls in a row build on each other. A locked stock ends this helper
// only: ASSERT returns from here with the edits untouched, and the caller runs on.
void Items(SaveDocument& d, ItemKind kind,
           const std::function<StructureEdits(const ItemStock&, const StructureEdits&)>& edit) {
    const ItemStock stock = ReadItemStock(d, kind);
    ASSERT_TRUE(stock.Editable());
    d.structureEdits = edit(stock, d.structureEdits);
}

// Stops at the first general of that name, so the second 关羽 keeps its values. A name that is not
// found is recorded as a failure, since the document would otherwise go on unedited.
void MaxGeneral(SaveDocument& d, const std::string& name) {
    for (GeneralEntry& general : d.generals) {
        if (general.name == name) return MaxAttributes(general.values);
    }
    ADD_FAILURE() << name << " not found";
}

using Edit = std::function<void(SaveDocument&)>;
using Command = Change (*)(const SaveDocument&);

struct Case {
    const char* name;
    Edit edit;
    Command command;
    const char* ruby;
};

TEST(PartyEdits, EveryCommandWritesRubysOwnDumpOfTheSameChange) {
    // Not sorted, while Ruby adds the same ids in ascending order from -7 to 65536: the bytes
    // agree only if AddAllItems puts new ids in ascending order.
    const std::vector<std::int32_t> knownIds = {1, 2, 200, 256, 65536, -7};
    const Case cases[] = {
        {"count of a one-byte id",
         [](SaveDocument& d) {
             Items(d, ItemKind::kItems, [](auto& s, auto& e) { return SetItemCount(s, e, 1, 7); });
         },
         &SaveStructure, "v(party, :@items)[1] = 7"},
        {"count of a three-byte id",
         [](SaveDocument& d) {
             Items(d, ItemKind::kItems,
                   [](auto& s, auto& e) { return SetItemCount(s, e, 70000, 50); });
         },
         &SaveStructure, "v(party, :@items)[70000] = 50"},
        {"count above the maximum lowered",
         [](SaveDocument& d) {
             // 120 becomes 99 here because the count is set outright; the maximum commands leave
             // the same entry at 120.
             Items(d, ItemKind::kItems,
                   [](auto& s, auto& e) { return SetItemCount(s, e, 300, 99); });
         },
         &SaveStructure, "v(party, :@items)[300] = 99"},
        {"count 0 takes a negative id out",
         [](SaveDocument& d) {
             // A count of 0 is not stored: the pair leaves the hash, as with Ruby's delete.
             Items(d, ItemKind::kItems, [](auto& s, auto& e) { return SetItemCount(s, e, -3, 0); });
         },
         &SaveStructure, "v(party, :@items).delete(-3)"},
        {"item added",
         [](SaveDocument& d) {
             Items(d, ItemKind::kItems,
                   [](auto& s, auto& e) { return SetItemCount(s, e, 65535, 12); });
         },
         &SaveStructure, "v(party, :@items)[65535] = 12"},
        {"item removed",
         [](SaveDocument& d) {
             Items(d, ItemKind::kItems, [](auto& s, auto& e) { return RemoveItem(s, e, 200); });
         },
         &SaveStructure, "v(party, :@items).delete(200)"},
        {"item removed and added again goes last",
         [](SaveDocument& d) {
             Items(d, ItemKind::kItems, [](auto& s, auto& e) { return RemoveItem(s, e, 1); });
             // The removal from the call before is still waiting, so this must not turn into a
             // mere change of the stored pair. The keys go from 1, 200, 300, 70000, -3 to 200,
             // 300, 70000, -3, 1, the last with the count 3.
             Items(d, ItemKind::kItems, [](auto& s, auto& e) { return SetItemCount(s, e, 1, 3); });
         },
         &SaveStructure, "h = v(party, :@items); h.delete(1); h[1] = 3"},
        {"an added item's count changed, then another taken out",
         [](SaveDocument& d) {
             Items(d, ItemKind::kItems,
                   [](auto& s, auto& e) { return SetItemCount(s, e, 128, 4); });
             // 128 exists only as a waiting add, so this changes that add from 4 to 9 instead of
             // adding the key a second time.
             Items(d, ItemKind::kItems,
                   [](auto& s, auto& e) { return SetItemCount(s, e, 128, 9); });
             Items(d, ItemKind::kItems,
                   [](auto& s, auto& e) { return SetItemCount(s, e, 129, 1); });
             // A waiting add set to 0 is dropped. Nothing of 129 reaches the save, so Ruby's side
             // assigns 128 alone.
             Items(d, ItemKind::kItems,
                   [](auto& s, auto& e) { return SetItemCount(s, e, 129, 0); });
         },
         &SaveStructure, "v(party, :@items)[128] = 9"},
        {"every item at the maximum",
         [](SaveDocument& d) { Items(d, ItemKind::kItems, &MaxAllItems); }, &SaveStructure,
         "h = v(party, :@items); h.each_key { |k| h[k] = 99 if h[k] < 99 }"},
        {"every known item added",
         [&knownIds](SaveDocument& d) {
             // Stored are 1 => 5, 200 => 99, 300 => 120, 70000 => 1 and -3 => 2: counts below 99
             // rise to 99 and 120 stays. 1 and 200 are present already and keep their places; -7,
             // 2, 256 and 65536 follow at the end with 99 each.
             Items(d, ItemKind::kItems,
                   [&](auto& s, auto& e) { return AddAllItems(s, e, knownIds); });
         },
         &SaveStructure,
         "h = v(party, :@items); h.each_key { |k| h[k] = 99 if h[k] < 99 };"
         " [-7, 1, 2, 200, 256, 65536].each { |k| h[k] ||= 99 }"},
        {"weapon of a two-byte id added",
         [](SaveDocument& d) {
             // Marshal fits positive integers up to 122 into one byte; 123 is the first that needs
             // a length byte before it.
             Items(d, ItemKind::kWeapons,
                   [](auto& s, auto& e) { return SetItemCount(s, e, 123, 4); });
         },
         &SaveStructure, "v(party, :@weapons)[123] = 4"},
        {"every known armour added to an empty hash",
         [&knownIds](SaveDocument& d) {
             Items(d, ItemKind::kArmors,
                   [&](auto& s, auto& e) { return AddAllItems(s, e, knownIds); });
         },
         &SaveStructure,
         "h = v(party, :@armors); [-7, 1, 2, 200, 256, 65536].each { |k| h[k] = 99 }"},
        {"party member taken out",
         [](SaveDocument& d) { EXPECT_TRUE(RemoveMember(d.party, 1, kPartyMinimum)); }, &SaveTeam,
         "v(party, :@actors).delete_at(1)"},
        {"party member moved up", [](SaveDocument& d) { EXPECT_TRUE(MoveMember(d.party, 2, -1)); },
         &SaveTeam, "a = v(party, :@actors); a[1], a[2] = a[2], a[1]"},
        {"office member taken out", [](SaveDocument& d) { RemoveMember(d.office, 0, 0); },
         &SaveOffice, "v(party, :@actors2).delete_at(0)"},
        {"office member moved down", [](SaveDocument& d) { MoveMember(d.office, 0, 1); },
         &SaveOffice, "a = v(party, :@actors2); a[0], a[1] = a[1], a[0]"},
        {"office member dragged two places down",
         [](SaveDocument& d) { EXPECT_TRUE(MoveMember(d.office, 0, 2)); }, &SaveOffice,
         "a = v(party, :@actors2); a.insert(2, a.delete_at(0))"},
        {"party member dragged to the front",
         [](SaveDocument& d) { EXPECT_TRUE(MoveMember(d.party, 2, -2)); }, &SaveTeam,
         "a = v(party, :@actors); a.insert(0, a.delete_at(2))"},
        {"one general at the maximum", [](SaveDocument& d) { MaxGeneral(d, "关羽"); },
         &SaveAttributes,
         "p = v(generals(roots, \"\\u{5173}\\u{7fbd}\").first, :@params); (2..7).each { |i| p[i] = "
         "100 }"},
        {"every general at the maximum",
         [](SaveDocument& d) {
             for (GeneralEntry& general : d.generals) MaxAttributes(general.values);
         },
         &SaveAttributes,
         "roots[2].instance_variable_get(:@data).drop(1).each { |a| p = v(a, :@params);"
         " (2..7).each { |i| p[i] = 100 } }"},
        {"money at the maximum", [](SaveDocument& d) { d.money = kMaxMoney; }, &SaveMoney,
         "party.instance_variable_set(:@gold, 999999)"},
    };

    const TextCodec codec;
    const Bytes save = BaseSave();
    test::RubySession ruby("party_edits.rb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveDocument document = BuildDocument("x.sav", save, codec);
        ASSERT_TRUE(document.index.has_value());
        c.edit(document);
        SaveImage image = document.bytes;
        const Change change = test::Made(c.command, document, image);
        ASSERT_FALSE(change.Refused());
        // Ruby starts from the unedited save, so both sides make the change once from the same
        // bytes.
        EXPECT_EQ(image, RubyEdited(ruby, save, c.ruby));
    }
}

TEST(PartyEdits, AStoredCountAboveTheMaximumIsKeptByEveryMaximum) {
    const TextCodec codec;
    const SaveDocument document = BuildDocument("x.sav", BaseSave(), codec);
    const ItemStock stock = ReadItemStock(document, ItemKind::kItems);
    ASSERT_TRUE(stock.Editable());
    EXPECT_EQ(stock.Find(300)->count, 120);
    const std::int32_t ids[] = {300};
    // 300 is stored with 120 and is also the one known id, so both maxima meet it. Neither may
    // hold a value edit aimed at its node, since writing 99 would lower it.
    for (const StructureEdits& edits : {MaxAllItems(stock, {}), AddAllItems(stock, {}, ids)}) {
        EXPECT_TRUE(std::none_of(edits.values.begin(), edits.values.end(), [&](const ValueEdit& e) {
            return e.node == *stock.Find(300)->value;
        }));
    }
    // a count set back to the stored one waits as no edit at all
    const StructureEdits changed = SetItemCount(stock, {}, 1, 9);
    // The stored count of 1 is 5. With 9 waiting, setting 5 must take the edit away and not write
    // 5 over 5.
    SaveDocument edited = BuildDocument("x.sav", BaseSave(), codec);
    edited.structureEdits = changed;
    EXPECT_TRUE(SetItemCount(ReadItemStock(edited, ItemKind::kItems), changed, 1, 5).Empty());
}

TEST(PartyEdits, AHashTheListCannotChangeIsLockedWithItsReason) {
    const TextCodec codec;
    const auto stockOf = [&](const Bytes& save, ItemKind kind) {
        return ReadItemStock(BuildDocument("x.sav", save, codec), kind);
    };
    // a key that is not an integer: shown as stored
    const ItemStock foreign = stockOf(
        test::BuildSave(test::SaveOf("Game_Party.new(items: {'a' => 1, 2 => nil, 3 => 4})")),
        ItemKind::kItems);
    // One foreign entry locks the whole hash, yet the three entries are still listed in their
    // stored order, and 3 => 4 still has its count.
    EXPECT_EQ(foreign.lock, StockLock::kForeignEntry);
    ASSERT_EQ(foreign.entries.size(), 3u);
    EXPECT_EQ(foreign.entries[0].idText, "a");
    EXPECT_EQ(foreign.entries[1].countText, "nil");
    EXPECT_EQ(foreign.entries[2].count, 4);

    EXPECT_EQ(
        stockOf(test::BuildSave(test::SaveOf("Game_Party.new(weapons: nil)")), ItemKind::kWeapons)
            .lock,
        StockLock::kNotHash);
    EXPECT_EQ(
        stockOf(test::BuildSave(test::SaveOf(test::PartyWithout("@armors"))), ItemKind::kArmors)
            .lock,
        StockLock::kNoVariable);

    // one key twice, which Ruby never writes: {1 => 2, 3 => 4} with the 3 made a 1
    Bytes twice = test::BuildSave(test::SaveOf("Game_Party.new(items: {1 => 2, 3 => 4})"));
    // Marshal stores a small positive integer as its value plus five, so 6, 7 and 8 are the
    // integers 1, 2 and 3. Place 7 is the second key: writing 6 there gives two keys of 1 and
    // leaves the length alone.
    const std::uint8_t pairs[] = {'{', 7, 'i', 6, 'i', 7, 'i', 8};
    const auto at = std::search(twice.begin(), twice.end(), std::begin(pairs), std::end(pairs));
    ASSERT_NE(at, twice.end());
    at[7] = 6;
    EXPECT_EQ(stockOf(twice, ItemKind::kItems).lock, StockLock::kRepeatedKey);

    SaveDocument broken = BuildDocument("x.sav", BaseSave(), codec);
    // A document without an index has no nodes to edit, so both the item list and the member list
    // must report the lock.
    broken.index.reset();
    EXPECT_EQ(ReadItemStock(broken, ItemKind::kItems).lock, StockLock::kBrokenStructure);
    EXPECT_EQ(MembersLockOf(broken, broken.party), MembersLock::kBrokenStructure);
}

TEST(PartyEdits, ThePartyKeepsItsLeaderAndMovesStopAtTheEnds) {
    MemberList party{{Member{4, {}}}, true, 1, 0};
    // With one member left, the party's minimum forbids the removal; the same call with a minimum
    // of 0 succeeds, so the limit comes from the argument and not from the list.
    EXPECT_FALSE(RemoveMember(party, 0, kPartyMinimum));
    EXPECT_EQ(party.members.size(), 1u);
    EXPECT_TRUE(RemoveMember(party, 0, 0));
    MemberList office{{Member{1, {}}, Member{2, {}}}, true, 2, 0};
    // Both moves would carry a member past an end of the list, and place 2 lies behind the last of
    // two members. The refused calls leave the order alone, so the last move puts member 2 first.
    EXPECT_FALSE(MoveMember(office, 0, -1));
    EXPECT_FALSE(MoveMember(office, 1, 1));
    EXPECT_FALSE(RemoveMember(office, 2, 0));
    EXPECT_TRUE(MoveMember(office, 1, -1));
    EXPECT_EQ(office.members[0].id, 2);
}

}  // namespace
}  // namespace tessaric
