#include "save/file_system.h"

#include <QFile>
#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tessaric {
namespace {

std::error_code LastSystemError() { return {errno, std::generic_category()}; }

}  // namespace

std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

QString ReasonFor(std::error_code error) {
    if (error == std::errc::no_space_on_device) return QStringLiteral("磁盘空间不足");
    return QString::fromLocal8Bit(error.message());
}

NewFile::~NewFile() {
    if (file_) std::fclose(file_);
}

std::error_code NewFile::Create(const QString& path) {
#ifdef _WIN32
    const int fd = _wopen(NativePath(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) return LastSystemError();
    file_ = _fdopen(fd, "wb");
    if (!file_) {
        const std::error_code error = LastSystemError();
        _close(fd);
        return error;
    }
#else
    const int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return LastSystemError();
    file_ = fdopen(fd, "wb");
    if (!file_) {
        const std::error_code error = LastSystemError();
        ::close(fd);
        return error;
    }
#endif
    QIODevice::open(QIODevice::WriteOnly);
    return {};
}

qint64 NewFile::writeData(const char* data, qint64 size) {
    const auto length = static_cast<std::size_t>(size);
    if (std::fwrite(data, 1, length, file_) != length) {
        writeError_ = LastSystemError();
        return -1;
    }
    return size;
}

std::error_code NewFile::Flush() {
    return std::fflush(file_) == 0 ? std::error_code() : LastSystemError();
}

std::error_code NewFile::Sync() {
#ifdef _WIN32
    const bool synced = _commit(_fileno(file_)) == 0;
#else
    const bool synced = fsync(fileno(file_)) == 0;
#endif
    return synced ? std::error_code() : LastSystemError();
}

std::error_code NewFile::Close() {
    if (!file_) return {};
    const bool closed = std::fclose(file_) == 0;
    const std::error_code error = closed ? std::error_code() : LastSystemError();
    file_ = nullptr;
    QIODevice::close();
    return error;
}

std::error_code SyncFolder([[maybe_unused]] const QString& folder) {
#ifdef _WIN32
    return {};
#else
    const int fd = ::open(NativePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return LastSystemError();
    std::error_code error = fsync(fd) == 0 ? std::error_code() : LastSystemError();
    if (::close(fd) != 0 && !error) error = LastSystemError();
    return error;
#endif
}

std::optional<OpenFailure> OpenRegularFile(QFile& file, const QString& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(NativePath(path), error);
    if (error) return OpenFailure{.reason = ReasonFor(error)};
    if (!std::filesystem::is_regular_file(status)) return OpenFailure{.notRegularFile = true};
#ifdef _WIN32
    // Windows names no FIFO by a file path; the check above is enough.
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return OpenFailure{.reason = file.errorString()};
    }
#else
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; fstat then refuses it.
    const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return OpenFailure{.reason = ReasonFor(LastSystemError())};
    struct stat opened {};
    if (fstat(fd, &opened) != 0) {
        const OpenFailure failure{.reason = ReasonFor(LastSystemError())};
        ::close(fd);
        return failure;
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        return OpenFailure{.notRegularFile = true};
    }
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFile::AutoCloseHandle)) {
        const OpenFailure failure{.reason = file.errorString()};
        ::close(fd);
        return failure;
    }
#endif
    return std::nullopt;
}

}  // namespace tessaric
