/*
 * Checks that a document built from a save's bytes holds them as typed fields, and that replacing
 * bytes keeps the fields, the index and the bytes in step. The saves are built from Ruby
 * expressions, so the expected values stand next to what produced them. EditTowards turns two
 * saves into the single splice between them, and ReplaceBytes exchanges that splice for the one
 * that undoes it, so a second call with the same vector leads back. The bytes read from the file
 * stay apart from the edits throughout.
 */
#include "document/save_document.h"

#include <gtest/gtest.h>

#include "support/generals_saves.h"
#include "text/text_codec.h"

namespace tessaric {
namespace {

using test::Actor;
using test::ActorsDump;

// The edit that makes `bytes` into `edited`: one splice over the bytes that differ.
std::vector<Splice> EditTowards(ByteView bytes, const Bytes& edited) {
    // The range is given as a start and two lengths, while a splice wants a start and an excluded
    // end. If 1 2 3 4 becomes 1 9 4, two bytes from offset 1 give way to one, and the splice is
    // {1, 3, {9}}.
    const ChangedRange changed = FindChangedRange(bytes, edited);
    return {{changed.at, changed.at + changed.removed,
             Bytes(edited.begin() + static_cast<std::ptrdiff_t>(changed.at),
                   edited.begin() + static_cast<std::ptrdiff_t>(changed.at + changed.added))}};
}

TEST(BuildDocument, HoldsEveryFieldAsTypedValuesAndNoEdits) {
    const TextCodec codec;
    const Bytes bytes = test::BuildGeneralsSave(
        {"Game_Party.new(actors: [1, 2, 214, 3], actors2: [5, 215, 9], gold: 10000,"
         " battle_members: [1, 2], weapons: {14 => 1, 161 => 3})",
         ActorsDump({Actor("关羽", {1, 2, 50, 60, 70, 80, 90, 99}, 12)})});
    const SaveDocument document = BuildDocument("x.sav", bytes, codec);

    EXPECT_TRUE(document.IsOpen());
    EXPECT_TRUE(document.wellFormed);
    EXPECT_EQ(document.bytes, bytes);
    std::vector<std::int64_t> partyIds;
    for (const Member& member : document.party.members) partyIds.push_back(member.id);
    EXPECT_EQ(partyIds, (std::vector<std::int64_t>{1, 2, 214, 3}));
    EXPECT_EQ(document.party.count, 4);
    // Counts the bytes of the stored ids, not the ids: 1, 2 and 3 take two bytes each, the type
    // and the value, and 214 takes three because it is above 122, so 2 + 2 + 3 + 2 = 9.
    EXPECT_EQ(document.party.windowLength, 9);
    EXPECT_EQ(document.office.members.size(), 3u);
    EXPECT_EQ(document.office.count, 3);
    EXPECT_EQ(document.battleMembersCount, 2);
    EXPECT_EQ(document.money, 10000);
    EXPECT_EQ(document.weaponKinds, 2);
    ASSERT_EQ(document.weapons.size(), 2u);
    EXPECT_EQ(document.weapons[1].id, 161);
    EXPECT_EQ(document.weapons[1].quantity, "3");

    ASSERT_EQ(document.generals.size(), 1u);
    EXPECT_EQ(document.generals[0].name, "关羽");
    // The row leaves out the first two of the eight numbers and ends with the actor's last
    // argument, 12.
    EXPECT_EQ(document.generals[0].values, (AttributeRow{50, 60, 70, 80, 90, 99, 12}));

    EXPECT_EQ(*document.fileBytes, bytes);
}

TEST(ReplaceBytes, ReadsEveryFieldFromTheEditedBytesAndKeepsTheFile) {
    const TextCodec codec;
    const Bytes bytes = test::BuildGeneralsSave({"Game_Party.new(actors: [1, 2], gold: 500)"});
    SaveDocument document = BuildDocument("x.sav", bytes, codec);
    const Bytes edited =
        test::BuildGeneralsSave({"Game_Party.new(actors: [1, 2, 3], gold: 70000)"});

    std::vector<Splice> edit = EditTowards(document.bytes, edited);
    ASSERT_TRUE(ReplaceBytes(document, std::span(&edit, 1), codec));
    EXPECT_EQ(document.bytes, edited);
    EXPECT_EQ(document.money, 70000);
    EXPECT_EQ(document.party.count, 3);
    ASSERT_TRUE(document.index.has_value());
    // The index looks into the document's own bytes, so it must be made again over the edited
    // ones; the old one would describe offsets that no longer hold.
    EXPECT_EQ(document.index->Bytes().data(), document.bytes.data());
    EXPECT_EQ(*document.fileBytes, bytes);
    EXPECT_EQ(document.path, "x.sav");

    // a well-formed save never becomes a broken one: the document stays as it was
    std::vector<Splice> cut{{edited.size() - 1, edited.size(), {}}};
    // Without its last byte the dump is cut short, so the edit is refused and neither the bytes
    // nor the fields move.
    EXPECT_FALSE(ReplaceBytes(document, std::span(&cut, 1), codec));
    EXPECT_EQ(document.bytes, edited);
    EXPECT_EQ(document.money, 70000);

    // the splices it gave back take the edit back
    ASSERT_TRUE(ReplaceBytes(document, std::span(&edit, 1), codec));
    EXPECT_EQ(document.bytes, bytes);
    EXPECT_EQ(document.money, 500);
}

// A big save is held once until it is edited: the file's bytes are the document's own, an edit
// copies them first while anyone holds them, and a copy held never changes.
TEST(ReplaceBytes, CopiesTheBytesOnlyWhenAnEditMeetsThemShared) {
    const TextCodec codec;
    const Bytes bytes = test::BuildGeneralsSave({"Game_Party.new(actors: [1, 2], gold: 500)"});
    SaveDocument document = BuildDocument("x.sav", bytes, codec);
    EXPECT_EQ(document.fileBytes->data(), document.bytes.data());

    const std::shared_ptr<const SaveImage> held = document.bytes.Share();
    const Bytes edited = test::BuildGeneralsSave({"Game_Party.new(actors: [1, 2], gold: 600)"});
    std::vector<Splice> edit = EditTowards(document.bytes, edited);
    ASSERT_TRUE(ReplaceBytes(document, std::span(&edit, 1), codec));
    EXPECT_EQ(document.bytes, edited);
    EXPECT_NE(document.bytes.data(), held->data());
    EXPECT_EQ(*held, bytes);
    EXPECT_EQ(*document.fileBytes, bytes);
    ASSERT_TRUE(document.index.has_value());
    EXPECT_EQ(document.index->Bytes().data(), document.bytes.data());
    EXPECT_EQ(document.money, 600);

    // held by nobody else now, the bytes are edited where they are
    const std::uint8_t* const own = document.bytes.data();
    // The vector now holds the way back. 500 and 600 both take two bytes in the dump, so the
    // length stays the same and the unchanged address shows an edit in place.
    ASSERT_TRUE(ReplaceBytes(document, std::span(&edit, 1), codec));
    EXPECT_EQ(document.bytes.data(), own);
    EXPECT_EQ(document.bytes, bytes);
    EXPECT_EQ(document.money, 500);
}

TEST(BuildDocument, AFileThatIsNoSaveGivesAnEmptyDocument) {
    const TextCodec codec;
    const Bytes noSave = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
    const SaveDocument document = BuildDocument("x.sav", noSave, codec);
    // The document still carries the bytes it was given; it is marked as not well formed and its
    // lists stay empty, so callers must look at the flag.
    EXPECT_FALSE(document.wellFormed);
    EXPECT_FALSE(LooksLikeSave(document.bytes));
    EXPECT_TRUE(document.party.members.empty());
    EXPECT_TRUE(document.office.members.empty());
    EXPECT_TRUE(document.generals.empty());
    EXPECT_TRUE(document.weapons.empty());
    EXPECT_EQ(document.money, 0);
}

}  // namespace
}  // namespace tessaric
