#include "save/save_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tessaric {
namespace {

bool WriteAll(QIODevice& device, ByteView bytes) {
    const auto size = static_cast<qint64>(bytes.size());
    return device.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
}

}  // namespace

FileReadResult ReadSaveFile(const QString& path) {
    FileReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    result.bytes.assign(data.begin(), data.end());
    result.ok = true;
    return result;
}

SaveFileWriter::SaveFileWriter() : SaveFileWriter(WriteAll) {}

SaveFileWriter::SaveFileWriter(WriteStep writeStep) : writeStep_(std::move(writeStep)) {}

FileWriteResult SaveFileWriter::Write(const QString& path, ByteView bytes) {
    FileWriteResult result;
    const QString key = QFileInfo(path).absoluteFilePath();
    if (!backedUp_.contains(key)) {
        const FileReadResult current = ReadSaveFile(path);
        if (!current.ok) {
            result.error = current.error;
            return result;
        }
        const QString backupPath = path + ".bak";
        result.error = WriteSafely(backupPath, current.bytes);
        if (!result.error.isEmpty()) return result;
        backedUp_.insert(key);
        result.backupPath = backupPath;
    }
    result.error = WriteSafely(path, bytes);
    result.ok = result.error.isEmpty();
    return result;
}

QString SaveFileWriter::WriteSafely(const QString& path, ByteView bytes) {
    const QFileInfo existing(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (!writeStep_(file, bytes)) {
        const QString reason = file.error() != QFileDevice::NoError
                                   ? file.errorString()
                                   : QStringLiteral("the data could not be written completely");
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    if (existing.exists() && QFile::permissions(path) != existing.permissions()) {
        QFile::setPermissions(path, existing.permissions());
    }
    return {};
}

}  // namespace tessaric
