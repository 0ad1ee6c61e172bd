#include "save/file_system.h"

#include <QFile>
#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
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
    static const struct {
        std::errc error;
        const char* reason;
    } kReasons[] = {
        {std::errc::no_space_on_device, "磁盘空间不足"},
        {std::errc::permission_denied, "没有权限"},
        {std::errc::operation_not_permitted, "没有权限"},
        {std::errc::read_only_file_system, "文件系统是只读的"},
        {std::errc::no_such_file_or_directory, "文件或文件夹不存在"},
        {std::errc::device_or_resource_busy, "文件正被其他程序使用"},
        {std::errc::text_file_busy, "文件正被其他程序使用"},
        {std::errc::filename_too_long, "路径或文件名过长"},
        {std::errc::io_error, "读写磁盘时出错（I/O 错误）"},
    };
    for (const auto& known : kReasons) {
        if (error == known.error) return QString::fromUtf8(known.reason);
    }
    return QStringLiteral("系统错误：") + QString::fromLocal8Bit(error.message());
}

std::error_code OwnerOf([[maybe_unused]] const QString& path, std::optional<FileOwner>& owner) {
    owner.reset();
#ifndef _WIN32
    struct stat status {};
    if (::stat(NativePath(path).c_str(), &status) != 0) return LastSystemError();
    owner = FileOwner{status.st_uid, status.st_gid};
#endif
    return {};
}

NewFile::~NewFile() {
    if (file_) std::fclose(file_);
#ifndef _WIN32
    if (lock_ >= 0) ::close(lock_);
#endif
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
    // RemoveAbandonedFile may have taken the file between the open and the lock; it is gone
    // then, and the caller tries another name. A system without locks only loses the cleanup.
    struct stat status {};
    if (flock(fd, LOCK_EX) == 0) {
        if (fstat(fd, &status) == 0 && status.st_nlink == 0) {
            ::close(fd);
            return std::make_error_code(std::errc::file_exists);
        }
        // A second descriptor of the file keeps the lock after Close(), until the file has been
        // renamed into place.
        lock_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    }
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

std::error_code NewFile::SetOwner([[maybe_unused]] const FileOwner& owner) {
#ifndef _WIN32
    const int fd = fileno(file_);
    struct stat status {};
    if (fstat(fd, &status) != 0) return LastSystemError();
    if (status.st_uid == owner.user && status.st_gid == owner.group) return {};
    if (fchown(fd, owner.user, owner.group) != 0) return LastSystemError();
#endif
    return {};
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

std::error_code ExchangeFiles([[maybe_unused]] const QString& first,
                              [[maybe_unused]] const QString& second) {
#ifdef RENAME_EXCHANGE
    if (renameat2(AT_FDCWD, NativePath(first).c_str(), AT_FDCWD, NativePath(second).c_str(),
                  RENAME_EXCHANGE) == 0) {
        return {};
    }
    // EINVAL: a file system without the exchange; ENOSYS: a kernel without renameat2
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        return std::make_error_code(std::errc::not_supported);
    }
    return LastSystemError();
#else
    return std::make_error_code(std::errc::not_supported);
#endif
}

std::error_code RemoveAbandonedFile(const QString& path) {
#ifdef _WIN32
    // A file open in any program cannot be removed on Windows: the removal is the test.
    std::error_code inUse;
    std::filesystem::remove(NativePath(path), inUse);
    return {};
#else
    const std::filesystem::path native = NativePath(path);
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {};  // gone already, or not ours to tell
    // The lock is ours only when no writer holds it; the name must still be the file locked.
    struct stat locked {};
    struct stat named {};
    std::error_code error;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &locked) == 0 &&
        ::lstat(native.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
        locked.st_ino == named.st_ino && S_ISREG(named.st_mode)) {
        if (::unlink(native.c_str()) != 0) error = LastSystemError();
    }
    ::close(fd);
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
