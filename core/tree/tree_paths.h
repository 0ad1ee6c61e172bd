#pragma once
// A row's path as the user reads, copies and types it: its dump's name, then each entry's name,
// joined by " › " ("Game_Actors › @data › [3] › @exp"). Where several dumps share a name, the
// second and later ones are told apart by "#2", "#3" ... ("Game_System#2").

#include <optional>
#include <string>
#include <string_view>

#include "marshal/marshal_index.h"
#include "tree/save_tree.h"

namespace tessaric {

inline constexpr std::string_view kPathSeparator = " › ";

std::string PathText(const MarshalIndex& index, const TreeHit& row);

// Whether the text is written as a path of several parts: a search box goes to such a text, and
// searches for a name alone.
bool HoldsSeparator(std::string_view text);

// The row a path names; none when the text is not a path of this save. Spaces around the
// separators may be left out.
std::optional<TreeHit> FindPath(const MarshalIndex& index, std::string_view text);

}  // namespace tessaric
