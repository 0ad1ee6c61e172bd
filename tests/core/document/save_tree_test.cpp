// The texts of the structure tree, on dumps Ruby wrote.

#include "document/save_tree.h"

#include <gtest/gtest.h>

#include "document/structure_edits.h"
#include "support/ruby_save.h"

namespace tessaric {
namespace {

// The index looks into the bytes it was made from, so the caller's `bytes` must outlive it.
MarshalIndex IndexOf(const Bytes& bytes) {
    IndexedStructure indexed = IndexMarshalStructure(bytes);
    EXPECT_TRUE(indexed.index.has_value());
    return std::move(*indexed.index);
}

// Yields the direct children in stored order and does not go into them, so nested values count as
// one element each.
std::vector<MarshalNode> Elements(const MarshalIndex& index, MarshalNode array) {
    std::vector<MarshalNode> elements;
    MarshalIndex::ChildReader reader = index.Children(array);
    while (const std::optional<MarshalChild> child = reader.Next())
        elements.push_back(child->value);
    return elements;
}

// Every kind of value as Ruby writes it, and which of them can be changed.
TEST(SaveTree, ShowsEachValueAsRubyWritesIt) {
    // The bounds of an editable integer are the ones Marshal writes as a Fixnum, -2**30 to 2**30 -
    // 1; one step above, the value is still shown but locked. Arrays and hashes show how many
    // elements or entries they hold, not the contents.
    const struct {
        const char* ruby;
        const char* text;
        bool editable;
    } cases[] = {
        {"nil", "nil", false},
        {"true", "true", true},
        {"false", "false", true},
        {"0", "0", true},
        {"-124", "-124", true},
        {"123", "123", true},
        {"2**30 - 1", "1073741823", true},
        {"-2**30", "-1073741824", true},
        {"2**30", "1073741824", false},  // a Bignum
        {"2**70", "1180591620717411303424", false},
        {"-2**40", "-1099511627776", false},
        {"1.5", "1.5", true},
        {":abc", ":abc", false},
        {"\"文字\"", "文字", true},
        {"\"a\\xFFb\".b", "a\\xFFb", false},  // not UTF-8: shown escaped, kept as it is
        {"/a+b/", "/a+b/", false},
        {"[1, 2]", "[2]", false},
        {"{1 => 2}", "{1}", false},
        {"Game_System.new", "Game_System", false},
    };
    // The outer brackets list the dumps and the inner ones make a single array of all cases; Ruby
    // accepts the comma left after the last.
    std::string array = "[[";
    for (const auto& c : cases) array += std::string(c.ruby) + ", ";
    array += "]]";
    const Bytes bytes = test::BuildSave(array);
    const MarshalIndex index = IndexOf(bytes);
    const std::vector<MarshalNode> values = Elements(index, index.Dumps()[0].Root());
    // The loop pairs values and cases by position, so the counts must agree first.
    ASSERT_EQ(values.size(), std::size(cases));
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(cases[i].ruby);
        EXPECT_EQ(ValueText(index, values[i]), cases[i].text);
        EXPECT_EQ(IsEditable(index, values[i]), cases[i].editable);
    }
}

}  // namespace
}  // namespace tessaric
