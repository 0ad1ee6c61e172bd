// The texts of the structure tree, on dumps Ruby wrote.

#include "tree/save_tree.h"

#include <gtest/gtest.h>

#include "support/ruby_save.h"
#include "support/spliced.h"
#include "tree/tree_search.h"
#include "tree/value_parsing.h"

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

const std::nullopt_t kWhole = std::nullopt;

// Every kind of value as Ruby writes it, and which of them can be changed.
TEST(SaveTree, ShowsEachValueAsRubyWritesIt) {
    const struct {
        const char* ruby;
        ShownValue shown;
        bool editable;
    } cases[] = {
        {"nil", {"nil", kWhole}, false},
        {"true", {"true", kWhole}, true},
        {"false", {"false", kWhole}, true},
        {"0", {"0", kWhole}, true},
        {"-124", {"-124", kWhole}, true},
        {"123", {"123", kWhole}, true},
        {"2**30 - 1", {"1073741823", kWhole}, true},
        {"-2**30", {"-1073741824", kWhole}, true},
        {"2**30", {"1073741824", kWhole}, false},  // a Bignum
        {"2**70", {"1180591620717411303424", kWhole}, false},
        {"-2**40", {"-1099511627776", kWhole}, false},
        {"2**4095", {"Bignum", 512}, false},  // decimal digits would take long to make
        {"1.5", {"1.5", kWhole}, true},
        {":abc", {":abc", kWhole}, false},
        {"\"文字\"", {"文字", kWhole}, true},
        {"\"a\\xFFb\".b", {"a\\xFFb", kWhole}, false},  // not UTF-8: shown escaped, kept as it is
        {"/a+b/", {"/a+b/", kWhole}, false},
        {"[1, 2]", {"[2]", kWhole}, false},
        {"{1 => 2}", {"{1}", kWhole}, false},
        {"Game_System.new", {"Game_System", kWhole}, false},
        {"Blob.new('abc'.b)", {"Blob", 3}, false},  // a _dump payload: its class and size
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
        EXPECT_EQ(ShownValueOf(index, values[i]), cases[i].shown);
        EXPECT_EQ(IsEditable(index, values[i]), cases[i].editable);
    }
}

// A text of any size shows its first characters and "…", with the size of the whole; only
// strings a text box can hold whole are edited in place.
TEST(SaveTree, ShowsTheBeginningOfALongText) {
    const std::string limit = std::to_string(kLongestEditedString);
    const Bytes bytes = test::BuildSave(
        "[[\"a\" * 300, \"a\" * 301, \"关\" * 400, (\"\\xFF\" * 400).b, :" + std::string(400, 's') +
        ", \"b\" * " + limit + ", \"b\" * (" + limit + " + 1), /" + std::string(400, 'r') + "/]]");
    const MarshalIndex index = IndexOf(bytes);
    const std::vector<MarshalNode> values = Elements(index, index.Dumps()[0].Root());
    std::string escaped;
    for (int i = 0; i < 300; ++i) escaped += "\\xFF";
    const struct {
        ShownValue shown;
        bool editable;
    } cases[] = {
        {{std::string(300, 'a'), kWhole}, true},
        {{std::string(300, 'a') + "…", 301}, true},
        {{[] {
              std::string text;
              for (int i = 0; i < 300; ++i) text += "关";
              return text + "…";
          }(),
          1200},
         true},
        {{escaped + "…", 400}, false},
        {{":" + std::string(300, 's') + "…", 400}, false},
        {{std::string(300, 'b') + "…", kLongestEditedString}, true},
        {{std::string(300, 'b') + "…", kLongestEditedString + 1}, false},
        {{"/" + std::string(300, 'r') + "…/", 400}, false},
    };
    ASSERT_EQ(values.size(), std::size(cases));
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ShownValueOf(index, values[i]), cases[i].shown);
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
    EXPECT_EQ(ShownValueOf(index, deepest).text, "deepest");
    const std::optional<TreeHit> reached = PathTo(index, deepest);
    ASSERT_TRUE(reached);
    EXPECT_EQ(reached->path.size(), 10000u);

    const ParsedEdit parsed = ParseEdit(index, deepest, "changed");
    ASSERT_TRUE(parsed.edit);
    StructureEdits edits;
    edits.values.push_back(*parsed.edit);
    SaveImage image = bytes;
    EXPECT_FALSE(test::WriteInto(image, [&](std::vector<Splice>& splices) {
                     return StructureEditSplices(index, edits, splices);
                 }).Refused());
    EXPECT_EQ(image, test::BuildSave(nesting("changed")));
}

}  // namespace
}  // namespace tessaric
