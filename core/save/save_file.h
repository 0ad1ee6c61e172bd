#pragma once
// Whole-file access: reading a save into a SaveImage, and writing one back so that the file on
// disk is always either the old save or the new one, never a mixture.

#include <QString>
#include <functional>
#include <set>

#include "save/save_image.h"

class QIODevice;

namespace tessaric {

struct FileReadResult {
    SaveImage bytes;  // empty when the file could not be read
    bool ok = false;
    QString error;  // why it could not be read
};

FileReadResult ReadSaveFile(const QString& path);

struct FileWriteResult {
    bool ok = false;
    QString error;       // why nothing was written
    QString backupPath;  // set when this write made the run's backup of the file
};

// Writes whole files through a temporary file in the same folder that is flushed and renamed
// over the old one; the file's permissions are kept. Before its first write over a given path
// it keeps the file as it then stands on disk as "<path>.bak" (written the same way); later
// writes over that path leave the backup alone.
class SaveFileWriter {
  public:
    // Puts the bytes into the open temporary file; false when that failed. Replaceable so that
    // tests can make a write fail part-way.
    using WriteStep = std::function<bool(QIODevice& device, ByteView bytes)>;

    SaveFileWriter();
    explicit SaveFileWriter(WriteStep writeStep);

    FileWriteResult Write(const QString& path, ByteView bytes);

  private:
    QString WriteSafely(const QString& path, ByteView bytes);

    WriteStep writeStep_;
    std::set<QString> backedUp_;
};

}  // namespace tessaric
