// The document's edits as the holder makes them: the command's splices made in the bytes in
// place, refused edits leaving every byte as it was, and undo and redo putting back exactly the
// bytes each step replaced.

#include "document_holder.h"

#include <gtest/gtest.h>

#include <QUndoStack>

#include "document/save_commands.h"
#include "support/generals_saves.h"
#include "text/text_codec.h"

namespace tessaric {
namespace {

const std::string kParty = "Game_Party.new(actors: [1, 2], actors2: [1, 2, 3], gold: 500)";

class DocumentHolderTest : public ::testing::Test {
  public:
    DocumentHolderTest() : holder_(codec_) {
        holder_.Load(BuildDocument("x.sav", test::BuildGeneralsSave({kParty}), codec_));
    }

    Change Edit(const DocumentHolder::Fields& fields, const DocumentHolder::Command& command,
                std::optional<int> mergeKey = std::nullopt) {
        return holder_.Edit(EditPlace(EditPage::kOther), "edit", fields, command, mergeKey);
    }
    const SaveDocument& document() const { return holder_.document(); }

  protected:
    const TextCodec codec_;
    DocumentHolder holder_;
};

TEST_F(DocumentHolderTest, ARefusedOrBreakingEditLeavesEveryByteAsItWas) {
    const Bytes before = document().bytes;
    const auto money = [](SaveDocument& d) { d.money = 70000; };
    struct Case {
        const char* name;
        DocumentHolder::Command command;
        Refusal refusal;
    };
    const Case cases[] = {
        {"the command refuses",
         [](const SaveDocument&) {
             return Change{BrokenStructure{}, {}, 0, {}};
         },
         BrokenStructure{}},
        {"the save would be cut",
         [](const SaveDocument& d) {
             return Change{std::nullopt, {}, 0, {{d.bytes.size() - 1, d.bytes.size(), {}}}};
         },
         BreaksSave{}},
        // the bytes grow beyond their buffer, which then moves
        {"the money's value and junk in front of the save's last byte",
         [](const SaveDocument& d) {
             Change change = SaveMoney(d);
             const std::size_t at = d.bytes.size() - 1;
             change.splices.push_back({at, at, Bytes(70000, 0xFF)});
             return change;
         },
         BreaksSave{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Change change = Edit(money, c.command);
        ASSERT_TRUE(change.Refused());
        EXPECT_EQ(*change.refusal, c.refusal);
        EXPECT_EQ(document().bytes, before);
        EXPECT_EQ(document().money, 500);  // the fields read again
        ASSERT_TRUE(document().index.has_value());
        EXPECT_EQ(document().index->Bytes().data(), document().bytes.data());
        EXPECT_EQ(holder_.EditCount(), 0);
    }
}

TEST_F(DocumentHolderTest, UndoAndRedoPutBackTheBytesEachStepReplaced) {
    const Bytes before = document().bytes;
    // the party grows: the bytes behind it move
    ASSERT_FALSE(
        Edit([](SaveDocument& d) { d.party.members.push_back(d.office.members[2]); }, &SaveTeam)
            .Refused());
    const Bytes grown = document().bytes;
    EXPECT_EQ(grown, test::BuildGeneralsSave(
                         {"Game_Party.new(actors: [1, 2, 3], actors2: [1, 2, 3], gold: 500)"}));
    // keys typed into one box: one step of three edits
    for (const int money : {7, 70, 700000}) {
        ASSERT_FALSE(Edit([money](SaveDocument& d) { d.money = money; }, &SaveMoney, 1).Refused());
    }
    const Bytes typed = document().bytes;
    EXPECT_EQ(typed, test::BuildGeneralsSave(
                         {"Game_Party.new(actors: [1, 2, 3], actors2: [1, 2, 3], gold: 700000)"}));
    ASSERT_EQ(holder_.EditCount(), 2);

    QUndoStack& steps = *holder_.undoStack();
    steps.undo();
    EXPECT_EQ(document().bytes, grown);
    EXPECT_EQ(document().money, 500);
    steps.undo();
    EXPECT_EQ(document().bytes, before);
    EXPECT_EQ(document().party.members.size(), 2u);
    steps.redo();
    EXPECT_EQ(document().bytes, grown);
    steps.redo();
    EXPECT_EQ(document().bytes, typed);
    EXPECT_EQ(document().money, 700000);
    ASSERT_TRUE(document().index.has_value());
    EXPECT_EQ(*document().index, *IndexMarshalStructure(document().bytes).index);
}

// An edit that writes what the bytes hold is no step.
TEST_F(DocumentHolderTest, AnEditThatChangesNoByteIsNoStep) {
    const Bytes before = document().bytes;
    EXPECT_FALSE(Edit([](SaveDocument& d) { d.money = 500; }, &SaveMoney).Refused());
    EXPECT_EQ(document().bytes, before);
    EXPECT_EQ(holder_.EditCount(), 0);
}

}  // namespace
}  // namespace tessaric
