#include "gamedata/game_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "file/file_system.h"
#include "gamedata/game_database.h"

namespace tessaric {
namespace {

constexpr std::array<std::string_view, kGameFileCount> kPaths = {
    "Data/Actors.rxdata",  "Data/Classes.rxdata", "Data/Skills.rxdata", "Data/Items.rxdata",
    "Data/Weapons.rxdata", "Data/Armors.rxdata",  "Data/States.rxdata", "Data/System.rxdata",
};
constexpr std::string_view kArchiveName = "Game.rgssad";

QString Joined(const QString& folder, std::string_view name) {
    return QDir(folder).filePath(
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

bool HoldsGameData(const QString& folder) {
    return QFileInfo(Joined(folder, "Data")).isDir() ||
           QFileInfo(Joined(folder, kArchiveName)).isFile();
}

// The bytes of a file of the Data folder into `bytes` (its memory kept from one file to the
// next); false, with the problem, when they cannot be had.
bool ReadDataFile(const QString& path, Bytes& bytes, GameFileProblem& problem) {
    if (!QFileInfo::exists(path)) {
        problem = GameFileProblem::kMissing;
        return false;
    }
    QFile file(path);
    if (OpenRegularFile(file, path)) {
        problem = GameFileProblem::kUnreadable;
        return false;
    }
    if (file.size() > kLargestGameFile) {
        problem = GameFileProblem::kTooLarge;
        return false;
    }
    bytes.resize(static_cast<std::size_t>(file.size()));
    if (file.read(reinterpret_cast<char*>(bytes.data()), file.size()) != file.size() ||
        !file.atEnd()) {
        problem = GameFileProblem::kUnreadable;
        return false;
    }
    return true;
}

GameFileProblem ProblemOf(DatabaseProblem problem) {
    switch (problem) {
        case DatabaseProblem::kNone:
            return GameFileProblem::kNone;
        case DatabaseProblem::kNotMarshal:
            return GameFileProblem::kNotMarshal;
        case DatabaseProblem::kNotDatabase:
            return GameFileProblem::kNotDatabase;
        case DatabaseProblem::kTooMany:
            return GameFileProblem::kTooLarge;
    }
    return GameFileProblem::kNotDatabase;
}

// Reads one file's names into `names`.
GameFileProblem TakeNames(GameFile file, ByteView bytes, GameNames& names) {
    if (file == GameFile::kSystem) {
        GameSystemRead read = ReadGameSystem(bytes);
        names.SetSwitches(std::move(read.switches));
        names.SetVariables(std::move(read.variables));
        return ProblemOf(read.problem);
    }
    GameTableRead read = ReadGameTable(bytes);
    names.SetEntries(static_cast<GameTable>(file), std::move(read.entries));
    return ProblemOf(read.problem);
}

// The files still missing, from the archive.
void ReadFromArchive(const QString& folder, Bytes& bytes, GameData& data) {
    const QString path = Joined(folder, kArchiveName);
    if (!QFileInfo::exists(path)) return;
    QFile archive(path);
    if (OpenRegularFile(archive, path)) return;
    data.archiveFound = true;
    std::vector<std::string_view> wanted;
    std::vector<GameFile> wantedFiles;
    for (std::size_t i = 0; i < kGameFileCount; ++i) {
        if (data.files[i].problem != GameFileProblem::kMissing) continue;
        wanted.push_back(kPaths[i]);
        wantedFiles.push_back(static_cast<GameFile>(i));
    }
    const ArchiveListing listing = ListArchive(archive, wanted);
    data.archive = listing.problem;
    for (const ArchiveEntry& entry : listing.entries) {
        const GameFile file = wantedFiles[entry.wanted];
        GameFileRead& read = data.files[static_cast<std::size_t>(file)];
        if (read.origin != GameFileOrigin::kNone) continue;  // the archive holds it twice
        read.origin = GameFileOrigin::kArchive;
        if (entry.size > kLargestGameFile) {
            read.problem = GameFileProblem::kTooLarge;
            continue;
        }
        read.problem = ReadArchiveEntry(archive, entry, bytes) ? TakeNames(file, bytes, data.names)
                                                               : GameFileProblem::kUnreadable;
    }
}

}  // namespace

std::string_view GameFilePath(GameFile file) { return kPaths[static_cast<std::size_t>(file)]; }

bool GameData::FromOrigin(GameFileOrigin origin) const {
    return std::any_of(files.begin(), files.end(), [&](const GameFileRead& read) {
        return read.origin == origin && read.problem == GameFileProblem::kNone;
    });
}

std::optional<QString> FindGameFolder(const QString& savePath) {
    QDir folder = QFileInfo(savePath).absoluteDir();
    if (HoldsGameData(folder.path())) return folder.path();
    if (folder.cdUp() && HoldsGameData(folder.path())) return folder.path();
    return std::nullopt;
}

GameData ReadGameData(const QString& folder) {
    GameData data;
    data.folder = folder;
    Bytes bytes;  // each file's in turn
    for (std::size_t i = 0; i < kGameFileCount; ++i) {
        GameFileRead& read = data.files[i];
        if (!ReadDataFile(Joined(folder, kPaths[i]), bytes, read.problem)) continue;
        read.origin = GameFileOrigin::kFolder;
        read.problem = TakeNames(static_cast<GameFile>(i), bytes, data.names);
    }
    ReadFromArchive(folder, bytes, data);
    return data;
}

}  // namespace tessaric
