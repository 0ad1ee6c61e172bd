#include "recent_saves.h"

#include <QSettings>

namespace tessaric {
namespace {

const QString kRecentKey = QStringLiteral("recent/saves");

}  // namespace

QStringList RecentSaves::paths() const { return QSettings().value(kRecentKey).toStringList(); }

void RecentSaves::Add(const QString& path) {
    QStringList recent = paths();
    recent.removeAll(path);
    recent.prepend(path);
    Store(recent.mid(0, kKept));
}

void RecentSaves::Remove(const QString& path) {
    QStringList recent = paths();
    if (recent.removeAll(path) > 0) Store(recent);
}

void RecentSaves::Clear() { Store({}); }

void RecentSaves::Store(const QStringList& paths) {
    QSettings settings;
    settings.setValue(kRecentKey, paths);
    settings.sync();
    // Only the list of the next run depends on it: the save is open all the same.
    if (settings.status() != QSettings::NoError) {
        qWarning("The recent saves could not be remembered in %s",
                 qUtf8Printable(settings.fileName()));
    }
}

}  // namespace tessaric
