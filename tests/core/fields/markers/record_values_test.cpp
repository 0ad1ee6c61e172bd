/*
 * Checks how attribute values are decoded from a located record and written back. ReadAttributes
 * turns single bytes around the name into a row of optional values, and AttributeSplices turns
 * rows into splices over the same bytes, which the tests apply to the image. A row belongs to the
 * entry with the same index. Expected images are mostly built by Ruby from edited params, so
 * equality also shows that neighbouring records were left alone. The edits keep the size of the
 * image, so positions found before an edit stay valid after it.
 */
#include "fields/markers/record_values.h"

#include <gtest/gtest.h>

#include "fields/markers/record_search.h"
#include "support/generals_saves.h"
#include "support/spliced.h"

namespace tessaric {
namespace {

using test::Actor;
using test::ActorsDump;
using test::BuildGeneralsSave;
using test::DescribeSave;
using test::Params;
using test::ShortActor;

// The row of a record whose attributes are the given params (elements 3 to 8).
AttributeRow RowOf(const Params& params) {
    // The level column is not set and stays unknown, so a row from here equals a read one only
    // where the record shows no level.
    AttributeRow row;
    for (int k = 0; k < kAttributeCount; ++k) row[k] = params[k + 2];
    return row;
}

Bytes Patch(ByteView image, const RecordEntry& entry, const AttributeRow& row) {
    return test::Spliced(image, AttributeSplices(image, std::span(&entry, 1), std::span(&row, 1)));
}

RecordEntry OnlyEntry(ByteView image, std::string_view name) {
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. An empty
    // result therefore gives a default entry instead of an access past the end.
    const std::vector<RecordEntry> entries = LocateRecords(image, AsBytes(name));
    EXPECT_EQ(entries.size(), 1u) << name;
    return entries.empty() ? RecordEntry{} : entries[0];
}

TEST(DecodeValueByte, ZeroOrTheByteMinusFiveWithoutRangeCheck) {
    // Each byte is decoded alone, so 0x02 gives 2 - 5 = -3 and 0x80 gives 128 - 5 = 123. Both 0x00
    // and 0x05 give 0.
    const std::pair<std::uint8_t, int> cases[] = {
        {0x00, 0},  {0x05, 0},  {0x06, 1},   {0x37, 50},  {0x6E, 105},
        {0x02, -3}, {0x01, -4}, {0x80, 123}, {0xFF, 250},
    };
    for (const auto& [byte, value] : cases) EXPECT_EQ(DecodeValueByte(byte), value) << int{byte};
}

TEST(ReadAttributes, ColumnsFromTheAttributeBytesAndTheLevel) {
    const Params params = {1, 2, 0, 105, 7, 100, 1, 50};
    Bytes image = BuildGeneralsSave({ActorsDump({Actor("刘备", params, 55)})});
    const RecordEntry entry = OnlyEntry(image, "刘备");
    AttributeRow expected = RowOf(params);
    expected[kLevelIndex] = 55;  // shown as 50 by the box; the table keeps what is read
    EXPECT_EQ(ReadAttributes(image, entry), expected);

    // the bytes as they stand, whatever form they belong to
    const int column1 = entry.ImagePositionInPreWindow(entry.q + 7);
    // The first column's byte is at position q + 7, behind the two marker bytes, two whole
    // elements and the third element's 69. Positions count from 1, hence the index column1 - 1,
    // and the next column is two bytes further.
    image[column1 - 1] = 0x05;
    image[column1 + 1] = 0x02;
    const AttributeRow row = ReadAttributes(image, entry);
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[1], -3);
}

TEST(ReadAttributes, NoLevelWithoutItsLink) {
    // Written right after the symbols it uses, the record's later fields name new symbols
    // (0x3A), so the post-window holds fewer than 11 links 0x3B.
    const Bytes image = BuildGeneralsSave(
        {"GeneralsSamples.after_symbols(" + Actor("刘备", {1, 2, 3, 4, 5, 6, 7, 8}, 12) + ")"});
    const RecordEntry entry = OnlyEntry(image, "刘备");
    // With too few links the level cannot be placed. The attributes come from the pre-window alone
    // and are still read.
    EXPECT_EQ(entry.t, -1);
    const AttributeRow row = ReadAttributes(image, entry);
    EXPECT_EQ(row[0], 3);
    EXPECT_EQ(row[kLevelIndex], std::nullopt);
}

// A pre-window whose marker stands so close to the name that elements 5 to 8 lie beyond it.
struct CutRecord {
    Bytes image;
    RecordEntry entry;
};
CutRecord MakeCutRecord() {
    CutRecord cut;
    // The image is 10 bytes of front, the 6 bytes of the name in UTF-8 and 11 links, 27 in all.
    const std::string_view name = "刘备";
    const ByteView nameBytes = AsBytes(name);
    // The empty array directly behind the marker satisfies the check, so the entry is accepted
    // although the window ends after the second column's byte.
    const Bytes front = {0x5B, 0x0D, 0x5B, 0x00, 0x69, 0x06, 0x69, 0x0B, 0x69, 0x0C};
    cut.image.assign(front.size() + nameBytes.size() + 11, 0x3B);  // then 11 links 0x3B
    std::copy(front.begin(), front.end(), cut.image.begin());
    std::copy(nameBytes.begin(), nameBytes.end(), cut.image.begin() + 10);
    cut.entry = OnlyEntry(cut.image, name);
    return cut;
}

TEST(ReadAttributes, AValueWhoseByteLiesOutsideItsWindowIsUnknown) {
    const CutRecord cut = MakeCutRecord();
    EXPECT_EQ(cut.entry.q, 1);
    // Here `t` is the place of the 11th link counted from the start of the name: 6 name bytes and
    // 11 links give 17, which is also the last byte of the image.
    EXPECT_EQ(cut.entry.t, 17);  // the level's byte would be 3 bytes beyond the end
    const AttributeRow row = ReadAttributes(cut.image, cut.entry);
    // 0x0B - 5 = 6, read at index 7 of the image; the next column is 0x0C at index 9, the last
    // byte before the name.
    EXPECT_EQ(row[0], 6);  // q + 7
    EXPECT_EQ(row[1], 7);  // q + 9
    for (std::size_t k = 2; k < kAttributeColumnCount; ++k) EXPECT_EQ(row[k], std::nullopt) << k;
}

TEST(PatchAttributes, NeverWritesOutsideThePreWindow) {
    const CutRecord cut = MakeCutRecord();
    AttributeRow row;
    // Each column gets a value, so a write past the window would damage the name or the links
    // behind it.
    row.fill(9);
    const Bytes patched = Patch(cut.image, cut.entry, row);
    Bytes expected = cut.image;
    expected[7] = 0x0E;  // q + 7
    expected[8] = 0x69;
    expected[9] = 0x0E;  // q + 9; the name after it stays as it was
    EXPECT_EQ(patched, expected);
}

TEST(AttributeByte, ZeroOrValuePlusFive) {
    EXPECT_EQ(AttributeByte(0), 0x00);
    EXPECT_EQ(AttributeByte(50), 0x37);
    EXPECT_EQ(AttributeByte(100), 0x69);
    // every decoded byte is written back as it was, except 0x05, which is a zero too
    for (int byte = 0; byte <= 0xFF; ++byte) {
        // The loop counter is an int because an 8-bit one would wrap from 0xFF to 0x00 and the
        // loop would not end.
        const auto b = static_cast<std::uint8_t>(byte);
        EXPECT_EQ(AttributeByte(DecodeValueByte(b)), b == 0x05 ? 0x00 : b) << byte;
    }
}

TEST(PatchAttributes, WritesTheElevenBytesAndRubyReadsTheNewValues) {
    const Params before = {1, 2, 3, 4, 5, 6, 7, 8};
    const Params after = {1, 2, 50, 0, 100, 7, 12, 99};
    const Bytes image = BuildGeneralsSave(
        {ActorsDump({Actor("关羽", before), Actor("刘备", before, 10), Actor("张飞", before)})});
    const RecordEntry entry = OnlyEntry(image, "刘备");
    // Starting from the row that was read keeps the level as it is; only the six attributes are
    // replaced.
    AttributeRow row = ReadAttributes(image, entry);
    for (int k = 0; k < kAttributeCount; ++k) row[k] = after[k + 2];

    const Bytes patched = Patch(image, entry, row);
    ASSERT_EQ(patched.size(), image.size());
    // The range runs from q + 7 to q + 17: six value bytes with the five 69 type bytes between
    // them. The values 50, 0, 100, 7, 12 and 99 become 37, 00, 69, 0C, 11 and 68, so the 69 in the
    // middle is a value and not a type byte.
    const int at = entry.ImagePositionInPreWindow(entry.q + 7);
    EXPECT_EQ(Bytes(patched.begin() + at - 1, patched.begin() + at + 10),
              (Bytes{0x37, 0x69, 0x00, 0x69, 0x69, 0x69, 0x0C, 0x69, 0x11, 0x69, 0x68}));

    const Bytes expected = BuildGeneralsSave(
        {ActorsDump({Actor("关羽", before), Actor("刘备", after, 10), Actor("张飞", before)})});
    EXPECT_EQ(patched, expected);
    EXPECT_EQ(DescribeSave(patched), DescribeSave(expected));
    // This guards the line above: a description that did not show the attributes would make both
    // saves look equal whatever was written.
    EXPECT_NE(DescribeSave(patched), DescribeSave(image));
}

// Each entry's values as read from `image`.
std::vector<AttributeRow> RowsOf(ByteView image, const std::vector<RecordEntry>& entries) {
    std::vector<AttributeRow> rows;
    rows.reserve(entries.size());
    for (const RecordEntry& entry : entries) rows.push_back(ReadAttributes(image, entry));
    return rows;
}

TEST(PatchAttributes, TheDecodedRowsWriteBackTheSameBytes) {
    // The values include 0, stored without the added five, and 122, the largest that still fits in
    // one byte.
    const std::vector<std::string> dumps = {
        ActorsDump({Actor("刘备", {1, 2, 0, 105, 122, 100, 1, 50}, 55),
                    Actor("关羽", {1, 2, 3, 4, 5, 6, 7, 8})})};
    Bytes image = BuildGeneralsSave(dumps);
    std::vector<RecordEntry> entries = {OnlyEntry(image, "刘备"), OnlyEntry(image, "关羽")};
    // a zero stored as 0x05 is written back as 0x00
    const int zeroAt = entries[0].ImagePositionInPreWindow(entries[0].q + 7);
    ASSERT_EQ(image[zeroAt - 1], 0x00);
    // The copy is taken before the zero is changed to 0x05, because writing the decoded rows must
    // bring back exactly these bytes.
    const Bytes original = image;
    image[zeroAt - 1] = 0x05;

    EXPECT_EQ(test::Spliced(image, AttributeSplices(image, entries, RowsOf(image, entries))),
              original);
}

TEST(PatchAttributes, ShortPreWindowsOfOneNameEachWriteTheirOwnRecord) {
    const Params a = {1, 2, 10, 11, 12, 13, 14, 15};
    const Params b = {1, 2, 20, 21, 22, 23, 24, 25};
    const Params edited = {1, 2, 20, 21, 99, 23, 0, 25};
    const Params c = {1, 2, 30, 31, 32, 33, 34, 35};
    const Bytes image =
        BuildGeneralsSave({ActorsDump({Actor("刘备", a), Actor("刘备", b), Actor("刘备", c)})});
    const std::vector<RecordEntry> entries = LocateRecords(image, AsBytes("刘备"));
    ASSERT_EQ(entries.size(), 3u);
    // The records stand less than 100 bytes apart, so the second and third windows are cut at the
    // name before them. Offsets must then count from each window's actual start and not from 100
    // bytes before the name.
    ASSERT_LT(entries[1].PreWindowLength(), 100);
    ASSERT_LT(entries[2].PreWindowLength(), 100);
    std::vector<AttributeRow> rows = RowsOf(image, entries);
    // Column 2 is element 5 of the params and column 4 is element 7, which gives the values in
    // `edited`. The rows around it are written back unchanged.
    rows[1][2] = 99;
    rows[1][4] = 0;

    const Bytes patched = test::Spliced(image, AttributeSplices(image, entries, rows));
    const Bytes expected = BuildGeneralsSave(
        {ActorsDump({Actor("刘备", a), Actor("刘备", edited), Actor("刘备", c)})});
    EXPECT_EQ(patched, expected);
    EXPECT_EQ(DescribeSave(patched), DescribeSave(expected));
}

TEST(PatchAttributes, OverlappingRecordsKeepBothEdits) {
    const Params guanYu = {1, 2, 3, 4, 5, 6, 7, 8};
    const Params zhangFei = {1, 2, 13, 14, 15, 16, 17, 18};
    const Params guanYuEdited = {1, 2, 90, 4, 5, 6, 7, 8};
    const Params zhangFeiEdited = {1, 2, 13, 14, 15, 16, 17, 80};
    const Bytes image =
        BuildGeneralsSave({ActorsDump({ShortActor("关羽", guanYu), ShortActor("张飞", zhangFei)})});
    // A window is cut only at an earlier occurrence of its own name, so a different name in front
    // does not shorten it.
    const std::vector<RecordEntry> entries = {OnlyEntry(image, "关羽"), OnlyEntry(image, "张飞")};
    // 张飞's pre-window holds all of 关羽's attribute array
    const int guanYuMarker = entries[0].ImagePositionInPreWindow(entries[0].q);
    ASSERT_GE(guanYuMarker, entries[1].preWindowStart);
    // The last attribute byte is 17 bytes behind the marker, so this puts the whole array before
    // the second name.
    ASSERT_LT(guanYuMarker + 17, entries[1].position);
    // each entry reads its own record
    EXPECT_EQ(ReadAttributes(image, entries[0]), RowOf(guanYu));
    EXPECT_EQ(ReadAttributes(image, entries[1]), RowOf(zhangFei));

    // One edit is in the first column of the first record, the other in the last column of the
    // second.
    const std::vector<AttributeRow> rows = {RowOf(guanYuEdited), RowOf(zhangFeiEdited)};
    // Both rows are turned into splices against the same unedited image. If the second entry also
    // put back the old bytes of its whole window, it would undo the 90 written for the first.
    const Bytes patched = test::Spliced(image, AttributeSplices(image, entries, rows));
    const Bytes expected = BuildGeneralsSave(
        {ActorsDump({ShortActor("关羽", guanYuEdited), ShortActor("张飞", zhangFeiEdited)})});
    EXPECT_EQ(patched, expected);
    EXPECT_EQ(DescribeSave(patched), DescribeSave(expected));
}

TEST(PatchAttributes, ARecordWithinTheFirst100Bytes) {
    const Params before = {1, 2, 3, 4, 5, 6, 7, 8};
    const Params after = {1, 2, 100, 4, 5, 0, 7, 42};
    const auto dump = [](const Params& params) {
        return std::vector<std::string>{
            "GeneralsSamples.after_symbols(" + Actor("刘备", params, 12) + ")", "Game_System.new"};
    };
    const Bytes image = BuildGeneralsSave(dump(before));
    const RecordEntry entry = OnlyEntry(image, "刘备");
    // The window begins at position 1 here, so `q` must be counted from there for the bytes to
    // land in the record.
    ASSERT_LT(entry.PreWindowLength(), 100);
    const Bytes patched = Patch(image, entry, RowOf(after));
    const Bytes expected = BuildGeneralsSave(dump(after));
    EXPECT_EQ(patched, expected);
    EXPECT_EQ(DescribeSave(patched), DescribeSave(expected));
}

TEST(PatchAttributes, EntriesWithoutARowAreLeftAlone) {
    const Bytes image = BuildGeneralsSave({ActorsDump({Actor("刘备", {1, 2, 3, 4, 5, 6, 7, 8})})});
    const std::vector<RecordEntry> entries = LocateRecords(image, AsBytes("刘备"));
    // The list of rows is shorter than the list of entries, and an entry beyond its end adds no
    // splice instead of reading past it.
    EXPECT_EQ(test::Spliced(image, AttributeSplices(image, entries, {})), image);
}

}  // namespace
}  // namespace tessaric
