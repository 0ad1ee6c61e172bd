#include "document/save_history.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace tessaric {
namespace {

std::shared_ptr<const Bytes> Image(Bytes bytes) {
    return std::make_shared<const Bytes>(std::move(bytes));
}

TEST(SaveHistory, KeepsTheNewestTenOfEachFileNewestFirst) {
    SaveHistory history;
    for (std::uint8_t i = 0; i < 12; ++i) history.Record("/saves/a.sav", Image(Bytes{i}));
    history.Record("/saves/other/../b.sav", Image(Bytes{99}));

    const std::vector<SaveHistory::Version> a = history.Of("/saves/./a.sav");
    ASSERT_EQ(a.size(), 10u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(*a[i].bytes, Bytes{static_cast<std::uint8_t>(11 - i)});
        // absolute: on Windows with the current drive
        EXPECT_EQ(a[i].path, QFileInfo("/saves/a.sav").absoluteFilePath());
    }
    EXPECT_GE(a.front().replaced, a.back().replaced);
    const std::vector<SaveHistory::Version> b = history.Of("/saves/b.sav");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(*b.front().bytes, Bytes{99});
    EXPECT_TRUE(history.Of("/saves/c.sav").empty());
}

// Past the total of all files the oldest images are let go, whichever file they belong to; the
// versions stay listed with their sizes. An image larger than the total is not held at all.
TEST(SaveHistory, HoldsImagesWithinATotalForAllFiles) {
    SaveHistory history(10);
    history.Record("/saves/a.sav", Image(Bytes(4, 1)));
    history.Record("/saves/b.sav", Image(Bytes(4, 2)));
    history.Record("/saves/a.sav", Image(Bytes(4, 3)));
    std::vector<SaveHistory::Version> a = history.Of("/saves/a.sav");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(*a[0].bytes, Bytes(4, 3));
    EXPECT_EQ(a[1].bytes, nullptr);
    EXPECT_EQ(a[1].size, 4u);
    EXPECT_EQ(*history.Of("/saves/b.sav").front().bytes, Bytes(4, 2));

    history.Record("/saves/b.sav", Image(Bytes(11, 4)));
    a = history.Of("/saves/a.sav");
    const std::vector<SaveHistory::Version> b = history.Of("/saves/b.sav");
    ASSERT_EQ(b.size(), 2u);
    for (const auto& version : {a[0], a[1], b[0], b[1]}) EXPECT_EQ(version.bytes, nullptr);
    EXPECT_EQ(b[0].size, 11u);

    // room again: the next image is held
    history.Record("/saves/a.sav", Image(Bytes(10, 5)));
    EXPECT_EQ(*history.Of("/saves/a.sav").front().bytes, Bytes(10, 5));
}

}  // namespace
}  // namespace tessaric
