#include "file/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>

// The file calls of POSIX systems (Linux, the BSDs, macOS).

namespace tessaric {
namespace {

std::error_code LastSystemError() { return {errno, std::generic_category()}; }

}  // namespace

std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

QString FromNativePath(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

std::error_code ResolvePath(const QString& path, QString& target) {
    std::error_code error;
    target = FromNativePath(std::filesystem::canonical(NativePath(path), error));
    return error;
}

std::error_code LastWriteTime(const QString& path, std::filesystem::file_time_type& time) {
    std::error_code error;
    time = std::filesystem::last_write_time(NativePath(path), error);
    return error;
}

std::error_code OwnerOf(const QString& path, std::optional<FileOwner>& owner) {
    owner.reset();
    struct stat status {};
    if (::stat(NativePath(path).c_str(), &status) != 0) return LastSystemError();
    owner = FileOwner{status.st_uid, status.st_gid};
    return {};
}

NewFile::~NewFile() {
    if (file_) std::fclose(file_);
    Unlock();
}

void NewFile::Unlock() {
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
}

std::error_code NewFile::Create(const QString& path) {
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
    QIODevice::open(QIODevice::WriteOnly);
    return {};
}

std::error_code NewFile::SetOwner(const FileOwner& owner) {
    const int fd = fileno(file_);
    struct stat status {};
    if (fstat(fd, &status) != 0) return LastSystemError();
    if (status.st_uid == owner.user && status.st_gid == owner.group) return {};
    if (fchown(fd, owner.user, owner.group) != 0) return LastSystemError();
    return {};
}

std::error_code NewFile::Sync() {
    return fsync(fileno(file_)) == 0 ? std::error_code() : LastSystemError();
}

std::error_code RenameOver(const QString& from, const QString& to) {
    return ::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0 ? std::error_code()
                                                                           : LastSystemError();
}

std::error_code SyncFolder(const QString& folder) {
    const int fd = ::open(NativePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return LastSystemError();
    std::error_code error = fsync(fd) == 0 ? std::error_code() : LastSystemError();
    if (::close(fd) != 0 && !error) error = LastSystemError();
    return error;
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
}

std::optional<FileProblem> OpenRegularFile(QFile& file, const QString& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(NativePath(path), error);
    if (error) return FileProblem{.error = error};
    if (!std::filesystem::is_regular_file(status))
        return FileProblem{.fault = FileFault::kNotRegularFile};
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; fstat then refuses it.
    const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FileProblem{.error = LastSystemError()};
    struct stat opened {};
    if (fstat(fd, &opened) != 0) {
        const FileProblem failure{.error = LastSystemError()};
        ::close(fd);
        return failure;
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        return FileProblem{.fault = FileFault::kNotRegularFile};
    }
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFile::AutoCloseHandle)) {
        const FileProblem failure{.fault = FileFault::kNotOpened};
        ::close(fd);
        return failure;
    }
    return std::nullopt;
}

}  // namespace tessaric
