// Times reading the game's names: a database of 10,000 entries per table (and as many switches
// and variables), from its Data folder and from the engine's archive. Each time is a ratio to
// the floor of reading the same bytes once (every file of the Data folder, or the archive, read
// and scanned as bench_files.h does), measured in the same run. Each is measured in rounds of its
// own, the floor first: the reader's memory, taken and let go, would otherwise change the
// floor's. The reader reads the files side by side, so it takes more CPU time than wall-clock
// time: both are shown, each over the floor's.

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "bench_files.h"
#include "gamedata/game_data.h"

namespace {

constexpr int kRuns = 9;

}  // namespace

int main() {
    using namespace tessaric;
    QTemporaryDir folders;
    if (!folders.isValid()) return 1;
    const QString files = folders.filePath("files");
    const QString packed = folders.filePath("packed");
    QDir().mkpath(files);
    QDir().mkpath(packed);
    constexpr int kEntries = 10000;
    bench::RunRuby({"database", QString::number(kEntries), files, packed});

    QStringList dataFiles;
    for (std::size_t file = 0; file < kGameFileCount; ++file) {
        dataFiles << QDir(files).filePath(QString::fromUtf8(GameFilePath(GameFile(file)).data()));
    }
    const QString archive = QDir(packed).filePath("Game.rgssad");
    std::size_t bytes = 0;
    std::size_t names = 0;
    const auto best = [](const std::function<void()>& measured) {
        return bench::Best(kRuns, {measured}).front();
    };
    const bench::Took filesFloor = best([&] {
        for (const QString& path : dataFiles) bytes += bench::Floor(path);
    });
    const bench::Took filesRead =
        best([&] { names += ReadGameData(files).names.Entries(GameTable::kItems).size(); });
    const bench::Took archiveFloor = best([&] { bytes += bench::Floor(archive); });
    const bench::Took archiveRead =
        best([&] { names += ReadGameData(packed).names.Entries(GameTable::kItems).size(); });
    if (bytes == 0 || names != 2U * kRuns * kEntries) return 1;
    std::printf("%-8s %8s %8s %7s %8s %8s %7s\n", "from", "floor ms", "read ms", "/floor", "floor",
                "read CPU", "/floor");
    std::printf("%-8s %8s %8s %7s %8s %8s %7s\n", "", "", "", "", "CPU ms", "ms", "");
    const auto row = [&](const char* from, const bench::Took& floor, const bench::Took& read) {
        std::printf("%-8s %8.3f %8.3f %7.2f %8.3f %8.3f %7.2f\n", from, floor.wall, read.wall,
                    read.wall / floor.wall, floor.cpu, read.cpu, read.cpu / floor.cpu);
    };
    row("files", filesFloor, filesRead);
    row("archive", archiveFloor, archiveRead);
    std::printf(
        "(%d entries in each of the seven tables and as many switches and variables; the "
        "fastest of %d rounds, in wall-clock time and in CPU time of every thread)\n",
        kEntries, kRuns);
    return 0;
}
