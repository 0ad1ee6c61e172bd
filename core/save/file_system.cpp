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
    // Every error the system gives on open, read, write, sync, rename, link and the steps
    // beside them, where the system has it.
    static const struct {
        int number;
        const char* reason;
    } kReasons[] = {
        {ENOSPC, "磁盘空间不足"},
        {EACCES, "没有权限"},
        {EPERM, "没有权限"},
        {EROFS, "文件系统是只读的"},
        {ENOENT, "文件或文件夹不存在"},
        {EBUSY, "文件正被其他程序使用"},
        {ETXTBSY, "文件正被其他程序使用"},
        {ENAMETOOLONG, "路径或文件名过长"},
        {EIO, "读写磁盘时出错（I/O 错误）"},
        {EEXIST, "同名的文件已经存在"},
        {ENOTDIR, "路径中的某一部分不是文件夹"},
        {EISDIR, "这是一个文件夹，不是文件"},
        {ELOOP, "路径中的符号链接过多或形成了循环"},
        {EMFILE, "本程序打开的文件过多"},
        {ENFILE, "系统打开的文件过多"},
        {EFBIG, "文件超出了文件系统允许的大小"},
        {EXDEV, "不能在不同的磁盘或分区之间移动文件"},
        {EINVAL, "参数无效（文件系统可能不支持这一操作）"},
        {EINTR, "操作被中断"},
        {EAGAIN, "资源暂时不可用，请稍后再试"},
        {ENOMEM, "内存不足"},
        {EBADF, "文件已关闭或无法使用"},
        {EFAULT, "内存地址无效"},
        {ENXIO, "设备不存在或未就绪"},
        {ENODEV, "设备不支持这一操作"},
        {EMLINK, "文件的链接过多"},
        {ENOTEMPTY, "文件夹不是空的"},
        {ESPIPE, "文件不能定位读写"},
        {EDEADLK, "文件被锁定，等待会造成死锁"},
        {ENOLCK, "没有可用的文件锁"},
        {ENOSYS, "系统不支持这一操作"},
        {EOVERFLOW, "文件过大，无法处理"},
        {EOPNOTSUPP, "文件系统不支持这一操作"},
#ifdef EDQUOT
        {EDQUOT, "超出了磁盘配额"},
#endif
#ifdef ESTALE
        {ESTALE, "网络文件已失效，请重新打开"},
#endif
#ifdef ETIMEDOUT
        {ETIMEDOUT, "操作超时（网络磁盘没有响应）"},
#endif
#ifdef ENOTCONN
        {ENOTCONN, "网络磁盘未连接"},
#endif
#ifdef EREMOTEIO
        {EREMOTEIO, "远程磁盘读写出错"},
#endif
#ifdef ENOLINK
        {ENOLINK, "与网络磁盘的连接已断开"},
#endif
#ifdef ECONNABORTED
        {ECONNABORTED, "与网络磁盘的连接已断开"},
#endif
    };
    const std::error_condition condition = error.default_error_condition();
    int number = condition.category() == std::generic_category() ? condition.value() : -1;
#ifndef _WIN32
    // the system's own numbers are errno values, those without a portable name too
    if (error.category() == std::system_category()) number = error.value();
#endif
    for (const auto& known : kReasons) {
        if (number == known.number) return QString::fromUtf8(known.reason);
    }
    return QStringLiteral("系统错误（错误号 %1）").arg(error.value());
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
        const OpenFailure failure{.reason = QStringLiteral("无法打开文件")};
        ::close(fd);
        return failure;
    }
#endif
    return std::nullopt;
}

}  // namespace tessaric
