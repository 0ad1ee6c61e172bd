// Every problem of reading or writing a file reads in Chinese, as the player has always been told.

#include "file_texts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cerrno>

#include "file/save_file.h"
#ifdef _WIN32
#include <windows.h>
#endif

namespace tessaric {
namespace {

// Every error a file step can give reads in Chinese; any other names its number.
TEST(FileTexts, SystemReasonsInChinese) {
    // Different numbers may share one text, and some names share one number: on Linux EAGAIN
    // equals EWOULDBLOCK and ENOTSUP equals EOPNOTSUPP. Such a pair has to keep the same text in
    // both rows, since one number cannot meet two expectations. The 9999 row stands for a number
    // without a text of its own.
    const struct {
        int error;
        QString reason;
    } cases[] = {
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
        {EWOULDBLOCK, "资源暂时不可用，请稍后再试"},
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
        {ENOTSUP, "文件系统不支持这一操作"},
#ifdef __linux__
        {EDQUOT, "超出了磁盘配额"},
        {ESTALE, "网络文件已失效，请重新打开"},
        {ETIMEDOUT, "操作超时（网络磁盘没有响应）"},
        {ENOTCONN, "网络磁盘未连接"},
        {EREMOTEIO, "远程磁盘读写出错"},
        {ENOLINK, "与网络磁盘的连接已断开"},
        {ECONNABORTED, "与网络磁盘的连接已断开"},
#endif
        {9999, "系统错误（错误号 9999）"},
    };
    for (const auto& c : cases) {
        // Several rows expect the same text, so a failure names the number to tell them apart.
        SCOPED_TRACE(c.error);
        // The generic category numbers errors as errno does on each platform, so this check runs
        // on Windows too.
        EXPECT_EQ(SystemReasonText({c.error, std::generic_category()}), c.reason);
#ifndef _WIN32
        // std::filesystem reports the same numbers in the system's category
        EXPECT_EQ(SystemReasonText({c.error, std::system_category()}), c.reason);
#endif
    }
#ifdef _WIN32
    // Windows' own calls, and std::filesystem there, report Windows' codes
    const struct {
        // Windows' codes are unsigned, while std::error_code holds an int; hence the cast where
        // the code is built.
        DWORD error;
        QString reason;
    } windowsCases[] = {
        {ERROR_DISK_FULL, "磁盘空间不足"},
        {ERROR_HANDLE_DISK_FULL, "磁盘空间不足"},
        {ERROR_ACCESS_DENIED, "没有权限"},
        {ERROR_SHARING_VIOLATION, "文件正被其他程序使用"},
        {ERROR_LOCK_VIOLATION, "文件正被其他程序使用"},
        {ERROR_FILE_NOT_FOUND, "文件或文件夹不存在"},
        {ERROR_PATH_NOT_FOUND, "文件或文件夹不存在"},
        {ERROR_FILENAME_EXCED_RANGE, "路径或文件名过长"},
        {ERROR_WRITE_PROTECT, "文件系统是只读的"},
        {ERROR_FILE_EXISTS, "同名的文件已经存在"},
        {ERROR_NOT_SAME_DEVICE, "不能在不同的磁盘或分区之间移动文件"},
        {9999, "系统错误（错误号 9999）"},
    };
    // The category decides what a number means: 5 is ERROR_ACCESS_DENIED here and must read 没有权限,
    // while 5 as EIO in the generic category above reads as a disk error. A lookup by number alone
    // would fail one of the two tables.
    for (const auto& c : windowsCases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(SystemReasonText({static_cast<int>(c.error), std::system_category()}), c.reason);
    }
#endif
#ifndef _WIN32  // Windows calls a name too long an invalid name
    // as a real failure gives it: a name longer than the system takes
    const QString tooLong = QDir::tempPath() + "/" + QString(300, 'a') + ".sav";
    // The name is 300 letters and ".sav", 304 bytes, more than the 255 that common file systems
    // take. The system refuses it before looking for a file, so nothing has to be created or
    // removed.
    EXPECT_EQ(FileProblemText(ReadSaveFile(tooLong).problem), "路径或文件名过长");
#endif
}

// Goes from the inside out: the bare reason of a problem, then that reason in a sentence with the
// file's path, then a list of side steps joined into one line.
TEST(FileTexts, EveryFaultAndSideStepReadsAsItAlwaysHas) {
    // make_error_code gives the generic category, so the expected text is the same on Windows.
    const std::error_code noRoom = std::make_error_code(std::errc::no_space_on_device);
    const struct {
        // A row sets either a system error or a fault, and the members it leaves out keep their
        // defaults. The lengths are set where the text quotes them: expected 4 and actual 1 become
        // 应为 4 字节，实为 1 字节.
        FileProblem problem;
        const char* text;
    } faults[] = {
        {{.error = noRoom}, "磁盘空间不足"},
        {{.fault = FileFault::kNotRegularFile}, "不是普通文件"},
        {{.fault = FileFault::kTooLarge}, "文件过大，不是游戏存档"},
        {{.fault = FileFault::kNotOpened}, "无法打开文件"},
        {{.fault = FileFault::kReadFailed}, "读取文件时出错"},
        {{.fault = FileFault::kSizeChanged}, "读取时文件大小发生了变化"},
        {{.fault = FileFault::kWriteIncomplete}, "写入未完成"},
        {{.fault = FileFault::kWrittenLengthDiffers, .expected = 4, .actual = 1},
         "写入后的文件长度不符（应为 4 字节，实为 1 字节）"},
        {{.fault = FileFault::kWrittenBytesDiffer}, "写入后读回的内容不符"},
    };
    for (const auto& c : faults) {
        EXPECT_EQ(FileProblemText(c.problem), QString::fromUtf8(c.text));
    }

    // paths as the system writes them: with backslashes on Windows
    const auto native = [](const char* path) { return QDir::toNativeSeparators(path); };
    // The path goes in with forward slashes and is expected in the system's form, followed by the
    // reason in brackets.
    EXPECT_EQ(ReadFailureText("/a/fifo.sav", {.fault = FileFault::kNotRegularFile}),
              "无法读取文件：" + native("/a/fifo.sav") + "（不是普通文件）");
    // a path that looks like a placeholder stays as it is
    EXPECT_EQ(ReadFailureText("/a/%1.sav", {.error = noRoom}),
              "无法读取文件：" + native("/a/%1.sav") + "（磁盘空间不足）");
    // A file too large is told by its reason alone, with neither the 无法读取文件 opening nor the path.
    EXPECT_EQ(ReadFailureText("/a/huge.sav", {.fault = FileFault::kTooLarge}),
              "文件过大，不是游戏存档");

    const std::error_code io = std::make_error_code(std::errc::io_error);
    // No side problems give an empty text, with no stray separator.
    EXPECT_EQ(SideProblemsText({}), "");
    // The problems keep their order and are joined by ；, with none after the last. A step given a
    // path shows it before the reason. The folder sync puts its reason after a colon instead of in
    // brackets, and operation_not_permitted reads 没有权限, as EPERM does in the table of the test
    // above.
    EXPECT_EQ(SideProblemsText({{SideStep::kRemoveTemporary, io, "/a/a.sav.tessaric-1.tmp"},
                                {SideStep::kListLeftovers, io},
                                {SideStep::kRemoveLeftover, io, "/a/b.tmp"},
                                {SideStep::kListBackups, io},
                                {SideStep::kRemoveOldBackup, io, "/a/a.sav.1.bak"},
                                {SideStep::kSyncFolder, io},
                                {SideStep::kKeepOwner,
                                 std::make_error_code(std::errc::operation_not_permitted)}}),
              "未能删除临时文件 " + native("/a/a.sav.tessaric-1.tmp") +
                  "（读写磁盘时出错（I/O 错误））；"
                  "未能列出遗留的临时文件（读写磁盘时出错（I/O 错误））；"
                  "未能删除遗留的临时文件 " +
                  native("/a/b.tmp") +
                  "（读写磁盘时出错（I/O 错误））；"
                  "未能列出旧备份（读写磁盘时出错（I/O 错误））；"
                  "未能删除旧备份 " +
                  native("/a/a.sav.1.bak") +
                  "（读写磁盘时出错（I/O 错误））；"
                  "未能将文件夹同步到磁盘：读写磁盘时出错（I/O 错误）；"
                  "未能保留存档的所有者（没有权限）");
}

}  // namespace
}  // namespace tessaric
