/*
 * Passes a new file's bytes through a C stream; since a write may only reach the stream's buffer,
 * a disk error can surface as late as Flush() or Close().
 */
#include <QFile>
#include <cerrno>

#include "file/file_system.h"

// What every system shares: the C library's buffer of a new file.

namespace tessaric {
namespace {

std::error_code LastLibraryError() { return {errno, std::generic_category()}; }

}  // namespace

qint64 NewFile::writeData(const char* data, qint64 size) {
    const auto length = static_cast<std::size_t>(size);
    if (std::fwrite(data, 1, length, file_) != length) {
        writeError_ = LastLibraryError();
        return -1;
    }
    return size;
}

std::error_code NewFile::Flush() {
    return std::fflush(file_) == 0 ? std::error_code() : LastLibraryError();
}

std::error_code NewFile::Close() {
    if (!file_) return {};
    const bool closed = std::fclose(file_) == 0;
    const std::error_code error = closed ? std::error_code() : LastLibraryError();
    // fclose gives up the stream even when it fails, so neither a second Close() nor the
    // destructor may touch it.
    file_ = nullptr;
    QIODevice::close();
    return error;
}

}  // namespace tessaric
