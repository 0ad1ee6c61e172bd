#pragma once
// One file of the game's database, read as data: a Marshal dump of an array of objects (element
// 0 nil), or for the system file one object. Objects are read by their instance variables' names
// (@id, @name, @description, @price; @switches, @variables), whatever their class and other
// variables; anything else is passed over. Bytes that are not such a dump give no entries.

#include <cstddef>

#include "gamedata/game_names.h"
#include "marshal/save_image.h"

namespace tessaric {

enum class DatabaseProblem : std::uint8_t {
    kNone,
    kNotMarshal,   // not a well-formed Marshal 4.8 dump, or nested deeper than any database
    kNotDatabase,  // a dump, but not of the shape the file holds
    kTooMany,      // more than kMostGameNames entries, or names in a list
};

// More entries in a table, or names in the system's lists, than a game holds: such a file is
// not read, so that one of a byte per name (nil after nil) cannot make the editor hold tens of
// bytes for each of its bytes.
inline constexpr std::size_t kMostGameNames = std::size_t{1} << 20;

// Names and descriptions longer than this many characters are cut: a hostile file cannot make
// the editor hold more than a few hundred bytes per entry.
inline constexpr std::size_t kLongestGameText = 300;

struct GameTableRead {
    GameEntries entries;  // in the order of the array; an entry without @id takes its place in
                          // the array as id
    DatabaseProblem problem = DatabaseProblem::kNone;
};
GameTableRead ReadGameTable(ByteView bytes);

struct GameSystemRead {
    GameTexts switches;  // by index; empty texts where the array holds no string
    GameTexts variables;
    DatabaseProblem problem = DatabaseProblem::kNone;
};
GameSystemRead ReadGameSystem(ByteView bytes);

}  // namespace tessaric
