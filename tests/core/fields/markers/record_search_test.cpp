/*
 * Checks how general records are found in a save by name. LocateRecords looks at the occurrences
 * of a name in file order and keeps those whose preceding bytes hold an attribute array followed
 * closely enough by an empty array. The tests compare its entries with the known occurrences of
 * the name and read the attributes through each entry, to show that it points at its own record.
 * CheckPreWindow, which judges those preceding bytes, is also tested alone on byte strings built
 * by hand.
 */
#include "fields/markers/record_search.h"

#include <gtest/gtest.h>

#include <cctype>

#include "fields/markers/marker_bytes.h"
#include "fields/markers/record_values.h"
#include "support/generals_saves.h"

namespace tessaric {
namespace {

using test::Actor;
using test::ActorsDump;
using test::BuildGeneralsSave;
using test::Occurrences;
using test::Params;

constexpr std::string_view kLiuBei = "刘备";

// Takes elements 3 to 8 of the params, since the first two are not among the columns of a row.
// Both overloads give the same type, so expected and read values compare directly and a missing
// value is legible in a failure.
std::array<std::string, 6> AttributeTexts(const Params& params) {
    std::array<std::string, 6> texts;
    for (int k = 0; k < 6; ++k) texts[k] = std::to_string(params[k + 2]);
    return texts;
}

std::array<std::string, 6> AttributeTexts(const AttributeRow& row) {
    std::array<std::string, 6> texts;
    for (int k = 0; k < 6; ++k) texts[k] = row[k] ? std::to_string(*row[k]) : "(unknown)";
    return texts;
}

const Params kA = {1, 2, 50, 60, 70, 80, 90, 99};
const Params kB = {3, 4, 11, 12, 13, 14, 15, 16};
const Params kC = {5, 6, 0, 100, 1, 7, 8, 9};
const Params kD = {7, 8, 21, 22, 23, 24, 25, 26};

// The last three lists run in parallel, one element per expected entry, and are empty when no
// entry is expected.
struct LocateCase {
    const char* what;
    std::vector<std::string> dumps;
    std::vector<int> occurrences;  // which occurrences of the name (0-based) give entries
    std::vector<Params> params;    // the attributes each entry shows
    std::vector<int> levels;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's text instead of the raw
// bytes of the struct.
void PrintTo(const LocateCase& c, std::ostream* os) { *os << c.what; }

class LocateRecordsTest : public testing::TestWithParam<LocateCase> {};

TEST_P(LocateRecordsTest, EntriesInFileOrderWithTheirRecordsValues) {
    const LocateCase& c = GetParam();
    const Bytes image = BuildGeneralsSave(c.dumps);
    ASSERT_FALSE(image.empty());
    const std::vector<int> found = Occurrences(image, kLiuBei);
    const std::vector<RecordEntry> entries = LocateRecords(image, AsBytes(kLiuBei));

    // This must stop the test on a mismatch, because the loop indexes the lists of the case by
    // entry.
    ASSERT_EQ(entries.size(), c.occurrences.size());
    // Positions count from 1, so starting at 0 lets the first window begin at position 1. For
    // later entries `previous + 1` is the second byte of the previous name, which keeps that name
    // from being whole in the window.
    int previous = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        const RecordEntry& entry = entries[i];
        EXPECT_EQ(entry.position, found.at(c.occurrences[i]));
        // the pre-window reaches back at most 100 bytes, and never to the previous occurrence
        EXPECT_EQ(entry.preWindowStart, std::max(entry.position - 100, previous + 1));
        const ByteView pre = entry.PreWindow(image);
        // `q` is the position of the marker's first byte, counted from 1 within the window. Index
        // q - 1 is therefore 5B and index q is 0D, which needs at least q + 1 bytes.
        ASSERT_GE(pre.size(), static_cast<std::size_t>(entry.q) + 1);
        EXPECT_EQ(pre[entry.q - 1], 0x5B);
        EXPECT_EQ(pre[entry.q], 0x0D);
        const AttributeRow row = ReadAttributes(image, entry);
        EXPECT_EQ(AttributeTexts(row), AttributeTexts(c.params[i]));
        EXPECT_EQ(row[kLevelIndex], c.levels[i]);
        previous = entry.position;
    }
}

INSTANTIATE_TEST_SUITE_P(
    RubySaves, LocateRecordsTest,
    testing::Values(LocateCase{"once", {ActorsDump({Actor("刘备", kA, 10)})}, {0}, {kA}, {10}},
                    LocateCase{"three times, each window cut at the previous name",
                               {ActorsDump({Actor("刘备", kA, 10), Actor("刘备", kB, 20),
                                            Actor("刘备", kC, 30)})},
                               {0, 1, 2},
                               {kA, kB, kC},
                               {10, 20, 30}},
                    LocateCase{"four times gives the first three",
                               {ActorsDump({Actor("刘备", kA, 10), Actor("刘备", kB, 20),
                                            Actor("刘备", kC, 30), Actor("刘备", kD, 40)})},
                               {0, 1, 2},
                               {kA, kB, kC},
                               {10, 20, 30}},
                    LocateCase{"first occurrence fails the check, the second passes",
                               {"Game_System.new(" + test::RubyText("刘备") + ")",
                                ActorsDump({Actor("关羽", kB), Actor("刘备", kA, 10)})},
                               {1},
                               {kA},
                               {10}},
                    LocateCase{
                        "among other generals",
                        {ActorsDump({Actor("关羽", kB), Actor("刘备", kA, 10), Actor("张飞", kC)})},
                        {0},
                        {kA},
                        {10}},
                    LocateCase{"a value of 123 or more makes the span 17",
                               {ActorsDump({Actor("刘备", {1, 2, 50, 123, 70, 80, 90, 99})})},
                               {},
                               {},
                               {}},
                    LocateCase{"absent", {ActorsDump({Actor("关羽", kA)})}, {}, {}, {}}),
    [](const testing::TestParamInfo<LocateCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique, so two texts must not become equal once their other characters are replaced.
        std::string name = info.param.what;
        for (char& ch : name) {
            // The cast matters because std::isalnum is undefined for negative values, which a
            // plain char can hold.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(LocateRecords, ALongElementIsCaughtAlsoWhenThePreviousRecordsEmptyArrayIsInTheWindow) {
    // Records stand less than 100 bytes apart, so the window in front of 刘备 also holds the
    // empty array of 关羽's record, in front of 刘备's attribute marker.
    const Bytes image = BuildGeneralsSave(
        {ActorsDump({Actor("关羽", kB), Actor("刘备", {1, 2, 50, 60, 123, 80, 90, 99})})});
    const int position = Occurrences(image, kLiuBei).at(0);
    // The position counts from 1 and the index from 0, so the 100 bytes in front of the name start
    // at index position - 101.
    const ByteView window = ByteView(image).subspan(position - 101, 100);
    const int marker = FindBytes(window, Bytes{0x5B, 0x0D});
    const int previousEmptyArray = FindBytes(window, Bytes{0x5B, 0x00});
    ASSERT_NE(marker, -1);
    ASSERT_NE(previousEmptyArray, -1);
    ASSERT_LT(previousEmptyArray, marker);

    // The value 123 takes two bytes instead of one and pushes this record's own empty array too
    // far back. The empty array in front of the marker must not be accepted in its place.
    EXPECT_EQ(CheckPreWindow(window), -1);
    EXPECT_TRUE(LocateRecords(image, AsBytes(kLiuBei)).empty());
    EXPECT_EQ(LocateRecords(image, AsBytes("关羽")).size(), 1u);
}

TEST(LocateRecords, ARecordWithinTheFirst100BytesHasTheBytesThatAreThere) {
    const Bytes image =
        BuildGeneralsSave({"GeneralsSamples.after_symbols(" + Actor("刘备", kA, 12) + ")"});
    const std::vector<RecordEntry> entries = LocateRecords(image, AsBytes(kLiuBei));
    ASSERT_EQ(entries.size(), 1u);
    const RecordEntry& entry = entries[0];
    ASSERT_LT(entry.position, 100);
    EXPECT_EQ(entry.position, Occurrences(image, kLiuBei).at(0));
    // The window starts at the first byte of the image instead of 100 bytes before the name, so a
    // name at position 81 would have 80 bytes in front of it.
    EXPECT_EQ(entry.preWindowStart, 1);
    EXPECT_EQ(entry.PreWindowLength(), entry.position - 1);
    EXPECT_EQ(AttributeTexts(ReadAttributes(image, entry)), AttributeTexts(kA));
}

TEST(LocateRecords, NothingForAnEmptyImageOrName) {
    EXPECT_TRUE(LocateRecords(Bytes{}, AsBytes(kLiuBei)).empty());
    const Bytes image = BuildGeneralsSave({ActorsDump({Actor("刘备", kA)})});
    EXPECT_TRUE(LocateRecords(image, Bytes{}).empty());
}

// Eight one-byte integers 0x69 v, the link to @states, and an empty array.
Bytes Record(const Bytes& front = {}, const Bytes& between = {0x3B, 0x09}) {
    // Without `front`, the marker is at indexes 0 and 1, the integers at 2 to 17, the link at 18
    // and 19, and the empty array at 20 and 21. The cases below rely on these places.
    Bytes bytes = front;
    bytes.insert(bytes.end(), {0x5B, 0x0D});
    // The value bytes 06 to 0D stand for 1 to 8, as a small positive integer is stored plus five.
    for (int k = 0; k < 8; ++k) bytes.insert(bytes.end(), {0x69, static_cast<std::uint8_t>(6 + k)});
    bytes.insert(bytes.end(), between.begin(), between.end());
    bytes.insert(bytes.end(), {0x5B, 0x00, 0x3B, 0x0A});
    return bytes;
}

TEST(CheckPreWindow, MarkerEmptyArrayAndSpan) {
    struct Case {
        const char* what;
        Bytes window;
        int q;
    };
    Bytes noEmptyArray = Record();
    noEmptyArray[21] = 0x06;  // 5B 06: an array of one
    Bytes noMarker = Record();
    // 0x0D stands for eight elements and 0x0C for seven, so this is no longer the marker.
    noMarker[1] = 0x0C;
    const Bytes emptyArrayInFront = {0x5B, 0x00, 0x3B, 0x07};
    Bytes onlyInFront = emptyArrayInFront;
    onlyInFront.insert(onlyInFront.end(), noEmptyArray.begin(), noEmptyArray.end());

    // A span of 16 is the ordinary record, 15 still passes and 17 does not. The expected `q` is
    // the number of bytes in front of the marker plus one: five bytes give 6, and a whole record
    // of 24 bytes in front gives 25.
    const Case cases[] = {
        {"the record alone", Record(), 1},
        {"after other bytes", Record({0x3B, 0x07, 0x13, 0x3B, 0x08}), 6},
        {"no marker", noMarker, -1},
        {"no empty array", noEmptyArray, -1},
        {"three bytes before the empty array: span 17", Record({}, {0x3B, 0x09, 0x01}), -1},
        {"one byte before the empty array: span 15", Record({}, {0x3B}), 1},
        {"an empty array in front and one behind", Record(emptyArrayInFront), 5},
        {"an empty array only in front", onlyInFront, -1},
        {"the record before it in the window: the marker nearest to the name", Record(Record()),
         25},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckPreWindow(c.window), c.q) << c.what;
    }
}

}  // namespace
}  // namespace tessaric
