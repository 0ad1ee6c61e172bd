/*
 * Finds a save's backups by listing its folder and parsing what follows the save's name in each
 * entry. ListStampedBackups sorts the matches and turns their stamps into times; ListBackups first
 * follows a link to the real save, then adds the plain ".bak" at the end. Matching goes by name
 * alone, not by the file's type or content.
 */
#include "file/save_backups.h"

#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <tuple>
#include <vector>

#include "file/file_system.h"

namespace tessaric {
namespace {

bool IsDigits(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

// Names are read by hand: a regular expression run on the save's worker thread left Qt's
// per-thread matching stack to be freed at that thread's end, which crashed on Windows.
std::optional<StampedSuffix> ParseStampedSuffix(QStringView suffix) {
    constexpr qsizetype kStamp = 15;  // yyyyMMdd-HHmmss
    const QStringView bak = u".bak";
    // The shortest match has 1 + 15 + 4 = 20 characters; testing that first keeps the indexing and
    // slicing below in range.
    if (suffix.size() < 1 + kStamp + bak.size() || suffix[0] != u'.' || !suffix.endsWith(bak)) {
        return std::nullopt;
    }
    const QStringView middle = suffix.sliced(1, suffix.size() - 1 - bak.size());
    StampedSuffix parsed{middle.first(kStamp)};
    if (!IsDigits(parsed.stamp.first(8)) || parsed.stamp[8] != u'-' ||
        !IsDigits(parsed.stamp.sliced(9))) {
        return std::nullopt;
    }
    // For ".20240131-235959-2.bak" this leaves "-2", so n becomes 2; an empty rest keeps n at 1.
    const QStringView n = middle.sliced(kStamp);
    if (!n.isEmpty()) {
        if (n[0] != u'-' || !IsDigits(n.sliced(1))) return std::nullopt;
        parsed.n = n.sliced(1).toInt();
    }
    return parsed;
}

std::vector<StampedBackup> ListStampedBackups(const QString& savePath, std::error_code& error) {
    const QFileInfo save(savePath);
    const QString saveName = save.fileName();
    struct Backup {
        QString stamp;
        int n;
        QString path;
    };
    std::vector<Backup> backups;
    error.clear();
    // A failure midway ends the loop with the error set and the names found so far still returned,
    // so callers check the error first.
    for (std::filesystem::directory_iterator entry(NativePath(save.absolutePath()), error), end;
         !error && entry != end; entry.increment(error)) {
        const QString name = QString::fromStdU16String(entry->path().filename().u16string());
        if (!name.startsWith(saveName)) continue;
        const std::optional<StampedSuffix> suffix =
            ParseStampedSuffix(QStringView(name).sliced(saveName.size()));
        if (!suffix) continue;
        // The stamp is a view into name, which dies with this pass of the loop, hence the copy.
        backups.push_back({suffix->stamp.toString(), suffix->n, FromNativePath(entry->path())});
    }
    // Stamps have a fixed width with the year first, so text order is time order; n compares as a
    // number, putting "-10" before "-2".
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
    // The canonical path is empty when the save does not exist; its backups are then sought beside
    // the path given.
    const QString save = canonical.isEmpty() ? savePath : canonical;
    std::error_code error;
    const std::vector<StampedBackup> stamped = ListStampedBackups(save, error);
    if (error) return {};
    QStringList paths;
    for (const StampedBackup& backup : stamped) paths << backup.path;
    const QString first = save + QStringLiteral(".bak");
    if (QFileInfo::exists(first)) paths << QFileInfo(first).absoluteFilePath();
    return paths;
}

}  // namespace tessaric
