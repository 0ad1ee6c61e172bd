// The structure tree's searches, paths and JSON export on saves Ruby wrote, each checked against
// Ruby's own walk of the loaded objects (tests/fixtures/tree_walk.rb).

#include "tree/tree_search.h"

#include <gtest/gtest.h>

#include <QFile>

#include "fields/markers/marker_bytes.h"
#include "marshal/marshal_fixnum.h"
#include "support/ruby_save.h"
#include "tree/json_export.h"
#include "tree/tree_paths.h"

namespace tessaric {
namespace {

// Integers and floats of every form, as values and as hash keys, among strings and symbols that
// spell the same digits; a hash with a default; two dumps of one class.
const std::string kNumbersSave =
    "[Game_Actors.new([Game_Actor.new(\"刘备\", [1, 2, 30, 40, 50, 60, 70, 80], level: 5), "
    "Game_Actor.new(\"关羽\", [1, 2, 31, 41, 51, 61, 71, 81], hp: 12345)]), "
    "Game_Party.new(gold: 12345, weapons: {14 => 1, 161 => 3, 200 => 7}, "
    "items: Hash.new(4).merge!(3 => 9)), "
    "[1.5, -2.25, 1e20, 2**40, -2**70, 1000, 100.0, Float::INFINITY, Float::NAN, \"12345\", "
    ":x12345, [s = \"shared\", s]], Game_System.new, Game_System.new(\"second\")]";

class TreeSearchTest : public ::testing::Test {
  protected:
    void Load(const std::string& ruby) {
        path_ = test::BuildSaveFile(ruby, "tree.sav");
        bytes_ = test::ReadBytes(path_);
        IndexedStructure indexed = IndexMarshalStructure(bytes_);
        ASSERT_TRUE(indexed.index.has_value()) << FaultName(indexed.check.fault);
        index_.emplace(std::move(*indexed.index));
    }

    std::string Paths(const std::vector<TreeHit>& hits) {
        std::string paths;
        for (const TreeHit& hit : hits) paths += PathText(*index_, hit) + "\n";
        return paths;
    }

    // Ruby's answer to one request line.
    std::string Ask(const std::string& request) { return ruby_.Ask(request); }

    QString path_;
    Bytes bytes_;
    std::optional<MarshalIndex> index_;
    test::RubySession ruby_{"tree_walk.rb"};
};

TEST_F(TreeSearchTest, FindsNumbersWhereRubyDoes) {
    Load(kNumbersSave);
    const struct {
        const char* query;
        const char* range;  // the same range for Ruby: low, high, low included, high included
    } cases[] = {
        {"=12345", "12345, 12345, true, true"}, {">1000", "1000, null, false, true"},
        {">=1000", "1000, null, true, true"},   {"<5", "null, 5, true, false"},
        {"<=-2.25", "null, -2.25, true, true"}, {"100..200", "100, 200, true, true"},
        {"=1.5", "1.5, 1.5, true, true"},       {"=4", "4, 4, true, true"},
        {"-3..3", "-3, 3, true, true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const std::string found = Paths(SearchTree(*index_, c.query, 1000));
        EXPECT_FALSE(found.empty());
        EXPECT_EQ(found, Ask(R"({"save": ")" + test::RubyPath(path_) + R"(", "numbers": [)" +
                             c.range + "]}"));
    }
}

// Integers in forms Ruby reads but does not write (its shortest form replaced by a longer one),
// found where Ruby finds them, deep in a long array whose run before them is passed over.
TEST_F(TreeSearchTest, FindsIntegersInEveryFormRubyReads) {
    Load(
        "[(1..3000).flat_map { |i| [i, \"s#{i}\"] } + [-200, 0, 4000], "
        "Game_Party.new(gold: 2500, items: {2500 => 0})]");
    const struct {
        std::int32_t value;
        Bytes longer;  // its bytes after the type byte, one form longer than Ruby's
    } forms[] = {
        {7, {0x01, 0x07}},
        {2500, {0x04, 0xC4, 0x09, 0x00, 0x00}},
        {-200, {0xFC, 0x38, 0xFF, 0xFF, 0xFF}},
        {0, {0x02, 0x00, 0x00}},
    };
    for (const auto& form : forms) {
        // the first place the value stands, in the long array
        const SmallBytes shortest = TypedIntegerBytes(marshal::kFixnum, form.value);
        const int at = FindBytes(bytes_, shortest);
        ASSERT_GT(at, 0) << form.value;
        Bytes longer = {'i'};
        longer.insert(longer.end(), form.longer.begin(), form.longer.end());
        bytes_ = ReplaceBytes(bytes_, at, static_cast<int>(shortest.size()), longer);
    }
    test::WriteBytes(path_, bytes_);
    IndexedStructure indexed = IndexMarshalStructure(bytes_);
    ASSERT_TRUE(indexed.index.has_value()) << FaultName(indexed.check.fault);
    index_.emplace(std::move(*indexed.index));

    for (const char* query : {"=7", "=2500", "=-200", "=0", "=4000", "2499..2501"}) {
        SCOPED_TRACE(query);
        const NumberRange range = *ParseNumberQuery(query);
        const std::string rubyRange =
            std::to_string(range.low) + ", " + std::to_string(range.high) + ", true, true";
        const std::string found = Paths(SearchTree(*index_, query, 1000));
        EXPECT_FALSE(found.empty());
        EXPECT_EQ(found, Ask(R"({"save": ")" + test::RubyPath(path_) + R"(", "numbers": [)" +
                             rubyRange + "]}"));
    }
}

// Texts that the tree makes up around the bytes (numbers, "[3]", ":name", escapes, links),
// names that a dump holds once and links to, and text that lies only in strings' bytes.
TEST_F(TreeSearchTest, FindsTextWhereverTheTreeShowsIt) {
    Load(
        "[Game_Actors.new([Game_Actor.new(\"刘备\", [1]), Game_Actor.new(\"s200 关羽\", [2])]), "
        "[\"a\\xFFb\".b, :sym_name, s = \"s200x\", s, \"zz s200\", 'a' * 400 + 'z', "
        "Blob.new('abc'.b), "
        "'3 字节']]");
    const struct {
        const char* text;
        const char* paths;
    } cases[] = {
        {"s200", "Game_Actors › @data › [1] › @name\nArray › [2]\nArray › [4]\n"},
        {"Game_Actor",  // the second object names its class through a link to the first name
         "Game_Actors\nGame_Actors › @data › [0]\nGame_Actors › @data › [1]\n"},
        {"@name", "Game_Actors › @data › [0] › @name\nGame_Actors › @data › [1] › @name\n"},
        {"xFFb", "Array › [0]\n"},
        {"FF", "Array › [0]\n"},
        {"sym_n", "Array › [1]\n"},
        {":sym", "Array › [1]\n"},
        {"String @", "Array › [3]\n"},
        {"s200x", "Array › [2]\n"},
        // the object is found by the name shown beside it too
        {"关羽", "Game_Actors › @data › [1]\nGame_Actors › @data › [1] › @name\n"},
        // a value's own text, past what is shown of it; the mark of a cut text and the size the
        // window writes after a cut or summed-up one are no part of it
        {"az", "Array › [5]\n"},
        {"…", ""},
        {"Blob", "Array › [6]\n"},
        {"字节", "Array › [7]\n"},
        {"absent", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Paths(SearchTree(*index_, c.text, 1000)), c.paths);
    }
}

// A search taken a value at a time finds what it finds at once, and stops at its limit.
TEST_F(TreeSearchTest, RunsInStepsAndStopsAtItsLimit) {
    Load(kNumbersSave);
    // numbers, text the tree makes up, and text read only where it lies in the bytes
    for (const char* query : {"<5", "e", "second"}) {
        SCOPED_TRACE(query);
        TreeSearch search(*index_, query, 1000);
        int steps = 0;
        while (!search.Advance(1)) ++steps;
        EXPECT_GT(steps, 1);
        EXPECT_EQ(Paths(search.Hits()), Paths(SearchTree(*index_, query, 1000)));
        const std::vector<TreeHit> first = SearchTree(*index_, query, 3);
        ASSERT_EQ(first.size(), std::min<std::size_t>(3, search.Hits().size()));
        EXPECT_EQ(Paths(first),
                  Paths({search.Hits().begin(), search.Hits().begin() + first.size()}));
    }
}

TEST(NumberQuery, ReadsOnlyWholeNumbers) {
    for (const char* text : {"=", ">", "12345", "=12a", "1..", "..2", "a..b", "=1..2", "<>3"}) {
        EXPECT_FALSE(ParseNumberQuery(text)) << text;
    }
    const std::optional<NumberRange> range = ParseNumberQuery("-1.5..2e3");
    ASSERT_TRUE(range);
    EXPECT_TRUE(range->Holds(-1.5));
    EXPECT_TRUE(range->Holds(2000));
    EXPECT_FALSE(range->Holds(2000.5));
}

// Every row a search finds is found again by its path; a path of no row finds nothing.
TEST_F(TreeSearchTest, GoesToEveryPathItWrites) {
    Load(kNumbersSave);
    const std::vector<TreeHit> rows = SearchTree(*index_, "-1e30..1e30", 1000);
    ASSERT_GT(rows.size(), 30u);
    for (const TreeHit& row : rows) {
        const std::string path = PathText(*index_, row);
        SCOPED_TRACE(path);
        const std::optional<TreeHit> found = FindPath(*index_, path);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->dump, row.dump);
        ASSERT_EQ(found->path.size(), row.path.size());
        EXPECT_EQ(found->path.back().value, row.path.back().value);
    }
    const std::optional<TreeHit> second = FindPath(*index_, "Game_System#2›@note");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->dump, 4u);
    EXPECT_TRUE(FindPath(*index_, "Game_System"));
    for (const char* missing :
         {"Game_System#3 › @note", "Game_Party › @none", "Array › [99]", "Nothing › [0]"}) {
        EXPECT_FALSE(FindPath(*index_, missing)) << missing;
    }
}

class JsonExport : public TreeSearchTest {
  protected:
    // The save as JSON in a file, and Ruby's verdict on it.
    std::string RubyVerdict(const std::string& json) {
        const QString jsonPath = test::TempDir() + "/export.json";
        QFile file(jsonPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json.data(), static_cast<qint64>(json.size()));
        file.close();
        return Ask(R"({"save": ")" + test::RubyPath(path_) + R"(", "json": ")" +
                   test::RubyPath(jsonPath) + "\"}");
    }
    std::string Export() {
        std::string json;
        EXPECT_TRUE(WriteSaveJson(*index_, [&json](std::string_view piece) {
            json += piece;
            return true;
        }));
        return json;
    }
};

TEST_F(JsonExport, ReadsAsRubysObjects) {
    const std::string saves[] = {
        kNumbersSave,
        "[[nil, true, false, -129, 2**62, \"\\\"quoted\\\\ \\n\\t\\u0001\", \"\\xFE\\xFF\".b, "
        "/a+b/i, \"文字\", {\"剑\" => 3, 2 => [1]}, Game_System.new(\"x\" * 70000)]]",
        // values held only in the variables of strings, arrays and hashes, strings of other
        // encodings (the name of the second a link), and names that are not UTF-8
        "[(s = \"ab\"; s.instance_variable_set(:@x, [1]); a = [2]; a.instance_variable_set(:@y, "
        "s); h = {1 => 2}; h.instance_variable_set(:@z, [3]); d = Hash.new(4); "
        "d.instance_variable_set(:@w, 5); o = Object.new; "
        "o.instance_variable_set(\"@\\xFF\".b.to_sym, \"x\".encode(\"Shift_JIS\")); "
        "o.instance_variable_set(:@q, \"y\".encode(\"Shift_JIS\")); "
        "[s, a, h, d, o, \"z\".b, \"u\".force_encoding(\"US-ASCII\"), [1]])]",
        // deep enough to overflow a walk that recursed, as deep as the structure check lets in
        "[(1..1990).reduce([0]) { |inner, _| [inner] }]",
    };
    for (const std::string& save : saves) {
        SCOPED_TRACE(save.substr(0, 60));
        Load(save);
        EXPECT_EQ(RubyVerdict(Export()), "SAME\n");
    }
}

TEST_F(JsonExport, ReportsASinkThatFails) {
    Load(kNumbersSave);
    int pieces = 0;
    EXPECT_FALSE(WriteSaveJson(*index_, [&pieces](std::string_view) {
        ++pieces;
        return false;
    }));
    EXPECT_EQ(pieces, 1);
}

}  // namespace
}  // namespace tessaric
