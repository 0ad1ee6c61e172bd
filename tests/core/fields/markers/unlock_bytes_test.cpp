/*
 * Runs UnlockStoryGeneralsBytes on saves with the two restriction arrays in different states and
 * checks the outcome for both arrays, the bytes and the values read back. The function adds
 * splices to a list that WriteInto hands it, and WriteInto brings them into the image. The arrays
 * are judged apart: one with an id in an unsupported form stays whole, while the other is still
 * unlocked.
 */
#include "fields/markers/unlock_bytes.h"

#include <gtest/gtest.h>

#include "support/edit_saves.h"
#include "support/spliced.h"

namespace tessaric {
namespace {

std::string Restrictions(const std::string& join, const std::string& remove) {
    return test::SaveOf("Game_Party.new(cant_join: " + join + ", cant_remove: " + remove + ")");
}

TEST(UnlockStoryGeneralsBytes, EveryIdBecomesOneInPlace) {
    using enum UnlockOutcome;
    struct Case {
        const char* name;
        std::string before;
        std::string after;
        UnlockResult expected;
    };
    // Ids from 0 to 122 take one byte after the type byte, so 2 (69 07), 0 (69 00) and 117 (69 7A)
    // can become 1 (69 06) without moving anything. A single id that does not fit stops its array:
    // in [209, 2] the 2 stays too. -1 also takes one byte, FA, but counts as unsupported.
    const Case cases[] = {
        {"join only",
         Restrictions("[2, 8, 30]", "[]"),
         Restrictions("[1, 1, 1]", "[]"),
         {Unlocked, Empty}},
        {"remove only",
         Restrictions("[]", "[4, 5]"),
         Restrictions("[]", "[1, 1]"),
         {Empty, Unlocked}},
        {"both",
         Restrictions("[0, 117]", "[3]"),
         Restrictions("[1, 1]", "[1]"),
         {Unlocked, Unlocked}},
        // 209 is stored as 69 01 d1: that array stays as it was, the other is unlocked
        {"three-byte id in remove",
         Restrictions("[2]", "[3, 209]"),
         Restrictions("[1]", "[3, 209]"),
         {Unlocked, UnsupportedElements}},
        {"three-byte id in join",
         Restrictions("[209, 2]", "[2]"),
         Restrictions("[209, 2]", "[1]"),
         {UnsupportedElements, Unlocked}},
        {"negative id",
         Restrictions("[-1]", "[]"),
         Restrictions("[-1]", "[]"),
         {UnsupportedElements, Empty}},
        {"no remove array",
         test::SaveOf(test::PartyWithout("@cant_remove_actors", "cant_join: [2]")),
         test::SaveOf(test::PartyWithout("@cant_remove_actors", "cant_join: [1]")),
         {Unlocked, MissingMarker}},
        {"no join array",
         test::SaveOf(test::PartyWithout("@cant_join_actors", "cant_remove: [7]")),
         test::SaveOf(test::PartyWithout("@cant_join_actors", "cant_remove: [1]")),
         {MissingMarker, Unlocked}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes before = test::BuildSave(c.before);
        SaveImage image = before;
        const UnlockResult result = test::WriteInto(image, [&](std::vector<Splice>& splices) {
            return UnlockStoryGeneralsBytes(image, splices);
        });
        EXPECT_EQ(result.join, c.expected.join);
        EXPECT_EQ(result.remove, c.expected.remove);
        // Equal size means that positions found before the write still hold after it.
        EXPECT_EQ(image.size(), before.size());
        test::ExpectReadsAs(image, c.after);

        // a second run finds nothing left to change
        SaveImage again = image;
        test::WriteInto(again, [&](std::vector<Splice>& splices) {
            return UnlockStoryGeneralsBytes(again, splices);
        });
        EXPECT_EQ(again, image);
    }
}

}  // namespace
}  // namespace tessaric
