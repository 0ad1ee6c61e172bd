#pragma once
// What the benchmark programs share: the saves bench_saves.rb builds, and the floor every figure
// is a ratio to.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "marshal/save_image.h"

namespace tessaric::bench {

// A save bench_saves.rb builds: its kind ("map" or "values") and about how many bytes.
struct SaveSpec {
    const char* name;
    const char* kind;
    std::size_t bytes;
};
// The saves of the load and diff benchmarks, from a small map to the dense save of values.
inline constexpr SaveSpec kSaveSpecs[] = {
    {"map64k", "map", 64 << 10}, {"map1m", "map", 1 << 20},       {"map4m", "map", 4 << 20},
    {"map16m", "map", 16 << 20}, {"values8m", "values", 8 << 20},
};

// Runs bench_saves.rb with the arguments and returns what it prints; ends the program when Ruby
// fails.
std::string RunRuby(const QStringList& arguments);

// The file read with one fread into a buffer of its size.
struct FileBuffer {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;

    ByteView View() const { return {data.get(), size}; }
};
FileBuffer ReadIntoOneBuffer(const QString& path);

// The floor: one read of the file into a buffer of its size, one scan for a six-byte pattern
// that is not there. Returns the file's size.
std::size_t Floor(const QString& path);

// The fastest of `runs` runs of `measured`, in milliseconds.
double BestMs(int runs, const std::function<void()>& measured);

// Wall-clock and CPU milliseconds (of every thread of the program) of one run.
struct Took {
    double wall;
    double cpu;
};

// The fastest of `runs` rounds of each measure, in wall-clock and in CPU time apart, the rounds
// taking their turns so that the load of other engineers on the machine falls on all alike.
std::vector<Took> Best(int runs, const std::vector<std::function<void()>>& measures);

}  // namespace tessaric::bench
