// The rules of what the number boxes may hold.

#include "number_text.h"

#include <gtest/gtest.h>

#include <utility>

namespace tessaric {
namespace {

TEST(ClampRules, CorrectedTextOrTheSameText) {
    // Empty and negative text both fall to the lower bound 0; 101 is the first value cut back to
    // 100.
    const std::pair<const char*, const char*> attribute[] = {
        {"", "0"},      {"-3", "0"},    {"0", "0"},     {"7", "7"},
        {"100", "100"}, {"101", "100"}, {"150", "100"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so the streamed text tells which input
    // failed.
    for (const auto& [text, expected] : attribute)
        EXPECT_EQ(ClampAttribute(text), expected) << text;
    // The lower bound here is 1, so "0" is corrected too.
    const std::pair<const char*, const char*> level[] = {
        {"", "1"}, {"-2", "1"}, {"0", "1"}, {"1", "1"}, {"10", "10"}, {"50", "50"}, {"60", "50"},
    };
    for (const auto& [text, expected] : level) EXPECT_EQ(ClampLevel(text), expected) << text;
}

}  // namespace
}  // namespace tessaric
