// Times the comparison of two saves (both files read, checked and indexed, then compared) on the
// saves load_bench reads (bench_saves.rb), each against two versions of itself: one with a few
// values changed, one with every integer changed. Each time is a ratio to the floor of reading
// both files and scanning each once (bench_files.h), measured in the same run.

#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "bench_files.h"
#include "diff/save_diff.h"
#include "file/save_file.h"
#include "outcome_texts.h"
#include "value_texts.h"

namespace tessaric {
namespace {

using bench::kSaveSpecs;
using bench::SaveSpec;
using bench::Took;
constexpr int kRuns = 9;

// What --diff and the history page do: both files read and indexed, then compared. Returns the
// number of differences, or ends the program when a save cannot be read.
IndexedSave Indexed(const QString& path) {
    auto bytes = std::make_shared<const Bytes>(ReadSaveFile(path).bytes);
    IndexedStructure indexed = IndexMarshalStructure(*bytes);
    if (!indexed.index) {
        std::fprintf(stderr, "not a well-formed save\n");
        std::exit(1);
    }
    return {std::move(bytes), std::make_shared<const MarshalIndex>(std::move(*indexed.index))};
}

std::size_t Compare(const QString& before, const QString& after) {
    return DiffSaves(Indexed(before), Indexed(after)).size();
}

// What each row is made into: what --diff prints; what --diff --labels prints, the label and
// both values with their names after those; what the history page shows, the label, the values
// with their names and the path. The label's text is made as the window makes it.
enum class Made : std::uint8_t { kTexts, kDiffLabels, kPageRows };

// Every row made as `made` says. Returns the bytes of text made.
std::size_t CompareWithTexts(const QString& before, const QString& after, Made made) {
    const SaveDifferences differences = DiffSaves(Indexed(before), Indexed(after));
    std::size_t bytes = 0;
    for (std::size_t row = 0; row < differences.size(); ++row) {
        if (made == Made::kPageRows) {
            const DifferenceNames named = differences.Names(row, nullptr);
            bytes += DifferenceLabelText(named.label, differences.Kind(row)).size() +
                     WithGameName(ShownValueText(differences.Before(row)), named.before).size() +
                     WithGameName(ShownValueText(differences.After(row)), named.after).size() +
                     differences.Path(row).size();
            continue;
        }
        const Difference texts = differences.Texts(row);
        const std::string before = ShownValueText(texts.before);
        const std::string after = ShownValueText(texts.after);
        bytes += texts.path.size() + before.size() + after.size();
        if (made == Made::kTexts) continue;
        bytes += LabelledValuesText(differences, row, nullptr, before, after).size();
    }
    return bytes;
}

}  // namespace
}  // namespace tessaric

int main() {
    using namespace tessaric;
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    std::printf("%-9s %9s %8s %8s %8s %7s %7s %8s %8s %8s %8s\n", "save", "bytes", "floor", "few",
                "all", "few", "all", "rows", "texts", "labels", "page");
    std::printf("%-9s %9s %8s %8s %8s %7s %7s %8s %8s %8s %8s\n", "", "", "ms", "ms", "ms",
                "/floor", "/floor", "few/all", "all ms", "/texts", "/texts");
    for (const SaveSpec& spec : kSaveSpecs) {
        const QString path = folder.filePath(QString(spec.name) + ".sav");
        const QString few = folder.filePath(QString(spec.name) + "-few.sav");
        const QString all = folder.filePath(QString(spec.name) + "-all.sav");
        bench::RunRuby({"build", spec.kind, QString::number(spec.bytes), path});
        bench::RunRuby({"vary", "few", path, few});
        bench::RunRuby({"vary", "all", path, all});

        std::size_t floorBytes = 0;
        std::size_t fewRows = 0;
        std::size_t allRows = 0;
        std::size_t madeText = 0;
        const std::vector<Took> took = bench::Best(
            kRuns, {
                       [&] { floorBytes += bench::Floor(path) + bench::Floor(few); },
                       [&] { fewRows = Compare(path, few); },
                       [&] { floorBytes += bench::Floor(path) + bench::Floor(all); },
                       [&] { allRows = Compare(path, all); },
                       [&] { madeText += CompareWithTexts(path, all, Made::kTexts); },
                       [&] { madeText += CompareWithTexts(path, all, Made::kDiffLabels); },
                       [&] { madeText += CompareWithTexts(path, all, Made::kPageRows); },
                   });
        std::printf(
            "%-9s %9lld %8.3f %8.3f %8.3f %7.2f %7.2f %7.2f %7.2f %zu/%zu %8.3f %8.2f %8.2f\n",
            spec.name, static_cast<long long>(QFileInfo(path).size()), took[0].wall, took[1].wall,
            took[3].wall, took[1].wall / took[0].wall, took[3].wall / took[2].wall,
            took[1].cpu / took[0].cpu, took[3].cpu / took[2].cpu, fewRows, allRows, took[4].wall,
            took[5].wall / took[4].wall, took[6].wall / took[4].wall);
        if (madeText == 0 && allRows != 0) return 1;
        if (floorBytes == 0) return 1;
    }
    std::printf(
        "(floor: both files read and scanned once; few: a few values changed; all: every "
        "integer changed; each compared with the save it was made from, both files read, "
        "checked and indexed; texts: all, with every row's path and values made as --diff "
        "prints them; labels: the same with each row's label and named values as --diff "
        "--labels adds them, over texts; page: each row's label, named values and path as the "
        "history page shows them, over texts; the fastest of %d rounds, in wall-clock time and in "
        "CPU time)\n",
        kRuns);
    return 0;
}
