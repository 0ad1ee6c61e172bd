#pragma once
// The backups SaveFileWriter keeps of a save (save_file.h): "<save>.bak", the first ever, and
// "<save>.<yyyyMMdd-HHmmss>[-n].bak", one per later run that wrote over it.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <system_error>
#include <vector>

namespace tessaric {

// The local time in a backup's name, as QDateTime writes and reads it.
inline constexpr char kBackupStampFormat[] = "yyyyMMdd-HHmmss";

// A time-stamped backup: its path and the local time its name carries.
struct StampedBackup {
    QString path;
    QDateTime stamp;
};

// What follows the save's name in a time-stamped backup's name, ".<stamp>[-n].bak": the stamp
// and n (1 without "-n"). Nothing for any other text.
struct StampedSuffix {
    QStringView stamp;
    int n = 1;
};
std::optional<StampedSuffix> ParseStampedSuffix(QStringView suffix);

// The time-stamped backups next to the save, newest first by their stamp (and "-n" after it).
// The error is set when the folder cannot be listed.
std::vector<StampedBackup> ListStampedBackups(const QString& savePath, std::error_code& error);

// Every backup next to the save, newest first: the time-stamped ones, then "<save>.bak". A save
// opened through a link has its backups next to the file the link points to. Empty when the
// folder cannot be listed.
QStringList ListBackups(const QString& savePath);

}  // namespace tessaric
