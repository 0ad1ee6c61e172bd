#include "document/save_history.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace tessaric {
namespace {

TEST(SaveHistory, KeepsTheNewestTenOfEachFileNewestFirst) {
    SaveHistory history;
    for (std::uint8_t i = 0; i < 12; ++i) history.Record("/saves/a.sav", Bytes{i});
    history.Record("/saves/other/../b.sav", Bytes{99});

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

}  // namespace
}  // namespace tessaric
