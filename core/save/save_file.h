#pragma once
// Whole-file access: reading a save into a SaveImage, and writing one back so that the file on
// disk is always either the old save or the new one, never a mixture.

#include <QString>
#include <functional>
#include <set>
#include <system_error>

#include "save/file_system.h"
#include "save/save_image.h"

namespace tessaric {

enum class ReadFailure {
    None,
    NotRegularFile,  // a FIFO, device, socket or folder: refused without waiting on it
    TooLarge,        // larger than any save: refused without being read
    System,          // the system could not open or read it, or it changed size while read
};

struct FileReadResult {
    SaveImage bytes;  // empty when the file could not be read
    bool ok = false;
    ReadFailure failure = ReadFailure::None;
    QString error;  // why it could not be read, to be shown after the path
};

FileReadResult ReadSaveFile(const QString& path);

// What the user is told when the file could not be read: "文件过大，不是游戏存档" for a file too
// large, otherwise "无法读取文件：" + path + "（" + reason + "）".
QString ReadFailureMessage(const QString& path, const FileReadResult& read);

struct FileWriteResult {
    bool ok = false;
    QString error;       // why nothing was written
    QString backupPath;  // set when this write made the run's backup of the file
    // Set when the file was written but a step after it failed: the folder could not be synced
    // to disk, or an old backup could not be removed.
    QString warning;
};

// Puts all the bytes into the device; false when that failed.
bool WriteAllBytes(QIODevice& device, ByteView bytes);

// The steps that put a file on the disk. Replaceable so that tests can make one fail.
struct WriteSteps {
    using WriteStep = std::function<bool(QIODevice& device, ByteView bytes)>;
    using FileStep = std::function<std::error_code(NewFile& file)>;
    using FolderStep = std::function<std::error_code(const QString& folder)>;

    WriteStep write = WriteAllBytes;
    FileStep flush = &NewFile::Flush;
    FileStep sync = &NewFile::Sync;
    FolderStep syncFolder = SyncFolder;
};

// Writes whole files through a new file in the same folder, with the permissions of the file it
// replaces, that is written, flushed, synced to disk and read back before it is renamed over
// the old one; the folder is synced after. A failure of any step leaves every file as it was.
//
// Before its first write over a given path it keeps the file as it then stands on disk,
// written the same way: as "<path>.bak" when there is none yet, otherwise as
// "<path>.<yyyyMMdd-HHmmss>[-n].bak", of which the newest ten are kept. No backup is replaced.
class SaveFileWriter {
  public:
    using WriteStep = WriteSteps::WriteStep;

    SaveFileWriter();
    explicit SaveFileWriter(WriteStep writeStep);
    explicit SaveFileWriter(WriteSteps steps);

    FileWriteResult Write(const QString& path, ByteView bytes);

  private:
    struct Outcome {
        QString error = {};
        QString warning = {};
    };

    Outcome WriteSafely(const QString& path, ByteView bytes, std::filesystem::perms permissions);
    QString FillNewFile(NewFile& file, const QString& path, ByteView bytes,
                        std::filesystem::perms permissions);

    WriteSteps steps_;
    std::set<QString> backedUp_;
};

}  // namespace tessaric
