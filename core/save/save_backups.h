#pragma once
// The backups SaveFileWriter keeps of a save (save_file.h): "<save>.bak", the first ever, and
// "<save>.<yyyyMMdd-HHmmss>[-n].bak", one per later run that wrote over it.

#include <QString>
#include <QStringList>

namespace tessaric {

// The backups of the save that stand next to it, newest first: the time-stamped ones by their
// stamp (and "-n" after it), then "<save>.bak". Empty when the folder cannot be listed.
QStringList ListBackups(const QString& savePath);

}  // namespace tessaric
