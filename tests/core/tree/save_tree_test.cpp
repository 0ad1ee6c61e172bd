// The texts of the structure tree, on dumps Ruby wrote.

#include "tree/save_tree.h"

#include <gtest/gtest.h>

#include "document/structure_edits.h"
#include "support/ruby_save.h"
#include "tree/tree_search.h"

namespace tessaric {
namespace {

MarshalIndex IndexOf(const Bytes& bytes) {
    IndexedStructure indexed = IndexMarshalStructure(bytes);
    EXPECT_TRUE(indexed.index.has_value());
    return std::move(*indexed.index);
}

std::vector<MarshalNode> Elements(const MarshalIndex& index, MarshalNode array) {
    std::vector<MarshalNode> elements;
    MarshalIndex::ChildReader reader = index.Children(array);
    while (const std::optional<MarshalChild> child = reader.Next())
        elements.push_back(child->value);
    return elements;
}

// Every kind of value as Ruby writes it, and which of them can be changed.
TEST(SaveTree, ShowsEachValueAsRubyWritesIt) {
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
        {"2**4095", "Bignum (512 字节)", false},  // decimal digits would take long to make
        {"1.5", "1.5", true},
        {":abc", ":abc", false},
        {"\"文字\"", "文字", true},
        {"\"a\\xFFb\".b", "a\\xFFb", false},  // not UTF-8: shown escaped, kept as it is
        {"/a+b/", "/a+b/", false},
        {"[1, 2]", "[2]", false},
        {"{1 => 2}", "{1}", false},
        {"Game_System.new", "Game_System", false},
    };
    std::string array = "[[";
    for (const auto& c : cases) array += std::string(c.ruby) + ", ";
    array += "]]";
    const Bytes bytes = test::BuildSave(array);
    const MarshalIndex index = IndexOf(bytes);
    const std::vector<MarshalNode> values = Elements(index, index.Dumps()[0].Root());
    ASSERT_EQ(values.size(), std::size(cases));
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(cases[i].ruby);
        EXPECT_EQ(ValueText(index, values[i]), cases[i].text);
        EXPECT_EQ(IsEditable(index, values[i]), cases[i].editable);
    }
}

// A text of any size shows its first characters, "…" and its size; only strings a text box can
// hold whole are edited in place.
TEST(SaveTree, ShowsTheBeginningOfALongText) {
    const std::string limit = std::to_string(kLongestEditedString);
    const Bytes bytes = test::BuildSave(
        "[[\"a\" * 300, \"a\" * 301, \"关\" * 400, (\"\\xFF\" * 400).b, :" + std::string(400, 's') +
        ", \"b\" * " + limit + ", \"b\" * (" + limit + " + 1)]]");
    const MarshalIndex index = IndexOf(bytes);
    const std::vector<MarshalNode> values = Elements(index, index.Dumps()[0].Root());
    std::string escaped;
    for (int i = 0; i < 300; ++i) escaped += "\\xFF";
    const struct {
        std::string text;
        bool editable;
    } cases[] = {
        {std::string(300, 'a'), true},
        {std::string(300, 'a') + "… (301 字节)", true},
        {[] {
             std::string text;
             for (int i = 0; i < 300; ++i) text += "关";
             return text;
         }() +
             "… (1200 字节)",
         true},
        {escaped + "… (400 字节)", false},
        {":" + std::string(300, 's') + "… (400 字节)", false},
        {std::string(300, 'b') + "… (" + limit + " 字节)", true},
        {std::string(300, 'b') + "… (" + std::to_string(kLongestEditedString + 1) + " 字节)",
         false},
    };
    ASSERT_EQ(values.size(), std::size(cases));
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ValueText(index, values[i]), cases[i].text);
        EXPECT_EQ(IsEditable(index, values[i]), cases[i].editable);
    }
}

// A string 10,000 levels deep in arrays and hashes is found, reached and changed, and the save
// written is the one Ruby writes with the same change.
TEST(SaveTree, ReachesAndChangesAValueTenThousandLevelsDeep) {
    const auto nesting = [](const char* innermost) {
        return "[(d = '" + std::string(innermost) +
               "'; 10000.times { |i| d = i.even? ? [d] : {i => d} }; d)]";
    };
    const Bytes bytes = test::BuildSave(nesting("deepest"));
    const MarshalIndex index = IndexOf(bytes);
    const std::vector<TreeHit> hits = SearchTree(index, "deepest", 10);
    ASSERT_EQ(hits.size(), 1u);
    ASSERT_EQ(hits[0].path.size(), 10000u);
    const MarshalNode deepest = hits[0].path.back().value;
    EXPECT_EQ(ValueText(index, deepest), "deepest");
    const std::optional<TreeHit> reached = PathTo(index, deepest);
    ASSERT_TRUE(reached);
    EXPECT_EQ(reached->path.size(), 10000u);

    const ParsedEdit parsed = ParseEdit(index, deepest, "changed");
    ASSERT_TRUE(parsed.edit);
    StructureEdits edits;
    edits.values.push_back(*parsed.edit);
    SaveImage image = bytes;
    EXPECT_FALSE(ApplyStructureEdits(index, edits, image).Refused());
    EXPECT_EQ(image, test::BuildSave(nesting("changed")));
}

}  // namespace
}  // namespace tessaric
