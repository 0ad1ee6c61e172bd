/*
 * Finds a save's backups by matching the file names in its folder. ListBackups resolves links
 * first, takes the sorted time-stamped list and appends the plain ".bak". A listing failure
 * travels between them in the error code.
 */
#include "save/save_backups.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <filesystem>
#include <tuple>
#include <vector>

#include "save/file_system.h"

namespace tessaric {

std::vector<StampedBackup> ListStampedBackups(const QString& savePath, std::error_code& error) {
    const QFileInfo save(savePath);
    // The save's name is escaped so that its dots match only dots.
    const QRegularExpression stamped(QStringLiteral("^%1\\.(\\d{8}-\\d{6})(?:-(\\d+))?\\.bak$")
                                         .arg(QRegularExpression::escape(save.fileName())));
    struct Backup {
        QString stamp;
        int n;
        QString path;
    };
    std::vector<Backup> backups;
    error.clear();
    // A failure ends the loop but keeps the entries found so far, so callers must check `error`
    // before using the list.
    for (std::filesystem::directory_iterator entry(NativePath(save.absolutePath()), error), end;
         !error && entry != end; entry.increment(error)) {
        const QString name = QString::fromStdU16String(entry->path().filename().u16string());
        const QRegularExpressionMatch match = stamped.match(name);
        if (!match.hasMatch()) continue;
        const QString n = match.captured(2);
        // The first backup of a second has no "-n" and counts as 1, below "-2".
        backups.push_back(
            {match.captured(1), n.isEmpty() ? 1 : n.toInt(), FromNativePath(entry->path())});
    }
    // Fixed-width stamps sort by time as text; `n` compares as a number, putting "-10" ahead of
    // "-2".
    std::sort(backups.begin(), backups.end(), [](const Backup& a, const Backup& b) {
        return std::tie(a.stamp, a.n) > std::tie(b.stamp, b.n);
    });
    std::vector<StampedBackup> found;
    found.reserve(backups.size());
    for (const Backup& backup : backups) {
        found.push_back({backup.path, QDateTime::fromString(
                                          backup.stamp, QString::fromLatin1(kBackupStampFormat))});
    }
    return found;
}

QStringList ListBackups(const QString& savePath) {
    // the writer keeps the backups next to the file a link points to
    const QString canonical = QFileInfo(savePath).canonicalFilePath();
    // The canonical path is empty when the save doesn't exist; its backups are then sought beside
    // the given path.
    const QString save = canonical.isEmpty() ? savePath : canonical;
    std::error_code error;
    const std::vector<StampedBackup> stamped = ListStampedBackups(save, error);
    if (error) return {};
    QStringList paths;
    for (const StampedBackup& backup : stamped) paths << backup.path;
    const QString first = save + QStringLiteral(".bak");
    // Having no stamp, this one takes no part in the sort.
    if (QFileInfo::exists(first)) paths << QFileInfo(first).absoluteFilePath();
    return paths;
}

}  // namespace tessaric
