#include "document/save_history.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace tessaric {
namespace {

std::shared_ptr<const Bytes> Image(Bytes bytes) {
    return std::make_shared<const Bytes>(std::move(bytes));
}

// What a save does: `written` replaces the file's bytes `*file`, which the history keeps.
void Write(SaveHistory& history, const QString& path, std::shared_ptr<const Bytes>& file,
           Bytes written) {
    auto next = Image(std::move(written));
    history.Record(path, file->size(), SaveHistory::WayBack(*file, *next), next);
    file = std::move(next);
}

Bytes Built(const SaveHistory::Version& version) {
    const std::shared_ptr<const Bytes> bytes = version.Build();
    return bytes ? *bytes : Bytes{};
}

TEST(SaveHistory, KeepsTheNewestTenOfEachFileNewestFirst) {
    SaveHistory history;
    auto a = Image(Bytes{100});
    for (std::uint8_t i = 0; i < 12; ++i) Write(history, "/saves/a.sav", a, Bytes{i});
    auto b = Image(Bytes{99});
    Write(history, "/saves/other/../b.sav", b, Bytes{98});

    const std::vector<SaveHistory::Version> ofA = history.Of("/saves/./a.sav");
    ASSERT_EQ(ofA.size(), 10u);
    for (std::size_t i = 0; i < ofA.size(); ++i) {
        EXPECT_EQ(Built(ofA[i]), Bytes{static_cast<std::uint8_t>(10 - i)});
        EXPECT_EQ(ofA[i].write, static_cast<int>(12 - i));
        // absolute: on Windows with the current drive
        EXPECT_EQ(ofA[i].path, QFileInfo("/saves/a.sav").absoluteFilePath());
    }
    EXPECT_GE(ofA.front().replaced, ofA.back().replaced);
    const std::vector<SaveHistory::Version> ofB = history.Of("/saves/b.sav");
    ASSERT_EQ(ofB.size(), 1u);
    EXPECT_EQ(Built(ofB.front()), Bytes{99});
    EXPECT_TRUE(history.Of("/saves/c.sav").empty());
}

// Each version is built back from the file's newest bytes through the stretches of the newer
// ones, whatever each write changed: a value of another length, bytes at either end, nothing
// in common, the same bytes again.
TEST(SaveHistory, BuildsEveryVersionBackFromTheNewest) {
    const std::vector<Bytes> writes = {
        {1, 2, 3, 4, 5, 6, 7, 8},
        {1, 2, 9, 9, 9, 6, 7, 8},
        {1, 2, 9, 6, 7, 8},
        {0, 1, 2, 9, 6, 7, 8, 0},
        {5},
        {},
        {5, 5, 5},
        {5, 5, 5},
        {1, 2, 3, 4, 5, 6, 7, 8},
    };
    SaveHistory history;
    auto file = Image(writes.front());
    for (std::size_t n = 1; n < writes.size(); ++n) Write(history, "/saves/a.sav", file, writes[n]);
    const std::vector<SaveHistory::Version> versions = history.Of("/saves/a.sav");
    ASSERT_EQ(versions.size(), writes.size() - 1);
    for (std::size_t n = 0; n < versions.size(); ++n) {
        SCOPED_TRACE(n);
        const Bytes& expected = writes[writes.size() - 2 - n];
        EXPECT_EQ(Built(versions[n]), expected);
        EXPECT_EQ(versions[n].size, expected.size());
    }
}

// A version costs the stretch it differs by, not its size: many versions of a large save fit a
// small total. Past the total of all files the oldest stretches are let go, whichever file they
// belong to, and with one every older version of its file; they stay listed with their sizes. A
// stretch larger than the total is not held at all.
TEST(SaveHistory, HoldsStretchesWithinATotalForAllFiles) {
    SaveHistory history(10);
    auto a = Image(Bytes(1000, 0));
    auto b = Image(Bytes(1000, 0));
    Bytes next = *a;
    for (std::uint8_t i = 1; i <= 3; ++i) {
        next[500] = i;
        Write(history, "/saves/a.sav", a, next);
    }
    Write(history, "/saves/b.sav", b, Bytes(1000, 7));  // every byte: no room
    std::vector<SaveHistory::Version> ofA = history.Of("/saves/a.sav");
    ASSERT_EQ(ofA.size(), 3u);
    EXPECT_EQ(Built(ofA[0])[500], 2);
    EXPECT_EQ(Built(ofA[2]), Bytes(1000, 0));
    const std::vector<SaveHistory::Version> ofB = history.Of("/saves/b.sav");
    ASSERT_EQ(ofB.size(), 1u);
    EXPECT_FALSE(ofB[0].Held());
    EXPECT_EQ(ofB[0].size, 1000u);

    Write(history, "/saves/b.sav", b, Bytes(1000, 8));  // 1000 bytes again: still no room
    Bytes shorter(990, 0);
    Write(history, "/saves/a.sav", a, shorter);  // a stretch of ten bytes
    ofA = history.Of("/saves/a.sav");
    ASSERT_EQ(ofA.size(), 4u);
    EXPECT_TRUE(ofA[0].Held());
    EXPECT_EQ(Built(ofA[0]), next);
    for (std::size_t n = 1; n < ofA.size(); ++n) EXPECT_FALSE(ofA[n].Held()) << n;
    EXPECT_EQ(ofA[3].size, 1000u);
}

}  // namespace
}  // namespace tessaric
