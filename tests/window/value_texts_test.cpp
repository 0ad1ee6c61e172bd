// The words the window writes around the values the tree and the differences show.

#include "value_texts.h"

#include <gtest/gtest.h>

namespace tessaric {
namespace {

TEST(ValueTexts, AValueStandingForMoreSaysItsSize) {
    const struct {
        ShownValue value;
        const char* name;
        const char* text;
    } cases[] = {
        {{"123", std::nullopt}, "", "123"},
        {{"", std::nullopt}, "", ""},  // no value: a row added or removed
        {{"abc…", 104857600}, "", "abc… (104857600 字节)"},
        {{":sss…", 400}, "", ":sss… (400 字节)"},
        {{"Bignum", 512}, "", "Bignum (512 字节)"},
        {{"Blob", 3}, "", "Blob (3 字节)"},
        {{"3", std::nullopt}, "关羽", "3 关羽"},
        {{"abc…", 301}, "关羽", "abc… (301 字节) 关羽"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WithGameName(ShownValueText(c.value), c.name), c.text);
    }
}

}  // namespace
}  // namespace tessaric
