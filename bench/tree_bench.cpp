// Times the page 存档结构 on the saves load_bench reads (bench_saves.rb): building its model and
// showing the top level, expanding the dump that holds the bulk, searches (a name that occurs
// once, an ASCII text, a number) each shown by a real tree view (offscreen), and the JSON export
// of the whole save written to a file; and the writing of 1,000 scattered edits (adds, removes,
// value changes) into the dense save. Each is a ratio to the floor of one read of the file and
// one scan of it (bench_files.h), measured in the same run. Then a save holding one 100 MB
// string: its load, the page on it, and the memory the process took.

#ifdef __linux__
#include <unistd.h>
#endif

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>

#include "bench_files.h"
#include "document/save_document.h"
#include "document_holder.h"
#include "file/save_file.h"
#include "outcome_texts.h"
#include "save_tree_model.h"
#include "text/text_codec.h"
#include "tree/json_export.h"
#include "tree/tree_search.h"
#include "tree/value_parsing.h"

namespace tessaric {
namespace {

using bench::SaveSpec;
constexpr SaveSpec kSaveSpecs[] = {{"map16m", "map", 16 << 20}, {"values8m", "values", 8 << 20}};
constexpr int kRuns = 10;
// One general's name in bench_saves.rb: a string that occurs once.
const QString kSearched = QStringLiteral("诸葛亮");
// An ASCII text: one string of the values save, absent from the map save.
const QString kSearchedAscii = QStringLiteral("s200000");
// A number: one integer of the values save, and the party's money in both.
const QString kSearchedNumber = QStringLiteral("=123456");
constexpr std::size_t kMaxHits = 2000;

// The search run to its end, its hits shown and the rows that lead to them expanded and
// painted. Returns how many rows were expanded.
int ShowSearch(SaveTreeModel& model, QTreeView& view, const MarshalIndex& index,
               const QString& text) {
    TreeSearch search(index, text.toStdString(), kMaxHits);
    while (!search.Advance(std::numeric_limits<std::size_t>::max())) {
    }
    const QModelIndexList ancestors = model.ShowHits(search.Hits());
    for (const QModelIndex& ancestor : ancestors) view.expand(ancestor);
    view.viewport()->grab();
    return static_cast<int>(ancestors.size());
}

// The whole save as JSON, written to a file as --export-json writes it to its output.
bool ExportTo(const MarshalIndex& index, const QString& path) {
    std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (file == nullptr) return false;
    const bool written = WriteSaveJson(index, [file](std::string_view text) {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
    });
    return std::fclose(file) == 0 && written;
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The fastest of kRuns runs of `measured`, `prepare` run untimed before each, in milliseconds.
double BestMs(const std::function<void()>& prepare, const std::function<void()>& measured) {
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < kRuns; ++run) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        measured();
        best = std::min(best, MsSince(start));
    }
    return best;
}

// The memory the process holds now (its resident set), from Linux's /proc; 0 elsewhere.
double ResidentMiB() {
#ifndef __linux__
    return 0;
#else
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    unsigned long pages = 0;
    unsigned long resident = 0;
    const bool read = std::fscanf(statm, "%lu %lu", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
                      (1 << 20)
                : 0;
#endif
}

// 1,000 edits scattered over the bulk array of the values save: a third of its integers and
// strings changed, a third of new integers and strings put in front of elements, a third of
// elements removed; none twice.
StructureEdits ScatteredEdits(const MarshalIndex& index) {
    const MarshalNode bulk = index.Dumps()[1].Root();
    std::vector<MarshalNode> elements;
    MarshalIndex::ChildReader reader = index.Children(bulk);
    while (const std::optional<MarshalChild> child = reader.Next())
        elements.push_back(child->value);
    std::mt19937 random(1000);
    std::vector<std::size_t> picked;
    while (picked.size() < 1000) {
        const std::size_t at =
            std::uniform_int_distribution<std::size_t>(1, elements.size() - 1)(random);
        if (std::find(picked.begin(), picked.end(), at) == picked.end()) picked.push_back(at);
    }
    StructureEdits edits;
    for (std::size_t i = 0; i < picked.size(); ++i) {
        const MarshalNode element = elements[picked[i]];
        const bool string = index.Type(element) == '"';
        switch (i % 3) {
            case 0:
                edits.values.push_back(
                    {element, string ? StructureValue(std::string("新的文字"))
                                     : StructureValue(static_cast<std::int32_t>(i * 1000))});
                break;
            case 1:
                edits.adds.push_back({static_cast<std::uint32_t>(i), bulk, element, std::nullopt,
                                      string ? StructureValue(std::string("加"))
                                             : StructureValue(static_cast<std::int32_t>(i))});
                break;
            default:
                edits.removes.push_back({bulk, element});
        }
    }
    return edits;
}

}  // namespace
}  // namespace tessaric

int main(int argc, char** argv) {
    using namespace tessaric;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;

    std::printf("%-9s %9s %7s | %7s %7s %7s %7s %7s %7s | %s\n", "save", "bytes", "floor", "top",
                "expand", "search", "ascii", "number", "export", "rows");
    std::printf("%-9s %9s %7s | %7s %7s %7s %7s %7s %7s |\n", "", "", "ms", "/floor", "/floor",
                "/floor", "/floor", "/floor", "/floor");
    QString editsLine;
    const TextCodec codec;
    for (const SaveSpec& spec : kSaveSpecs) {
        const QString path = folder.filePath(QString(spec.name) + ".sav");
        bench::RunRuby({"build", spec.kind, QString::number(spec.bytes), path});
        SaveDocument document;
        document.path = path;
        FileReadResult read = ReadSaveFile(path);
        if (!read.ok) return 1;
        document.bytes = SharedBytes(std::move(read.bytes));
        document.index = IndexMarshalStructure(document.bytes).index;
        if (!document.index) {
            std::fprintf(stderr, "%s: not a well-formed save\n", spec.name);
            return 1;
        }
        DocumentHolder holder(codec);
        holder.Load(std::move(document));
        const MarshalIndex& index = *holder.document().index;
        SaveTreeModel model(holder);
        QTreeView view;
        view.resize(432, 256);
        view.setUniformRowHeights(true);
        view.setModel(&model);
        view.show();

        std::size_t floorBytes = 0;
        const double floor = BestMs([] {}, [&] { floorBytes += bench::Floor(path); });
        const double top =
            BestMs([] {},
                   [&] {
                       model.ShowAll();
                       view.viewport()->grab();  // painted: every visible row's data is read
                   });
        // the bulk stands in the second dump
        const double expand =
            BestMs([&] { model.ShowAll(); },
                   [&] {
                       view.expand(model.index(1, 0));
                       view.viewport()->grab();  // painted: every visible row's data is read
                   });
        int rows[3] = {};
        const QString searched[3] = {kSearched, kSearchedAscii, kSearchedNumber};
        double searches[3] = {};
        for (int i = 0; i < 3; ++i) {
            searches[i] = BestMs([&] { model.ShowAll(); },
                                 [&] { rows[i] = ShowSearch(model, view, index, searched[i]); });
        }
        bool exported = true;
        const QString json = folder.filePath(QString(spec.name) + ".json");
        const double exportMs =
            BestMs([] {}, [&] { exported = exported && ExportTo(index, json); });
        if (floorBytes == 0 || !exported) return 1;
        std::printf("%-9s %9zu %7.3f | %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f | %d/%d/%d\n", spec.name,
                    holder.document().bytes.size(), floor, top / floor, expand / floor,
                    searches[0] / floor, searches[1] / floor, searches[2] / floor, exportMs / floor,
                    rows[0], rows[1], rows[2]);
        if (std::string_view(spec.kind) == "values") {
            const StructureEdits edits = ScatteredEdits(index);
            SaveImage edited;
            StructureRefusal refusal;
            const double apply = BestMs([&] { edited = holder.document().bytes; },
                                        [&] {
                                            std::vector<Splice> splices;
                                            refusal = StructureEditSplices(index, edits, splices);
                                            ApplySplices(edited, std::move(splices));
                                        });
            if (refusal.Refused() || !IndexMarshalStructure(edited).check.ok) {
                std::fprintf(stderr, "the edits were not written: %s\n",
                             qUtf8Printable(StructureRefusalText(refusal)));
                return 1;
            }
            editsLine = QString::asprintf(
                "1,000 scattered edits written into %s: %.3f ms, %.2f "
                "x floor (%zu bytes after)",
                spec.name, apply, apply / floor, edited.size());
        }
    }
    std::printf("%s\n", editsLine.toUtf8().constData());
    std::printf(
        "(search: \"%s\"; ascii: \"%s\"; number: \"%s\"; rows: the rows each expanded to reach its "
        "hits; export: the whole save as JSON into a file)\n\n",
        kSearched.toUtf8().constData(), kSearchedAscii.toUtf8().constData(),
        kSearchedNumber.toUtf8().constData());

    // One run each: the first load of a 100 MB string is what a user waits for.
    const QString hugePath = folder.filePath("string100m.sav");
    bench::RunRuby({"build", "string", QString::number(100'000'000), hugePath});
    const double floor = BestMs([] {}, [&] { bench::Floor(hugePath); });
    const double residentBefore = ResidentMiB();
    auto start = std::chrono::steady_clock::now();
    FileReadResult read = ReadSaveFile(hugePath);
    if (!read.ok) return 1;
    const std::size_t fileBytes = read.bytes.size();
    SaveDocument document = BuildDocument(hugePath, std::move(read.bytes), codec);
    const double loadMs = MsSince(start);
    if (!document.index) return 1;
    DocumentHolder holder(codec);
    holder.Load(std::move(document));
    SaveTreeModel model(holder);
    QTreeView view;
    view.resize(432, 256);
    view.setUniformRowHeights(true);
    view.setModel(&model);
    view.show();
    start = std::chrono::steady_clock::now();
    model.ShowAll();
    view.expand(model.index(1, 0));  // the Game_System holding the string
    view.viewport()->grab();
    const double pageMs = MsSince(start);
    std::printf(
        "100 MB string: floor %.1f ms, load %.1f ms (%.2f× floor), page %.1f ms above the "
        "load (%.3f× floor); memory held %.0f MiB more than before the load, for a file of "
        "%.0f MiB\n",
        floor, loadMs, loadMs / floor, pageMs, pageMs / floor, ResidentMiB() - residentBefore,
        static_cast<double>(fileBytes) / (1 << 20));
    return 0;
}
