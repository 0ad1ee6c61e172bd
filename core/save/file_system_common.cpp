/*
 * Turns error codes into the text a user reads and carries a new file's bytes through a C stream.
 * Data written to the device reaches writeData, which fills the stream's buffer; Flush hands that
 * buffer to the system, and Close ends the stream first and the device after it. Flush and Close
 * return their error, while writeData can return only a count and leaves its error in writeError_.
 */
#include <QFile>
#include <cerrno>

#include "save/file_system.h"

// What every system shares: the reasons shown to the user, and the C library's buffer of a new
// file.

namespace tessaric {
namespace {

// Call it directly after the failed call: a later library call may overwrite errno.
std::error_code LastLibraryError() { return {errno, std::generic_category()}; }

}  // namespace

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
#if ENOTSUP != EOPNOTSUPP
        {ENOTSUP, "文件系统不支持这一操作"},
#endif
#if EWOULDBLOCK != EAGAIN
        {EWOULDBLOCK, "资源暂时不可用，请稍后再试"},
#endif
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
    // A code of another category is mapped to its portable condition first; -1 matches no row,
    // since errno values are positive.
    const std::error_condition condition = error.default_error_condition();
    int number = condition.category() == std::generic_category() ? condition.value() : -1;
#ifndef _WIN32
    // the system's own numbers are errno values, those without a portable name too
    if (error.category() == std::system_category()) number = error.value();
#endif
    for (const auto& known : kReasons) {
        if (number == known.number) return QString::fromUtf8(known.reason);
    }
    // Shows the code's own value, not the mapped one, so an unlisted error can still be looked up.
    return QStringLiteral("系统错误（错误号 %1）").arg(error.value());
}

qint64 NewFile::writeData(const char* data, qint64 size) {
    const auto length = static_cast<std::size_t>(size);
    // The bytes may only have reached the buffer, so a full disk can first show in Flush or Close.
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
    // The error is taken before QIODevice::close() runs, which could change errno.
    const std::error_code error = closed ? std::error_code() : LastLibraryError();
    // fclose gives up the stream even when it fails; clearing the pointer keeps the destructor
    // from closing it again.
    file_ = nullptr;
    QIODevice::close();
    return error;
}

}  // namespace tessaric
