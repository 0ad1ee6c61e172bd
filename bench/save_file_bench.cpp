// Times ReadSaveFile on saves of 1 MiB and 16 MiB against one fread of the same file into a
// buffer allocated beforehand (the floor), and prints the median of each and their ratio.

#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "file/save_file.h"

namespace tessaric {
namespace {

// Odd, so the median is a single sample: of 25 sorted times, index 25 / 2 = 12 has twelve on
// either side.
constexpr int kRuns = 25;

template <typename Read>
double MedianMilliseconds(Read read) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        read();
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    // Puts only the element at index 12 where a full sort would; the others stay unordered, which
    // is enough for the median.
    std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
    return times[kRuns / 2];
}

bool WriteFile(const QString& path, std::size_t size) {
    std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!file) return false;
    std::vector<char> bytes(size);
    // The shift adds one every 512 bytes, so neighbouring blocks differ: byte 0 is 0, byte 512 is
    // 1.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 9));
    const bool written = std::fwrite(bytes.data(), 1, size, file) == size;
    // fclose stands first so that the file is closed even after a short write; it also reports
    // errors in flushing buffered bytes.
    return std::fclose(file) == 0 && written;
}

// One fread of the whole file into a buffer the caller holds.
bool ReadOnce(const QString& path, std::vector<char>& buffer) {
    std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "rb");
    if (!file) return false;
    // The buffer's size sets how much is read: a shorter file fails, a longer one goes unnoticed.
    const bool read = std::fread(buffer.data(), 1, buffer.size(), file) == buffer.size();
    return std::fclose(file) == 0 && read;
}

}  // namespace
}  // namespace tessaric

int main() {
    using namespace tessaric;
    QTemporaryDir dir;
    std::printf("%-10s %16s %12s %8s\n", "bytes", "ReadSaveFile ms", "fread ms", "ratio");
    for (const std::size_t size : {std::size_t{1} << 20, std::size_t{16} << 20}) {
        const QString path = dir.filePath("bench.sav");
        if (!WriteFile(path, size)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        bool ok = true;
        std::vector<char> buffer(size);
        // The read stands left of && so that it still runs, and is timed, after an earlier
        // failure; one failure keeps ok false.
        const double floor = MedianMilliseconds([&] { ok = ReadOnce(path, buffer) && ok; });
        const double read = MedianMilliseconds([&] {
            // The result is destroyed inside the lambda, so its cleanup counts in the time.
            const FileReadResult result = ReadSaveFile(path);
            ok = result.ok && result.bytes.size() == size && ok;
        });
        if (!ok) {
            std::fprintf(stderr, "a read of %s failed\n", qPrintable(path));
            return 1;
        }
        std::printf("%-10zu %16.2f %12.2f %8.1f\n", size, read, floor, read / floor);
    }
    return 0;
}
