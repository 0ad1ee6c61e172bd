#include "save/save_backups.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <tuple>
#include <vector>

namespace tessaric {

QStringList ListBackups(const QString& savePath) {
    const QFileInfo save(savePath);
    const QString name = save.fileName();
    const QRegularExpression stamped(QStringLiteral("^%1\\.(\\d{8}-\\d{6})(?:-(\\d+))?\\.bak$")
                                         .arg(QRegularExpression::escape(name)));
    struct Backup {
        QString stamp;
        int n;
        QString path;
    };
    std::vector<Backup> backups;
    const QDir folder = save.absoluteDir();
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = stamped.match(entry);
        if (match.hasMatch()) {
            const QString n = match.captured(2);
            backups.push_back(
                {match.captured(1), n.isEmpty() ? 1 : n.toInt(), folder.absoluteFilePath(entry)});
        }
    }
    std::sort(backups.begin(), backups.end(), [](const Backup& a, const Backup& b) {
        return std::tie(a.stamp, a.n) > std::tie(b.stamp, b.n);
    });
    QStringList paths;
    for (const Backup& backup : backups) paths << backup.path;
    const QString first = folder.absoluteFilePath(name + QStringLiteral(".bak"));
    if (QFileInfo::exists(first)) paths << first;
    return paths;
}

}  // namespace tessaric
