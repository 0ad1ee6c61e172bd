// Times the record locator for all 58 names of the attributes roster against one scan of the
// same bytes for one absent six-byte pattern, on synthetic saves of 64 KiB, 1 MiB and 16 MiB,
// and prints the ratio of the two per size after the runs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "generals/record_locator.h"
#include "load/roster.h"
#include "save/save_image.h"

namespace tessaric {
namespace {

constexpr std::array<std::uint8_t, 6> kAbsentPattern = {0x40, 0x7A, 0x71, 0x23, 0x21, 0x7E};
constexpr std::size_t kSlot = 256;  // records are placed at the start of random slots

// A general's record as a dump writes it once the symbols are known: the class link, the
// attribute array, @states, @id, the name, the remaining fields and the level.
Bytes SyntheticRecord(std::string_view name, std::mt19937& random) {
    Bytes record = {0x6F, 0x3B, 0x07, 0x13, 0x3B, 0x08, 0x5B, 0x0D};
    for (int k = 0; k < 8; ++k) {
        record.insert(record.end(), {0x69, static_cast<std::uint8_t>(6 + random() % 100)});
    }
    record.insert(record.end(), {0x3B, 0x09, 0x5B, 0x00, 0x3B, 0x0A, 0x69, 0x06, 0x3B, 0x0B, 0x49,
                                 0x22, static_cast<std::uint8_t>(name.size() + 5)});
    record.insert(record.end(), name.begin(), name.end());
    record.insert(record.end(), {0x06, 0x3B, 0x0C, 0x54, 0x3B, 0x0D, 0x69, 0x00, 0x3B, 0x0E, 0x69,
                                 0x69, 0x3B, 0x0F, 0x69, 0x37});
    for (std::uint8_t link = 0x10; link <= 0x14; ++link) {
        record.insert(record.end(), {0x3B, link, 0x69, 0x00});
    }
    record.insert(record.end(), {0x3B, 0x15, 0x69, 0x06, 0x3B, 0x16, 0x69,
                                 static_cast<std::uint8_t>(6 + random() % 50)});
    return record;
}

// Random bytes with 0 to 4 records of each roster name (the name's index modulo 5) at random
// slots; every fifth name is absent.
Bytes SyntheticSave(std::size_t size) {
    std::mt19937 random(20240601);
    Bytes image(size);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::uint8_t& b : image) b = static_cast<std::uint8_t>(byte(random));

    std::vector<std::size_t> slots(size / kSlot);
    std::iota(slots.begin(), slots.end(), 0);
    std::shuffle(slots.begin(), slots.end(), random);
    std::size_t next = 0;
    const auto& roster = AttributeRoster();
    for (std::size_t i = 0; i < roster.size(); ++i) {
        for (std::size_t copy = 0; copy < i % 5 && next < slots.size(); ++copy) {
            const Bytes record = SyntheticRecord(roster[i], random);
            std::copy(record.begin(), record.end(), image.begin() + slots[next++] * kSlot + 100);
        }
    }
    return image;
}

const Bytes& SaveOfSize(std::size_t size) {
    static std::map<std::size_t, Bytes> saves;
    auto found = saves.find(size);
    if (found == saves.end()) found = saves.emplace(size, SyntheticSave(size)).first;
    return found->second;
}

void LocateAllRosterNames(benchmark::State& state) {
    const Bytes& image = SaveOfSize(static_cast<std::size_t>(state.range(0)));
    std::size_t entries = 0;
    for (auto _ : state) {
        entries = 0;
        for (const std::string_view name : AttributeRoster()) {
            const std::vector<RecordEntry> found = LocateRecords(image, AsBytes(name));
            entries += found.size();
            benchmark::DoNotOptimize(found.data());
        }
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void ScanForAbsentPattern(benchmark::State& state) {
    const Bytes& image = SaveOfSize(static_cast<std::size_t>(state.range(0)));
    if (FindBytes(image, kAbsentPattern) != -1) {
        state.SkipWithError("the pattern occurs in the synthetic save");
        return;
    }
    for (auto _ : state) {
        int position = FindBytes(image, kAbsentPattern);
        benchmark::DoNotOptimize(position);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(LocateAllRosterNames)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ScanForAbsentPattern)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMicrosecond);

// The console report, followed by the locator's time over the scan's time for each size, in
// wall-clock time and in CPU time (the two differ when other work shares the machine).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            Times& times = times_[std::stoll(run.run_name.args)][run.run_name.function_name];
            times.real += run.GetAdjustedRealTime();
            times.cpu += run.GetAdjustedCPUTime();
            ++times.runs;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-10s %14s %12s %8s %14s %12s %8s\n", "bytes", "locator (us)", "scan (us)",
                    "ratio", "locator cpu", "scan cpu", "ratio");
        for (const auto& [size, families] : times_) {
            const auto locator = families.find("LocateAllRosterNames");
            const auto scan = families.find("ScanForAbsentPattern");
            if (locator == families.end() || scan == families.end()) continue;
            const Times l = locator->second.Mean();
            const Times s = scan->second.Mean();
            std::printf("%-10lld %14.1f %12.1f %8.1f %14.1f %12.1f %8.1f\n", size, l.real, s.real,
                        l.real / s.real, l.cpu, s.cpu, l.cpu / s.cpu);
        }
    }

  private:
    struct Times {
        double real = 0;
        double cpu = 0;
        int runs = 0;
        Times Mean() const { return {real / runs, cpu / runs, 1}; }
    };
    std::map<long long, std::map<std::string, Times>> times_;
};

}  // namespace
}  // namespace tessaric

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    tessaric::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
