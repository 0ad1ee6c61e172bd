#pragma once
// What the benchmark programs share: the saves bench_saves.rb builds, and the floor every figure
// is a ratio to.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>

#include "save/save_image.h"

namespace tessaric::bench {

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

}  // namespace tessaric::bench
