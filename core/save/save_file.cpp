#include "save/save_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace tessaric {
namespace {

namespace fs = std::filesystem;

// The largest save the game writes is a few MiB. The cap keeps a huge file chosen by mistake
// from taking the editor's memory, since a read holds the whole file.
constexpr qint64 kLargestSave = qint64{256} << 20;
constexpr std::size_t kStampedBackupsKept = 10;

FileReadResult Refused(ReadFailure failure, QString reason) {
    FileReadResult result;
    result.failure = failure;
    result.error = std::move(reason);
    return result;
}

// True when something, a dangling link included, has the name. A name that cannot be looked at
// counts as free: creating the file there then fails and says why.
bool NameTaken(const QString& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(NativePath(path), error));
}

// A name for a new file next to `path` that nothing has yet.
QString TemporaryName(const QString& path) {
    return QStringLiteral("%1.%2.tmp")
        .arg(path)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// Creates a new file next to `path`, under a name that was free.
std::error_code CreateNextTo(const QString& path, NewFile& file, QString& created) {
    std::error_code error;
    for (int attempt = 0; attempt < 16; ++attempt) {
        created = TemporaryName(path);
        error = file.Create(created);
        if (error != std::errc::file_exists) break;
    }
    return error;
}

// Closes and removes the new file after a failed step (Windows removes no open file). Returns
// the reason, with a word about the file when it cannot be removed.
QString Discarding(NewFile& file, const QString& path, QString reason) {
    file.Close();  // how the close went adds nothing: the file goes
    std::error_code error;
    if (!fs::remove(NativePath(path), error) && error) {
        reason += QStringLiteral("；未能删除临时文件 %1（%2）").arg(path, ReasonFor(error));
    }
    return reason;
}

// "<path>.bak" the first time, later "<path>.<stamp>.bak" with "-2", "-3"... after the stamp
// when a backup of the same second exists.
QString NewBackupPath(const QString& path) {
    QString first = path + QStringLiteral(".bak");  // not const: returned by move
    if (!NameTaken(first)) return first;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString stamped = QStringLiteral("%1.%2.bak").arg(path, stamp);
    for (int n = 2; NameTaken(stamped); ++n) {
        stamped = QStringLiteral("%1.%2-%3.bak").arg(path, stamp).arg(n);
    }
    return stamped;
}

// Removes the time-stamped backups of `path` but the newest ten; says which it could not.
QStringList PruneStampedBackups(const QString& path) {
    const QFileInfo save(path);
    const QRegularExpression stamped(QStringLiteral("^%1\\.(\\d{8}-\\d{6})(?:-(\\d+))?\\.bak$")
                                         .arg(QRegularExpression::escape(save.fileName())));
    struct Backup {
        QString stamp;
        int n;
        fs::path path;
    };
    std::vector<Backup> backups;
    std::error_code error;
    for (fs::directory_iterator entry(NativePath(save.absolutePath()), error), end;
         !error && entry != end; entry.increment(error)) {
        const QRegularExpressionMatch match =
            stamped.match(QString::fromStdU16String(entry->path().filename().u16string()));
        if (match.hasMatch()) {
            const QString n = match.captured(2);
            backups.push_back({match.captured(1), n.isEmpty() ? 1 : n.toInt(), entry->path()});
        }
    }
    if (error) return {QStringLiteral("未能列出旧备份（%1）").arg(ReasonFor(error))};
    if (backups.size() <= kStampedBackupsKept) return {};
    std::sort(backups.begin(), backups.end(), [](const Backup& a, const Backup& b) {
        return std::tie(a.stamp, a.n) > std::tie(b.stamp, b.n);
    });
    QStringList warnings;
    for (auto old = backups.begin() + kStampedBackupsKept; old != backups.end(); ++old) {
        if (!fs::remove(old->path, error) && error) {
            warnings << QStringLiteral("未能删除旧备份 %1（%2）")
                            .arg(QString::fromStdU16String(old->path.u16string()),
                                 ReasonFor(error));
        }
    }
    return warnings;
}

}  // namespace

FileReadResult ReadSaveFile(const QString& path) {
    QFile file;
    if (const std::optional<OpenFailure> failure = OpenRegularFile(file, path)) {
        return failure->notRegularFile ? Refused(ReadFailure::NotRegularFile, "不是普通文件")
                                       : Refused(ReadFailure::System, failure->reason);
    }
    const qint64 size = file.size();
    if (size > kLargestSave) return Refused(ReadFailure::TooLarge, "文件过大，不是游戏存档");

    // Read straight into the result: one allocation of the file's size, no copy.
    FileReadResult result;
    result.bytes.resize(static_cast<std::size_t>(size));
    const qint64 read = file.read(reinterpret_cast<char*>(result.bytes.data()), size);
    if (read < 0) return Refused(ReadFailure::System, file.errorString());
    char beyond = 0;
    if (read != size || file.read(&beyond, 1) != 0) {
        return Refused(ReadFailure::System, "读取时文件大小发生了变化");
    }
    result.ok = true;
    return result;
}

QString ReadFailureMessage(const QString& path, const FileReadResult& read) {
    if (read.failure == ReadFailure::TooLarge) return read.error;
    return QStringLiteral("无法读取文件：") + path + QStringLiteral("（") + read.error +
           QStringLiteral("）");
}

bool WriteAllBytes(QIODevice& device, ByteView bytes) {
    const auto size = static_cast<qint64>(bytes.size());
    return device.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
}

SaveFileWriter::SaveFileWriter() = default;

SaveFileWriter::SaveFileWriter(WriteStep writeStep)
    : SaveFileWriter(WriteSteps{.write = std::move(writeStep)}) {}

SaveFileWriter::SaveFileWriter(WriteSteps steps) : steps_(std::move(steps)) {}

FileWriteResult SaveFileWriter::Write(const QString& path, ByteView bytes) {
    FileWriteResult result;
    QStringList warnings;
    std::error_code error;
    const fs::perms permissions = fs::status(NativePath(path), error).permissions();
    if (error) {
        result.error = ReasonFor(error);
        return result;
    }
    const QString key = QFileInfo(path).absoluteFilePath();
    if (!backedUp_.contains(key)) {
        const FileReadResult current = ReadSaveFile(path);
        if (!current.ok) {
            result.error = current.error;
            return result;
        }
        const QString backupPath = NewBackupPath(path);
        const Outcome backup = WriteSafely(backupPath, current.bytes, permissions);
        if (!backup.error.isEmpty()) {
            result.error = backup.error;
            return result;
        }
        backedUp_.insert(key);
        result.backupPath = backupPath;
        warnings << backup.warning << PruneStampedBackups(path);
    }
    const Outcome save = WriteSafely(path, bytes, permissions);
    result.ok = save.error.isEmpty();
    result.error = save.error;
    warnings << save.warning;
    warnings.removeAll(QString());
    result.warning = warnings.join(QStringLiteral("；"));
    return result;
}

SaveFileWriter::Outcome SaveFileWriter::WriteSafely(const QString& path, ByteView bytes,
                                                    fs::perms permissions) {
    NewFile file;
    QString newPath;
    if (const std::error_code error = CreateNextTo(path, file, newPath)) {
        return {.error = ReasonFor(error)};
    }
    if (const QString reason = FillNewFile(file, newPath, bytes, permissions); !reason.isEmpty()) {
        return {.error = Discarding(file, newPath, reason)};
    }
    std::error_code error;
    fs::rename(NativePath(newPath), NativePath(path), error);
    if (error) return {.error = Discarding(file, newPath, ReasonFor(error))};

    // The file is in place; a folder that cannot be synced only leaves its name less durable.
    error = steps_.syncFolder(QFileInfo(path).absolutePath());
    if (error) return {.warning = QStringLiteral("未能将文件夹同步到磁盘：") + ReasonFor(error)};
    return {};
}

// Writes the bytes into the new file and checks them there; the reason when that failed.
QString SaveFileWriter::FillNewFile(NewFile& file, const QString& path, ByteView bytes,
                                    fs::perms permissions) {
    std::error_code error;
    fs::permissions(NativePath(path), permissions, error);
    if (error) return ReasonFor(error);
    if (!steps_.write(file, bytes)) {
        return file.WriteError() ? ReasonFor(file.WriteError()) : QStringLiteral("写入未完成");
    }
    if ((error = steps_.flush(file)) || (error = steps_.sync(file)) || (error = file.Close())) {
        return ReasonFor(error);
    }

    const FileReadResult written = ReadSaveFile(path);
    if (!written.ok) return written.error;
    if (written.bytes.size() != bytes.size()) {
        return QStringLiteral("写入后的文件长度不符（应为 %1 字节，实为 %2 字节）")
            .arg(bytes.size())
            .arg(written.bytes.size());
    }
    if (!std::equal(bytes.begin(), bytes.end(), written.bytes.begin())) {
        return QStringLiteral("写入后读回的内容不符");
    }
    return {};
}

}  // namespace tessaric
