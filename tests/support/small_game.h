#pragma once
// The names of a small game, for the fuzz targets that name the ids of arbitrary saves.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "gamedata/game_names.h"

namespace tessaric::test {

// A game that names a few ids of every table, switches and variables, one name not UTF-8.
inline GameNames SmallGame() {
    GameNames names;
    for (std::size_t table = 0; table < kGameTableCount; ++table) {
        std::vector<GameEntry> entries;
        for (const auto& [id, name] : {std::pair<std::int64_t, const char*>{1, "名"},
                                       {2, "\"quoted\\"},
                                       {7, "\xFF"},
                                       {-1, "负"}}) {
            entries.push_back(GameEntry{.id = id, .name = name, .description = {}, .price = {}});
        }
        names.SetEntries(static_cast<GameTable>(table), std::move(entries));
    }
    names.SetSwitches({"", "开关", "\n"});
    names.SetVariables({"", "变量"});
    return names;
}

}  // namespace tessaric::test
