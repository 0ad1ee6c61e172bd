// The rows of the tree over a save Ruby wrote, read only as far as they are asked for, and what
// may be added to its arrays and hashes.

#include "tree/tree_rows.h"

#include <gtest/gtest.h>

#include "support/ruby_save.h"
#include "tree/add_rules.h"
#include "tree/tree_paths.h"
#include "tree/tree_search.h"

namespace tessaric {
namespace {

// Hears of the rows added, as a view would.
struct HeardAdds : TreeRows::Listener {
    void AddingChildren(const TreeRows::Row& parent, int first, int last) override {
        adds.push_back({&parent, first, last});
        ++open;
    }
    void AddedChildren() override { --open; }

    struct Add {
        const TreeRows::Row* parent;
        int first;
        int last;
    };
    std::vector<Add> adds;
    int open = 0;
};

class TreeRowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bytes_ = test::BuildSave(
            "[Game_Party.new(actors: [3, 11], items: {1 => 4, 7 => 1}), "
            "Array.new(1000) { |i| i * 2 }, "
            "[{'新键' => 1, 'b' => 2}, Hash.new(5).merge!(1 => 2), ['x', true, nil, 1.5]]]");
        index_ = IndexMarshalStructure(bytes_).index;
        ASSERT_TRUE(index_);
        rows_.ShowAll(*index_);
    }

    const TreeRows::Row& Top(std::size_t dump) { return *rows_.Tops()[dump]; }
    TreeRows::Row* At(const std::string& path) {
        const std::optional<TreeHit> hit = FindPath(*index_, path);
        EXPECT_TRUE(hit) << path;
        return hit ? rows_.RowAt(*hit) : nullptr;
    }
    MarshalNode NodeAt(const std::string& path) {
        const std::optional<TreeHit> hit = FindPath(*index_, path);
        EXPECT_TRUE(hit) << path;
        return hit ? hit->path.back().value : MarshalNode{};
    }

    Bytes bytes_;
    std::optional<MarshalIndex> index_;
    HeardAdds heard_;
    TreeRows rows_{&heard_};
};

TEST_F(TreeRowsTest, ChildrenAreReadABatchAtATimeWhenAsked) {
    ASSERT_EQ(rows_.Tops().size(), 3u);
    EXPECT_EQ(rows_.TopName(Top(0)), "Game_Party");
    EXPECT_EQ(rows_.TopName(Top(1)), "Array");
    TreeRows::Row& array = *rows_.Tops()[1];
    EXPECT_TRUE(array.children.empty());
    // telling whether it has children reads none into the rows
    EXPECT_TRUE(rows_.HasChildren(array));
    EXPECT_TRUE(array.children.empty());
    EXPECT_TRUE(heard_.adds.empty());

    rows_.ReadChildren(array, 256);
    ASSERT_EQ(array.children.size(), 256u);
    ASSERT_EQ(heard_.adds.size(), 1u);
    EXPECT_EQ(heard_.adds[0].parent, &array);
    EXPECT_EQ(heard_.adds[0].first, 0);
    EXPECT_EQ(heard_.adds[0].last, 255);
    EXPECT_EQ(heard_.open, 0);
    EXPECT_TRUE(rows_.CanReadMore(array));

    rows_.ReadChildren(array, 5000);
    ASSERT_EQ(array.children.size(), 1000u);
    EXPECT_FALSE(rows_.CanReadMore(array));
    for (std::size_t i = 0; i < array.children.size(); ++i) {
        const TreeRows::Row& child = *array.children[i];
        ASSERT_EQ(child.place, static_cast<int>(i));
        ASSERT_EQ(child.parent, &array);
        ASSERT_EQ(child.entry.position, i);
        ASSERT_EQ(index_->IntegerValue(child.entry.value), static_cast<std::int64_t>(i) * 2);
    }
    // a row without children
    EXPECT_FALSE(rows_.HasChildren(*array.children[0]));
}

TEST_F(TreeRowsTest, APathFindsItsRowReadingOnlyAsFarAsItLies) {
    const TreeRows::Row* row = At("Array › [700]");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->place, 700);
    EXPECT_EQ(index_->IntegerValue(row->entry.value), 1400);
    EXPECT_EQ(row->parent->children.size(), 701u);
    EXPECT_EQ(PathText(*index_, TreeRows::PathOf(*row)), "Array › [700]");

    // a row's place tells what its value means: the party's actors
    const TreeRows::Row* actor = At("Game_Party › @actors › [1]");
    ASSERT_NE(actor, nullptr);
    const NamePlace place = TreeRows::PlaceOf(*index_, *actor);
    EXPECT_EQ(place.holder, "@actors");
    EXPECT_EQ(place.holderClass, "Game_Party");
    EXPECT_EQ(TreeRows::PlaceOf(*index_, Top(0)).holder, "");

    // a path of another save's rows names none here
    TreeHit stale = TreeRows::PathOf(*row);
    stale.path.back().position = 5000;
    EXPECT_EQ(rows_.RowAt(stale), nullptr);
}

TEST_F(TreeRowsTest, HitsAreShownWithTheirAncestorsOnly) {
    // the party and the formation office hold general 11
    const std::vector<TreeHit> hits = SearchTree(*index_, "=11", 10);
    ASSERT_EQ(hits.size(), 2u);
    const std::vector<TreeRows::Row*> ancestors = rows_.ShowHits(*index_, hits);
    ASSERT_EQ(rows_.Tops().size(), 1u);
    EXPECT_EQ(rows_.TopName(Top(0)), "Game_Party");
    ASSERT_EQ(ancestors.size(), 3u);  // the party, its @actors and its @actors2
    EXPECT_EQ(ancestors[0], &Top(0));
    EXPECT_EQ(Top(0).children.size(), 2u);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        TreeRows::Row& office = *ancestors[i + 1];
        ASSERT_EQ(office.children.size(), 1u);
        const TreeRows::Row& hit = *office.children[0];
        EXPECT_EQ(TreeRows::PathOf(hit).path.back().value, hits[i].path.back().value);
        EXPECT_EQ(index_->IntegerValue(hit.entry.value), 11);
        // its siblings are not read
        EXPECT_FALSE(rows_.CanReadMore(office));
    }
    EXPECT_EQ(PathText(*index_, TreeRows::PathOf(*ancestors[1]->children[0])),
              "Game_Party › @actors › [1]");
    // rows are not found by path while hits are shown
    EXPECT_EQ(rows_.RowAt(hits[0]), nullptr);
}

TEST_F(TreeRowsTest, AddsTakeAFreeKeyAndAValueLikeTheirNeighbours) {
    // integer keys: the next past the largest; string keys: the word given, numbered when held
    const ElementAdd intKey =
        AddTo(*index_, NodeAt("Game_Party › @items"), std::nullopt, std::int32_t{0}, "新键");
    EXPECT_EQ(intKey.key, StructureValue(std::int32_t{8}));
    EXPECT_FALSE(intKey.before);
    const ElementAdd stringKey =
        AddTo(*index_, NodeAt("Array#2 › [0]"), std::nullopt, std::int32_t{0}, "新键");
    EXPECT_EQ(stringKey.key, StructureValue(std::string("新键2")));
    // an array's element goes where it is put, with no key
    const MarshalNode before = NodeAt("Array#2 › [2] › [1]");
    const ElementAdd element =
        AddTo(*index_, NodeAt("Array#2 › [2]"), before, std::string(), "新键");
    EXPECT_EQ(element.before, before);
    EXPECT_FALSE(element.key);

    // a hash's default value is no element; a number is no collection
    const MarshalNode defaulted = NodeAt("Array#2 › [1]");
    EXPECT_EQ(LoadedCount(*index_, defaulted), 1);
    EXPECT_TRUE(IsElementOf(*index_, defaulted, 0));
    EXPECT_FALSE(IsElementOf(*index_, defaulted, 1));
    EXPECT_FALSE(IsElementOf(*index_, NodeAt("Array#2 › [2] › [3]"), 0));

    const struct {
        const char* path;
        StructureValue like;
    } likes[] = {
        {"Array#2 › [2] › [0]", std::string()},
        {"Array#2 › [2] › [1]", false},
        {"Array#2 › [2] › [2]", Nil{}},
        {"Array#2 › [2] › [3]", std::int32_t{0}},
    };
    for (const auto& like : likes) {
        EXPECT_EQ(ValueLike(*index_, NodeAt(like.path)), like.like) << like.path;
    }
}

}  // namespace
}  // namespace tessaric
