/*
 * Checks that NumberFromText reads a decimal number with optional outer spaces and sign, cuts a
 * fraction toward zero, gives 0 for other text such as 1e3, and stops at the highest 64-bit value.
 */
#include "fields/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace tessaric {
namespace {

TEST(NumberFromText, ReadsControlTexts) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"0", 0},
        {"-4", -4},
        {"999999", 999999},
        {"12.9", 12},
        {"-12.9", -12},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {" 42 ", 42},
        {"+7", 7},
        {"1e3", 0},
        {".5", 0},
        {"99999999999999999999", INT64_MAX},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(NumberFromText(text), expected) << text;
}

}  // namespace
}  // namespace tessaric
