/*
 * Puts the core's typed file problems into the Chinese words the player reads. A problem's fault
 * or step picks the sentence, and wherever the cause is an error code the wording comes from the
 * one errno table in SystemReasonText, so the same cause reads the same everywhere.
 * ReadFailureText adds the path to a read problem, and SideProblemsText strings the problems
 * beside a write into one line. Nothing here keeps state between calls.
 */
#include "file_texts.h"

#include <QDir>
#include <QStringList>
#include <cerrno>

namespace tessaric {

QString SystemReasonText(std::error_code error) {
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
    // Brings a platform's own code to a portable errno value where one exists: on Windows, access
    // denied is 5, which maps to EACCES and so finds its row in the table.
    const std::error_condition condition = error.default_error_condition();
    // A code with no portable equivalent becomes -1, which matches no row since errno values are
    // positive.
    int number = condition.category() == std::generic_category() ? condition.value() : -1;
#ifndef _WIN32
    // the system's own numbers are errno values, those without a portable name too
    if (error.category() == std::system_category()) number = error.value();
#endif
    for (const auto& known : kReasons) {
        if (number == known.number) return QString::fromUtf8(known.reason);
    }
    // Shows the code's own value, not the mapped number, so the player never sees the -1 used for
    // the search.
    return QStringLiteral("系统错误（错误号 %1）").arg(error.value());
}

// The error code is read for kSystem and the two lengths for kWrittenLengthDiffers; the other
// cases have fixed texts. The return after the switch serves a fault that has no case.
QString FileProblemText(const FileProblem& problem) {
    switch (problem.fault) {
        case FileFault::kSystem:
            return SystemReasonText(problem.error);
        case FileFault::kNotRegularFile:
            return QStringLiteral("不是普通文件");
        case FileFault::kTooLarge:
            return QStringLiteral("文件过大，不是游戏存档");
        case FileFault::kNotOpened:
            return QStringLiteral("无法打开文件");
        case FileFault::kReadFailed:
            return QStringLiteral("读取文件时出错");
        case FileFault::kSizeChanged:
            return QStringLiteral("读取时文件大小发生了变化");
        case FileFault::kWriteIncomplete:
            return QStringLiteral("写入未完成");
        case FileFault::kWrittenLengthDiffers:
            // Each arg() fills the lowest marker left, so the expected length must come first:
            // 4096 and 1024 give "应为 4096 字节，实为 1024 字节".
            return QStringLiteral("写入后的文件长度不符（应为 %1 字节，实为 %2 字节）")
                .arg(problem.expected)
                .arg(problem.actual);
        case FileFault::kWrittenBytesDiffer:
            return QStringLiteral("写入后读回的内容不符");
    }
    return SystemReasonText(problem.error);
}

QString ReadFailureText(const QString& path, const FileProblem& problem) {
    if (problem.fault == FileFault::kTooLarge) return FileProblemText(problem);
    // Both markers are filled in one arg() call. In chained calls a path that itself holds "%2"
    // would have the reason put inside it.
    return QStringLiteral("无法读取文件：%1（%2）")
        .arg(QDir::toNativeSeparators(path), FileProblemText(problem));
}

namespace {

// Steps that list a folder, sync it or keep the owner leave the path out; those that remove a file
// name it. As above, path and reason go in through one call.
QString SideProblemText(const SideProblem& problem) {
    QString reason = SystemReasonText(problem.error);  // not const: returned by move
    const QString path = QDir::toNativeSeparators(problem.path);
    switch (problem.step) {
        case SideStep::kRemoveTemporary:
            return QStringLiteral("未能删除临时文件 %1（%2）").arg(path, reason);
        case SideStep::kListLeftovers:
            return QStringLiteral("未能列出遗留的临时文件（%1）").arg(reason);
        case SideStep::kRemoveLeftover:
            return QStringLiteral("未能删除遗留的临时文件 %1（%2）").arg(path, reason);
        case SideStep::kListBackups:
            return QStringLiteral("未能列出旧备份（%1）").arg(reason);
        case SideStep::kRemoveOldBackup:
            return QStringLiteral("未能删除旧备份 %1（%2）").arg(path, reason);
        case SideStep::kSyncFolder:
            return QStringLiteral("未能将文件夹同步到磁盘：") + reason;
        case SideStep::kKeepOwner:
            return QStringLiteral("未能保留存档的所有者（%1）").arg(reason);
    }
    // A step that has no case still gives its bare reason.
    return reason;
}

}  // namespace

QString SideProblemsText(const std::vector<SideProblem>& problems) {
    QStringList texts;
    for (const SideProblem& problem : problems) texts << SideProblemText(problem);
    // The separator stands only between texts, so a single problem reads as a plain sentence.
    return texts.join(QStringLiteral("；"));
}

}  // namespace tessaric
