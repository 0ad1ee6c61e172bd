// Times everything a load computes (no widgets) against a floor of one read of the file into a
// buffer and one scan of it for an absent six-byte pattern, on saves built by Ruby
// (bench_saves.rb): four whose bulk is a map table (a user-defined payload) and one of many small
// values. Also times the load's parts, Ruby's own Marshal.load of the same files, and counts the
// heap a load holds at its peak. The last block gives, per save, the full load over the floor.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench_files.h"
#include "document/save_document.h"
#include "fields/markers/record_search.h"
#include "fields/markers/section_anchors.h"
#include "fields/structure/record_locator.h"
#include "file/save_file.h"
#include "marshal/marshal_index.h"
#include "tables/roster.h"
#include "text/text_codec.h"

// Heap accounting: every allocation through operator new, with its size kept in front of it.
namespace {
std::atomic<std::size_t> heapNow{0};
std::atomic<std::size_t> heapPeak{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);
}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = heapNow += size;
    std::size_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void operator delete(void* pointer) noexcept {
    if (pointer == nullptr) return;
    void* block = static_cast<char*>(pointer) - kHeader;
    heapNow -= *static_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }

namespace tessaric {
namespace {

using bench::Floor;
using bench::RunRuby;

using bench::kSaveSpecs;
using bench::SaveSpec;

struct SaveFile {
    std::string name;
    QString path;
    std::size_t bytes = 0;
    double rubyMs = 0;
};

std::vector<SaveFile>& Saves() {
    static std::vector<SaveFile> saves;
    return saves;
}

std::vector<ByteView> RosterNames() {
    std::vector<ByteView> names;
    for (const std::string_view name : AttributeRoster()) names.push_back(AsBytes(name));
    return names;
}

// The full load, widgets aside: the file through ReadSaveFile, then the document the window
// shows (the walk and its index, the section markers, the counters, the party and office
// members, every roster general's records and values, the weapon rows). Returns a figure that
// depends on all of it.
std::size_t FullLoad(const QString& path) {
    static const TextCodec codec;
    FileReadResult read = ReadSaveFile(path);
    if (!read.ok) std::abort();
    const SaveDocument document = BuildDocument(path, std::move(read.bytes), codec);
    return document.bytes.size() + document.generals.size() + document.party.members.size() +
           document.office.members.size() + document.weapons.size() + (document.index ? 1 : 0);
}

// The parts of a load on bytes already read.
struct Part {
    const char* name;
    std::function<std::size_t(const Bytes& image, const MarshalIndex& index)> run;
};

const std::vector<Part>& Parts() {
    static const std::vector<Part> parts = {
        {"index", [](const Bytes& image,
                     const MarshalIndex&) { return IndexMarshalStructure(image).check.offset; }},
        {"anchors", [](const Bytes& image,
                       const MarshalIndex&) { return std::size_t(FindAnchors(image).money); }},
        {"records_by_structure",
         [](const Bytes&, const MarshalIndex& index) {
             return LocateRecordsByStructure(index, RosterNames()).size();
         }},
        {"records_by_bytes",
         [](const Bytes& image, const MarshalIndex&) {
             return LocateRecordsByBytes(image, RosterNames()).size();
         }},
    };
    return parts;
}

// Other engineers share the machine: each figure is the median of five runs.
void Configure(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly();
}

void Register() {
    for (const SaveFile& save : Saves()) {
        Configure(benchmark::RegisterBenchmark(("floor/" + save.name).c_str(),
                                               [&save](benchmark::State& s) {
                                                   for (auto _ : s)
                                                       benchmark::DoNotOptimize(Floor(save.path));
                                               }));
        Configure(benchmark::RegisterBenchmark(
            ("full/" + save.name).c_str(), [&save](benchmark::State& s) {
                for (auto _ : s) benchmark::DoNotOptimize(FullLoad(save.path));
            }));
        Configure(benchmark::RegisterBenchmark(
            ("read/" + save.name).c_str(), [&save](benchmark::State& s) {
                for (auto _ : s) benchmark::DoNotOptimize(ReadSaveFile(save.path).bytes.size());
            }));
        for (const Part& part : Parts()) {
            Configure(benchmark::RegisterBenchmark(
                (std::string(part.name) + "/" + save.name).c_str(),
                [&save, &part](benchmark::State& s) {
                    const FileReadResult read = ReadSaveFile(save.path);
                    const IndexedStructure indexed = IndexMarshalStructure(read.bytes);
                    if (!indexed.index) {
                        s.SkipWithError("the save fails the structure check");
                        return;
                    }
                    for (auto _ : s) benchmark::DoNotOptimize(part.run(read.bytes, *indexed.index));
                }));
        }
    }
}

// The console report, then per save: the parts, Ruby's time, the heap, and the ratio, from the
// medians in wall-clock time (CPU time where said).
class LoadReporter : public benchmark::ConsoleReporter {
  public:
    LoadReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name != "median" || run.error_occurred) continue;
            const std::string& name = run.run_name.function_name;
            const std::size_t slash = name.find('/');
            ms_[name.substr(slash + 1)][name.substr(0, slash)] = run.GetAdjustedRealTime();
            cpuMs_[name.substr(slash + 1)][name.substr(0, slash)] = run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-9s %9s %8s %8s %8s %7s %7s %7s %8s %8s %9s %7s %7s\n", "save", "bytes",
                    "floor", "full", "read", "index", "anchors", "by idx", "by bytes", "ms/MiB",
                    "ruby", "index", "peak");
        std::printf("%-9s %9s %8s %8s %8s %7s %7s %7s %8s %8s %9s %7s %7s\n", "", "", "ms", "ms",
                    "ms", "ms", "ms", "ms", "ms", "full", "load ms", "/file", "/file");
        for (const SaveFile& save : Saves()) {
            std::map<std::string, double>& t = ms_[save.name];
            const double mib = static_cast<double>(save.bytes) / (1 << 20);
            std::printf(
                "%-9s %9zu %8.3f %8.3f %8.3f %7.3f %7.3f %7.3f %8.3f %8.3f %9.2f %7.3f %7.3f\n",
                save.name.c_str(), save.bytes, t["floor"], t["full"], t["read"], t["index"],
                t["anchors"], t["records_by_structure"], t["records_by_bytes"], t["full"] / mib,
                save.rubyMs, static_cast<double>(indexBytes_[save.name]) / save.bytes,
                static_cast<double>(peakBytes_[save.name]) / save.bytes);
        }
        std::printf(
            "\n(peak: heap counted through operator new during one full load, the file's bytes "
            "included)\n\n");
        std::printf("The full load over the floor in CPU time:\n");
        for (const SaveFile& save : Saves()) {
            std::printf("  %s %.2f\n", save.name.c_str(),
                        cpuMs_[save.name]["full"] / cpuMs_[save.name]["floor"]);
        }
        std::printf("\n");
        for (const SaveFile& save : Saves()) {
            std::printf("%s %zu ratio %.2f\n", save.name.c_str(), save.bytes,
                        ms_[save.name]["full"] / ms_[save.name]["floor"]);
        }
    }

    std::map<std::string, std::size_t> indexBytes_;
    std::map<std::string, std::size_t> peakBytes_;

  private:
    // Median milliseconds by save and by benchmark, in wall-clock and in CPU time.
    std::map<std::string, std::map<std::string, double>> ms_;
    std::map<std::string, std::map<std::string, double>> cpuMs_;
};

}  // namespace
}  // namespace tessaric

int main(int argc, char** argv) {
    using namespace tessaric;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    LoadReporter reporter;
    for (const SaveSpec& spec : kSaveSpecs) {
        SaveFile& save = Saves().emplace_back();
        save.name = spec.name;
        save.path = folder.filePath(QString(spec.name) + ".sav");
        RunRuby({"build", spec.kind, QString::number(spec.bytes), save.path});
        const FileReadResult read = ReadSaveFile(save.path);
        const IndexedStructure indexed = IndexMarshalStructure(read.bytes);
        if (!read.ok || !indexed.index) {
            std::fprintf(stderr, "%s: not a well-formed save\n", save.name.c_str());
            return 1;
        }
        save.bytes = read.bytes.size();
        reporter.indexBytes_[save.name] = indexed.index->MemoryBytes();
        save.rubyMs = std::stod(RunRuby({"load-time", save.path}));
    }
    for (const SaveFile& save : Saves()) {
        const std::size_t before = heapNow;
        heapPeak = before;
        benchmark::DoNotOptimize(FullLoad(save.path));
        reporter.peakBytes_[save.name] = heapPeak - before;
    }
    Register();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
