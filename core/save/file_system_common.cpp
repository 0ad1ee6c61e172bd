#include <QFile>
#include <cerrno>

#include "save/file_system.h"

// What every system shares: the reasons shown to the user, and the C library's buffer of a new
// file.

namespace tessaric {
namespace {

std::error_code LastLibraryError() { return {errno, std::generic_category()}; }

}  // namespace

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
    file_ = nullptr;
    QIODevice::close();
    return error;
}

}  // namespace tessaric
