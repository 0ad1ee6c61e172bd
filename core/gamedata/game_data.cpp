#include "gamedata/game_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include "file/file_system.h"
#include "gamedata/game_database.h"

namespace tessaric {
namespace {

// The order must match GameFile, whose values index this table: kItems is 3 and kPaths[3] is
// "Data/Items.rxdata". The same strings are looked up in the archive.
constexpr std::array<std::string_view, kGameFileCount> kPaths = {
    "Data/Actors.rxdata",  "Data/Classes.rxdata", "Data/Skills.rxdata", "Data/Items.rxdata",
    "Data/Weapons.rxdata", "Data/Armors.rxdata",  "Data/States.rxdata", "Data/System.rxdata",
};
constexpr std::string_view kArchiveName = "Game.rgssad";

QString Joined(const QString& folder, std::string_view name) {
    return QDir(folder).filePath(
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

// Either one is enough, and its type is checked too: a plain file called Data does not count.
bool HoldsGameData(const QString& folder) {
    return QFileInfo(Joined(folder, "Data")).isDir() ||
           QFileInfo(Joined(folder, kArchiveName)).isFile();
}

// The bytes of a file of the Data folder that exists into `bytes`; false, with the problem, when
// they cannot be had.
bool ReadDataFile(const QString& path, Bytes& bytes, GameFileProblem& problem) {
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

// What one file gives, before its names join the others'.
struct FileNames {
    GameFileRead read;
    GameEntries entries;  // a table's
    GameTexts switches;   // the system's
    GameTexts variables;
};

// Reads the file's names from its bytes.
void TakeNames(GameFile file, ByteView bytes, FileNames& names) {
    if (file == GameFile::kSystem) {
        GameSystemRead read = ReadGameSystem(bytes);
        names.switches = std::move(read.switches);
        names.variables = std::move(read.variables);
        names.read.problem = ProblemOf(read.problem);
        return;
    }
    GameTableRead read = ReadGameTable(bytes);
    names.entries = std::move(read.entries).ById();
    names.read.problem = ProblemOf(read.problem);
}

void ReadFromFolder(const QString& path, GameFile file, FileNames& names) {
    Bytes bytes;
    if (!ReadDataFile(path, bytes, names.read.problem)) return;
    names.read.origin = GameFileOrigin::kFolder;
    TakeNames(file, bytes, names);
}

void ReadFromArchive(const QString& path, const ArchiveEntry& entry, GameFile file,
                     FileNames& names) {
    names.read.origin = GameFileOrigin::kArchive;
    if (entry.size > kLargestGameFile) {
        names.read.problem = GameFileProblem::kTooLarge;
        return;
    }
    // a device of its own, as each file is read on a thread of its own
    QFile archive(path);
    Bytes bytes;
    if (OpenRegularFile(archive, path) || !ReadArchiveEntry(archive, entry, bytes)) {
        names.read.problem = GameFileProblem::kUnreadable;
        return;
    }
    TakeNames(file, bytes, names);
}

// A file's reading, and how many bytes it reads.
struct Reading {
    std::function<void()> read;
    std::uint64_t bytes = 0;
};

// The readings of the files missing from the Data folder, from the archive's entries.
void ListFromArchive(const QString& folder, std::array<FileNames, kGameFileCount>& files,
                     GameData& data, std::vector<Reading>& readings) {
    const QString path = Joined(folder, kArchiveName);
    if (!QFileInfo::exists(path)) return;
    QFile archive(path);
    if (OpenRegularFile(archive, path)) return;
    data.archiveFound = true;
    std::vector<std::string_view> wanted;
    std::vector<GameFile> wantedFiles;
    for (std::size_t i = 0; i < kGameFileCount; ++i) {
        if (files[i].read.problem != GameFileProblem::kMissing) continue;
        wanted.push_back(kPaths[i]);
        wantedFiles.push_back(static_cast<GameFile>(i));
    }
    const ArchiveListing listing = ListArchive(archive, wanted);
    data.archive = listing.problem;
    for (const ArchiveEntry& entry : listing.entries) {
        const GameFile file = wantedFiles[entry.wanted];
        FileNames& names = files[static_cast<std::size_t>(file)];
        if (names.read.problem != GameFileProblem::kMissing)
            continue;  // the archive holds it twice
        names.read.problem = GameFileProblem::kNone;
        readings.push_back(
            {[path, entry, file, &names] { ReadFromArchive(path, entry, file, names); },
             entry.size});
    }
}

// Runs each reading on a thread of its own, the largest first, and waits for all: the files are
// independent, and a machine of several cores reads them in about the time of the largest. This
// thread only waits: a thread begun while it kept reading would wait for it. A reading whose
// thread cannot be had runs here.
void ReadSideBySide(std::vector<Reading>& readings) {
    std::sort(readings.begin(), readings.end(),
              [](const Reading& a, const Reading& b) { return a.bytes > b.bytes; });
    std::vector<std::thread> threads;
    threads.reserve(readings.size());
    for (Reading& reading : readings) {
        try {
            threads.emplace_back(reading.read);
        } catch (const std::system_error&) {
            reading.read();
        }
    }
    for (std::thread& thread : threads) thread.join();
}

}  // namespace

std::string_view GameFilePath(GameFile file) { return kPaths[static_cast<std::size_t>(file)]; }

bool GameData::FromOrigin(GameFileOrigin origin) const {
    // The origin alone is not enough, since an archive entry gets its origin even when reading it
    // fails.
    return std::any_of(files.begin(), files.end(), [&](const GameFileRead& read) {
        return read.origin == origin && read.problem == GameFileProblem::kNone;
    });
}

std::optional<QString> FindGameFolder(const QString& savePath) {
    QDir folder = QFileInfo(savePath).absoluteDir();
    if (HoldsGameData(folder.path())) return folder.path();
    // cdUp changes folder in place, so the path tested and returned here is the parent's. Only one
    // level is climbed.
    if (folder.cdUp() && HoldsGameData(folder.path())) return folder.path();
    return std::nullopt;
}

GameData ReadGameData(const QString& folder) {
    GameData data;
    data.folder = folder;
    std::array<FileNames, kGameFileCount> files;
    std::vector<Reading> readings;
    for (std::size_t i = 0; i < kGameFileCount; ++i) {
        const QString path = Joined(folder, kPaths[i]);
        const QFileInfo info(path);
        if (!info.exists()) continue;  // missing: the archive may hold it
        files[i].read.problem = GameFileProblem::kNone;
        readings.push_back({[path, file = static_cast<GameFile>(i), &names = files[i]] {
                                ReadFromFolder(path, file, names);
                            },
                            static_cast<std::uint64_t>(std::max<qint64>(info.size(), 0))});
    }
    ListFromArchive(folder, files, data, readings);
    ReadSideBySide(readings);
    for (std::size_t i = 0; i < kGameFileCount; ++i) {
        FileNames& names = files[i];
        data.files[i] = names.read;
        if (static_cast<GameFile>(i) == GameFile::kSystem) {
            data.names.SetSwitches(std::move(names.switches));
            data.names.SetVariables(std::move(names.variables));
        } else {
            data.names.SetEntries(static_cast<GameTable>(i), std::move(names.entries));
        }
    }
    return data;
}

}  // namespace tessaric
