/*
 * Checks how the money integer of a Ruby save is replaced. Ruby builds each save with a chosen
 * amount, so the stored integer takes from one to five bytes, and the save function swaps it for a
 * fixed four-byte field through splices. The result is checked as bytes, as a change in file size
 * and as the amount Ruby reads back.
 */
#include "fields/markers/money_field.h"

#include <gtest/gtest.h>

#include "fields/markers/marker_bytes.h"
#include "fields/markers/section_anchors.h"
#include "support/edit_saves.h"
#include "support/spliced.h"

namespace tessaric {
namespace {

std::string SaveWithGold(std::int64_t gold) {
    return test::SaveOf("Game_Party.new(gold: " + std::to_string(gold) + ")");
}

// Whatever form Ruby stored the money in, the save writes the three-byte form 03 b0 b1 b2.
TEST(SaveMoneyBytes, EveryStoredFormBecomesTheThreeByteForm) {
    // The leading 03 says that three bytes follow, lowest first: 12345 is 0x3039 and becomes 39 30
    // 00.
    struct Case {
        std::int64_t stored;
        int storedLength;  // bytes of the stored integer
        std::int64_t saved;
        Bytes written;
    };
    const Case cases[] = {
        {0, 1, 0, {0x03, 0x00, 0x00, 0x00}},             // 00
        {100, 1, 100, {0x03, 0x64, 0x00, 0x00}},         // 69
        {200, 2, 123, {0x03, 0x7B, 0x00, 0x00}},         // 01 c8
        {500, 3, 500, {0x03, 0xF4, 0x01, 0x00}},         // 02 f4 01
        {999999, 4, 12345, {0x03, 0x39, 0x30, 0x00}},    // 03 3f 42 0f
        {16777216, 5, 999999, {0x03, 0x3F, 0x42, 0x0F}}  // 04 00 00 00 01
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const Bytes before = test::BuildSave(SaveWithGold(c.stored));
        SaveImage image = before;
        ASSERT_EQ(test::WriteInto(image,
                                  [&](std::vector<Splice>& splices) {
                                      return SaveMoneyBytes(image, c.saved, splices);
                                  }),
                  MoneyWrite::Written);
        const int money = FindAnchors(image).money + offset::kMoneyInteger;
        EXPECT_EQ(MiddleBytes(image, money, 4), c.written);
        // A stored 0 grows from one byte to four, which is 3, and 16777216 shrinks from five to
        // four, which is -1.
        EXPECT_EQ(static_cast<int>(image.size() - before.size()), 4 - c.storedLength);
        // Ruby itself would write 123 in two bytes, so a freshly built save has other bytes than
        // this one. Only the amount read back can be compared.
        test::ExpectReadsAs(image, SaveWithGold(c.saved));
    }
}

TEST(SaveMoneyBytes, LeavesAnUnreadableOrAbsentMoneyAlone) {
    // The marker of a negative amount is found but its integer is not replaced, which is reported
    // apart from an absent marker.
    const Bytes negative = test::BuildSave(SaveWithGold(-5));
    SaveImage image = negative;
    EXPECT_EQ(test::WriteInto(image,
                              [&](std::vector<Splice>& splices) {
                                  return SaveMoneyBytes(image, 100, splices);
                              }),
              MoneyWrite::UnreadableForm);
    EXPECT_EQ(image, negative);

    const Bytes absent = test::BuildSave(test::SaveOf(test::PartyWithout("@gold")));
    image = absent;
    EXPECT_EQ(test::WriteInto(image,
                              [&](std::vector<Splice>& splices) {
                                  return SaveMoneyBytes(image, 100, splices);
                              }),
              MoneyWrite::MissingMarker);
    EXPECT_EQ(image, absent);
}

}  // namespace
}  // namespace tessaric
