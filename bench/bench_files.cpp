/*
 * Runs the Ruby script that builds the benchmarks' saves, and times work on them. Floor() reads a
 * file through ReadIntoOneBuffer() and scans it; callers time it with BestMs() or Best() and
 * divide their own figures by the result. Nothing is kept between calls. A failed script or file
 * read ends the program, so no figure comes from a partial input.
 */
#include "bench_files.h"

#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>

namespace tessaric::bench {
namespace {

constexpr char kAbsentPattern[] = "@zq#!~";  // six bytes

}  // namespace

// Blocks for at most ten minutes (600000 ms). A Ruby that can't be started also makes
// waitForFinished() return false, so it ends here too. The output loses its surrounding white
// space, the final line break included.
std::string RunRuby(const QStringList& arguments) {
    QProcess ruby;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    ruby.setProcessEnvironment(environment);
    ruby.start("ruby", QStringList{BENCH_DIR "/bench_saves.rb"} + arguments);
    if (!ruby.waitForFinished(600000) || ruby.exitStatus() != QProcess::NormalExit ||
        ruby.exitCode() != 0) {
        std::fprintf(stderr, "ruby %s failed: %s\n", arguments.join(' ').toUtf8().constData(),
                     ruby.readAllStandardError().constData());
        std::exit(1);
    }
    return ruby.readAllStandardOutput().trimmed().toStdString();
}

FileBuffer ReadIntoOneBuffer(const QString& path) {
    std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "rb");
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) std::abort();
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) std::abort();
    // Left uninitialised: zeroing the buffer first would add a pass over memory to the floor's
    // time.
    FileBuffer buffer{
        std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size)),
        static_cast<std::size_t>(size)};
    const std::size_t read = std::fread(buffer.data.get(), 1, buffer.size, file);
    std::fclose(file);
    if (read != buffer.size) std::abort();
    return buffer;
}

std::size_t Floor(const QString& path) {
    const FileBuffer buffer = ReadIntoOneBuffer(path);
    const auto* pattern = reinterpret_cast<const std::uint8_t*>(kAbsentPattern);
#ifdef __GLIBC__
    // The length is given as 6 because the array holds a seventh byte, the terminating zero.
    const bool found = memmem(buffer.data.get(), buffer.size, pattern, 6) != nullptr;
#else
    const std::uint8_t* const begin = buffer.data.get();
    const std::uint8_t* const end = begin + buffer.size;
    const bool found =
        std::search(begin, end, std::boyer_moore_horspool_searcher(pattern, pattern + 6)) != end;
#endif
    // Returning a value that depends on the search keeps the scan from being optimised away. An
    // empty file gives 0 as well.
    return found ? 0 : buffer.size;
}

double BestMs(int runs, const std::function<void()>& measured) {
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        measured();
        best = std::min(best, std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
    }
    return best;
}

namespace {

// CPU time can exceed wall time when several threads work.
Took Measure(const std::function<void()>& measured) {
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    measured();
    const std::clock_t cpuEnd = std::clock();
    return {
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
        1000.0 * static_cast<double>(cpuEnd - cpuStart) / CLOCKS_PER_SEC};
}

}  // namespace

std::vector<Took> Best(int runs, const std::vector<std::function<void()>>& measures) {
    constexpr double kNone = std::numeric_limits<double>::max();
    std::vector<Took> best(measures.size(), Took{kNone, kNone});
    for (int run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < measures.size(); ++i) {
            const Took took = Measure(measures[i]);
            // The two minima may come from different rounds: wall/CPU of 10/30 and then 12/20 give
            // 10/20.
            best[i] = {std::min(best[i].wall, took.wall), std::min(best[i].cpu, took.cpu)};
        }
    }
    return best;
}

}  // namespace tessaric::bench
