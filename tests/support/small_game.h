#pragma once
// The names of a small game, for the tests and fuzz targets that name the ids of saves.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "gamedata/game_names.h"

namespace tessaric::test {

// Texts by index, as the system's switches and variables are named.
inline GameTexts Texts(std::initializer_list<std::string_view> texts) {
    GameTexts made;
    for (const std::string_view text : texts) made.Add(text);
    return made;
}

// A table of the names by id.
inline GameEntries Entries(std::initializer_list<std::pair<std::int64_t, std::string_view>> names) {
    GameEntries made;
    for (const auto& [id, name] : names)
        made.Add({.id = id, .name = name, .description = {}, .price = {}});
    return made;
}

// A game that names a few ids of every table, switches and variables, one name not UTF-8.
inline GameNames SmallGame() {
    GameNames names;
    for (std::size_t table = 0; table < kGameTableCount; ++table) {
        names.SetEntries(static_cast<GameTable>(table),
                         Entries({{1, "名"}, {2, "\"quoted\\"}, {7, "\xFF"}, {-1, "负"}}));
    }
    names.SetSwitches(Texts({"", "开关", "\n"}));
    names.SetVariables(Texts({"", "变量"}));
    return names;
}

}  // namespace tessaric::test
