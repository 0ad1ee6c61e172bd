#pragma once
// The game's database beside a save: where the game folder is, and the names read from its
// Data folder or, for a file not there, from the engine's archive Game.rgssad. Everything is
// read in memory and nothing is written; a file that is missing, unreadable, too large or not a
// database costs only its own names.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "gamedata/game_names.h"
#include "gamedata/rgss_archive.h"

namespace tessaric {

// The database's files the editor reads: the tables in GameTable's order, then the system.
enum class GameFile : std::uint8_t {
    kActors,
    kClasses,
    kSkills,
    kItems,
    kWeapons,
    kArmors,
    kStates,
    kSystem,
};
inline constexpr std::size_t kGameFileCount = 8;

// The file's path in the game folder and in the archive ("Data/Items.rxdata").
std::string_view GameFilePath(GameFile file);

// A database file larger than this is not read: the largest of a game's is a few megabytes.
inline constexpr qint64 kLargestGameFile = qint64{64} << 20;

enum class GameFileOrigin : std::uint8_t { kNone, kFolder, kArchive };

enum class GameFileProblem : std::uint8_t {
    kNone,
    kMissing,      // neither in the Data folder nor in the archive
    kUnreadable,   // the system could not read it, or it is not a regular file
    kTooLarge,     // past kLargestGameFile, or more names than kMostGameNames
    kNotMarshal,   // not a well-formed Marshal dump (or nested deeper than any database)
    kNotDatabase,  // a dump of another shape
};

struct GameFileRead {
    GameFileOrigin origin = GameFileOrigin::kNone;
    GameFileProblem problem = GameFileProblem::kMissing;
};

struct GameData {
    QString folder;  // the game folder read
    GameNames names;
    std::array<GameFileRead, kGameFileCount> files{};
    bool archiveFound = false;                       // Game.rgssad was there and opened
    ArchiveProblem archive = ArchiveProblem::kNone;  // what listing it found

    const GameFileRead& File(GameFile file) const { return files[static_cast<std::size_t>(file)]; }
    // Whether any file gave names, and from where.
    bool FromOrigin(GameFileOrigin origin) const;
};

// The game folder of a save: the save's own folder when it holds the game's Data folder or
// archive, else its parent when that does (saves kept in a sub-folder of the game); none
// otherwise.
std::optional<QString> FindGameFolder(const QString& savePath);

// Reads the database of the game folder.
GameData ReadGameData(const QString& folder);

}  // namespace tessaric
