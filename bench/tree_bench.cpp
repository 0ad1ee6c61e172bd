// Times the page 存档结构 on the saves load_bench reads (bench_saves.rb): building its model and
// showing the top level, expanding the dump that holds the bulk, and a search for a name that
// occurs once, each shown by a real tree view (offscreen); and the writing of 1,000 scattered
// edits (adds, removes, value changes) into the dense save. Each is a ratio to the floor of one
// read of the file and one scan of it (bench_files.h), measured in the same run.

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
#include "document/structure_edits.h"
#include "save/save_file.h"
#include "window/save_tree_model.h"

namespace tessaric {
namespace {

struct SaveSpec {
    const char* name;
    const char* kind;
    std::size_t bytes;
};
constexpr SaveSpec kSaveSpecs[] = {{"map16m", "map", 16 << 20}, {"values8m", "values", 8 << 20}};
constexpr int kRuns = 10;
// One general's name in bench_saves.rb: a string that occurs once.
const QString kSearched = QStringLiteral("诸葛亮");
// A text with ASCII may be part of what the tree writes of its own (a number, "[3]", "nil"), so
// its search reads every value: one string of the values save, absent from the map save.
const QString kSearchedAscii = QStringLiteral("s200000");

// The rows the search expanded to reach its hits, after painting them.
int ShowSearch(SaveTreeModel& model, QTreeView& view, const QString& text) {
    const QModelIndexList ancestors = model.ShowSearch(text);
    for (const QModelIndex& ancestor : ancestors) view.expand(ancestor);
    view.viewport()->grab();
    return static_cast<int>(ancestors.size());
}

// The fastest of kRuns runs of `measured`, `prepare` run untimed before each, in milliseconds.
double BestMs(const std::function<void()>& prepare, const std::function<void()>& measured) {
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < kRuns; ++run) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        measured();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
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

    std::printf("%-9s %9s %8s %8s %8s %8s %8s %7s %7s %7s %7s %s\n", "save", "bytes", "floor",
                "top", "expand", "search", "ascii", "top", "expand", "search", "ascii", "rows");
    std::printf("%-9s %9s %8s %8s %8s %8s %8s %7s %7s %7s %7s\n", "", "", "ms", "ms", "ms", "ms",
                "search", "/floor", "/floor", "/floor", "/floor");
    QString editsLine;
    for (const SaveSpec& spec : kSaveSpecs) {
        const QString path = folder.filePath(QString(spec.name) + ".sav");
        bench::RunRuby({"build", spec.kind, QString::number(spec.bytes), path});
        SaveDocument document;
        document.path = path;
        FileReadResult read = ReadSaveFile(path);
        if (!read.ok) return 1;
        document.bytes = std::move(read.bytes);
        document.index = IndexMarshalStructure(document.bytes).index;
        if (!document.index) {
            std::fprintf(stderr, "%s: not a well-formed save\n", spec.name);
            return 1;
        }

        SaveTreeModel model(document);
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
        int rows = 0;
        const double search =
            BestMs([&] { model.ShowAll(); }, [&] { rows = ShowSearch(model, view, kSearched); });
        int asciiRows = 0;
        const double asciiSearch = BestMs(
            [&] { model.ShowAll(); }, [&] { asciiRows = ShowSearch(model, view, kSearchedAscii); });
        std::printf("%-9s %9zu %8.3f %8.3f %8.3f %8.3f %8.3f %7.2f %7.2f %7.2f %7.2f %d/%d\n",
                    spec.name, document.bytes.size(), floor, top, expand, search, asciiSearch,
                    top / floor, expand / floor, search / floor, asciiSearch / floor, rows,
                    asciiRows);
        if (floorBytes == 0) return 1;
        if (std::string_view(spec.kind) == "values") {
            const StructureEdits edits = ScatteredEdits(*document.index);
            SaveImage edited;
            std::string refusal;
            const double apply =
                BestMs([&] { edited = document.bytes; },
                       [&] { refusal = ApplyStructureEdits(*document.index, edits, edited); });
            if (!refusal.empty() || !IndexMarshalStructure(edited).check.ok) {
                std::fprintf(stderr, "the edits were not written: %s\n", refusal.c_str());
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
        "(search: \"%s\"; ascii search: \"%s\", which reads every value; rows: the rows "
        "each expanded to reach its hits)\n",
        kSearched.toUtf8().constData(), kSearchedAscii.toUtf8().constData());
    return 0;
}
