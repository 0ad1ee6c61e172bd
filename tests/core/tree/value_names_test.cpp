// The names beside the ids of a save Ruby wrote: the fixed tables first, the game's database
// where they have none, each id named by where it stands.

#include "tree/value_names.h"

#include <gtest/gtest.h>

#include "support/ruby_save.h"
#include "support/small_game.h"
#include "tree/tree_paths.h"
#include "tree/tree_search.h"

namespace tessaric {
namespace {

// Actor 3 is in the roster (关羽), actor 11 is a placeholder of it, weapon 11 is in the weapon
// table, weapon 5 is not.
const std::string kSave =
    "[Game_Actors.new([Game_Actor.new(\"关羽\", [1, 2, 3, 4, 5, 6, 7, 8], weapon_id: 5)."
    "tap { |a| a.instance_variable_set(:@armor2_id, 2); a.instance_variable_set(:@class_id, 2);"
    " a.instance_variable_set(:@skills, [1, 9]); a.instance_variable_set(:@states, [2]);"
    " a.instance_variable_set(:@actor_id, 11) }]), "
    "Game_Party.new(actors: [3, 11], items: {1 => 4, 7 => 1}, weapons: {11 => 1, 5 => 2}, "
    "armors: {2 => 1}), "
    "Game_Switches.new([nil, true, false]), Game_Variables.new([nil, 0, 25]), "
    "Game_System.new]";

GameNames Names() {
    using test::Entries;
    GameNames names;
    names.SetEntries(GameTable::kActors, Entries({{3, "游戏里的关羽"}, {11, "关银屏"}}));
    names.SetEntries(GameTable::kClasses, Entries({{2, "军师"}}));
    names.SetEntries(GameTable::kSkills, Entries({{1, "火计"}}));
    names.SetEntries(GameTable::kItems, Entries({{1, "伤药"}}));
    names.SetEntries(GameTable::kWeapons, Entries({{5, "丈八蛇矛"}, {11, "游戏里的短剑"}}));
    names.SetEntries(GameTable::kArmors, Entries({{2, "皮盾"}}));
    names.SetEntries(GameTable::kStates, Entries({{2, "中毒"}}));
    names.SetSwitches(test::Texts({"", "赤壁已过", "见过孔明"}));
    names.SetVariables(test::Texts({"", "粮草", "兵力"}));
    return names;
}

class ValueNames : public ::testing::Test {
  protected:
    void SetUp() override {
        bytes_ = test::BuildSave(kSave);
        index_ = IndexMarshalStructure(bytes_).index;
        ASSERT_TRUE(index_);
    }

    // The names beside the value and the key of the row at `path`.
    std::pair<std::string, std::string> NamesAt(const std::string& path, const GameNames* names) {
        const std::optional<TreeHit> hit = FindPath(*index_, path);
        EXPECT_TRUE(hit && hit->path.size() >= 2) << path;
        if (!hit || hit->path.size() < 2) return {};
        const std::size_t depth = hit->path.size();
        const MarshalNode holding =
            depth >= 3 ? hit->path[depth - 3].value : index_->Dumps()[hit->dump].Root();
        const NamePlace place = PlaceOf(*index_, hit->path[depth - 2], holding);
        return {ValueGameName(*index_, hit->path.back(), place, names),
                KeyGameName(*index_, hit->path.back(), place, names)};
    }

    Bytes bytes_;
    std::optional<MarshalIndex> index_;
};

TEST_F(ValueNames, NamesEachIdByWhereItStands) {
    const GameNames names = Names();
    const struct {
        const char* path;
        const char* value;  // with the game's names
        const char* key;
        const char* tablesAlone;  // the value's name without them
    } cases[] = {
        // the roster names its generals; the game fills in its placeholders
        {"Game_Party › @actors › [0]", "关羽", "", "关羽"},
        {"Game_Party › @actors › [1]", "关银屏", "", ""},
        {"Game_Actors › @data › [0] › @actor_id", "关银屏", "", ""},
        {"Game_Party › @items › 1", "", "伤药", ""},
        {"Game_Party › @items › 7", "", "", ""},
        // the weapon table names its weapons; the game those outside it
        {"Game_Party › @weapons › 11", "", "短剑", ""},
        {"Game_Party › @weapons › 5", "", "丈八蛇矛", ""},
        {"Game_Party › @armors › 2", "", "皮盾", ""},
        {"Game_Actors › @data › [0] › @weapon_id", "丈八蛇矛", "", ""},
        {"Game_Actors › @data › [0] › @armor2_id", "皮盾", "", ""},
        {"Game_Actors › @data › [0] › @class_id", "军师", "", ""},
        {"Game_Actors › @data › [0] › @skills › [0]", "火计", "", ""},
        {"Game_Actors › @data › [0] › @skills › [1]", "", "", ""},
        {"Game_Actors › @data › [0] › @states › [0]", "中毒", "", ""},
        {"Game_Switches › @data › [1]", "赤壁已过", "", ""},
        {"Game_Switches › @data › [2]", "见过孔明", "", ""},
        {"Game_Variables › @data › [2]", "兵力", "", ""},
        // an object is named by its own @name, and an integer elsewhere by nothing
        {"Game_Actors › @data › [0]", "关羽", "", "关羽"},
        {"Game_Actors › @data › [0] › @level", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(NamesAt(c.path, &names),
                  std::make_pair(std::string(c.value), std::string(c.key)));
        EXPECT_EQ(NamesAt(c.path, nullptr).first, c.tablesAlone);
    }
}

TEST_F(ValueNames, SearchFindsAValueByItsName) {
    const GameNames names = Names();
    const auto paths = [&](const char* text, const GameNames* with) {
        std::string found;
        for (const TreeHit& hit : SearchTree(*index_, text, 100, with)) {
            found += PathText(*index_, hit) + "\n";
        }
        return found;
    };
    EXPECT_EQ(paths("伤药", &names), "Game_Party › @items › 1\n");
    EXPECT_EQ(paths("伤药", nullptr), "");
    EXPECT_EQ(paths("见过", &names), "Game_Switches › @data › [2]\n");
    EXPECT_EQ(paths("银屏", &names),
              "Game_Actors › @data › [0] › @actor_id\nGame_Party › @actors › [1]\n"
              "Game_Party › @actors2 › [1]\n");
    // the roster's own names are found without the game's
    EXPECT_EQ(paths("关羽", nullptr),
              "Game_Actors › @data › [0]\nGame_Actors › @data › [0] › @name\n"
              "Game_Party › @actors › [0]\nGame_Party › @actors2 › [0]\n");
}

}  // namespace
}  // namespace tessaric
