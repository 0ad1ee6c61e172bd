#pragma once
// Whole-file access: reading a save into a SaveImage, and writing one back so that the file on
// disk is always either the old save or the new one, never a mixture.

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "file/file_system.h"
#include "marshal/save_image.h"

namespace tessaric {

struct FileReadResult {
    SaveImage bytes;  // empty when the file could not be read
    bool ok = false;
    FileProblem problem;                            // why it could not be read
    std::filesystem::file_time_type modified = {};  // the file's time as it was opened
};

FileReadResult ReadSaveFile(const QString& path);

// What a save held when it was loaded: its bytes, which the caller keeps, and the file's time
// then. A save is written only over the file it was loaded from.
struct LoadedFile {
    ByteView bytes;
    std::filesystem::file_time_type modified = {};
};

// A file compared with bytes a piece at a time, so that a check never holds a second copy of a
// save: its size, and whether it holds the bytes; a problem when it cannot be read.
struct FileComparison {
    std::optional<FileProblem> problem;
    std::size_t size = 0;
    bool same = false;
};
FileComparison CompareFile(const QString& path, ByteView bytes);

// Whether the file at `path` still holds the loaded bytes and has their time.
bool FileUnchanged(const QString& path, const LoadedFile& loaded);

// Why a save was not written although every step would have worked.
enum class WriteRefusal {
    None,
    ReadOnly,       // its owner may not write the file
    ChangedOnDisk,  // another program wrote the file after it was loaded
    InUse,          // another program holds the file open and forbids replacing it (Windows)
};

struct FileWriteResult {
    bool ok = false;
    WriteRefusal refusal = WriteRefusal::None;
    std::optional<FileProblem> error;  // why nothing was written, when it was not refused
    QString backupPath;                // set when this write made the run's backup of the file
    // Backups whose names carry a time later than the clock's were found: they are kept, and
    // the clock or those stamps are wrong.
    bool backupsAheadOfClock = false;
    // Set when another program wrote the file while it was being replaced and its bytes could
    // not be put back in place: the new bytes stand in the file, the other program's are kept
    // under this name.
    QString keptChangedPath;
    // The steps beside the writes that failed: the owner could not be kept, the folder could not
    // be synced to disk, an old backup or a temporary file could not be removed.
    std::vector<SideProblem> warnings;
};

// Puts all the bytes into the device; false when that failed.
bool WriteAllBytes(QIODevice& device, ByteView bytes);

// The steps that put a file on the disk. Replaceable so that tests can make one fail.
struct WriteSteps {
    using WriteStep = std::function<bool(QIODevice& device, ByteView bytes)>;
    using FileStep = std::function<std::error_code(NewFile& file)>;
    using FolderStep = std::function<std::error_code(const QString& folder)>;
    using CheckStep = std::function<bool(const QString& path, const LoadedFile& loaded)>;
    using ExchangeStep =
        std::function<std::error_code(const QString& first, const QString& second)>;

    WriteStep write = WriteAllBytes;
    FileStep flush = &NewFile::Flush;
    FileStep sync = &NewFile::Sync;
    FolderStep syncFolder = SyncFolder;
    // The last look at the file before the new one replaces it.
    CheckStep unchanged = FileUnchanged;
    // Swaps the new file into the place of the loaded one; not_supported where it cannot.
    ExchangeStep exchange = ExchangeFiles;
};

// Writes whole files through a new file in the same folder, with the permissions and, where the
// system lets it, the owner of the file it replaces, that is written, flushed, synced to disk
// and read back before it is renamed over the old one; the folder is synced after. A failure of
// any step leaves every file as it was.
//
// A file written over bytes that were loaded from it is exchanged with the new one in one step
// where the system can, and what was swapped out compared with the loaded bytes: a write by
// another program after the last look is swapped back into place. Elsewhere a second name
// holds the old file from just before the rename and is compared the same way.
//
// A path that is a symbolic link is written through: the file it leads to is replaced, beside
// it, and the link stays. A file its owner may not write is refused. The new files are named
// "<file>.tessaric-<8 hex digits>.tmp"; those a crash left behind are removed before the next
// write of the file.
//
// Before its first write over a given file it keeps the file as it then stands on disk,
// written the same way: as "<file>.bak" when there is none yet, otherwise as
// "<file>.<yyyyMMdd-HHmmss>[-n].bak", of which the ten written last are kept (by the files'
// times; the one just written always, and any whose stamp is later than the clock). No backup
// is replaced.
class SaveFileWriter {
  public:
    using WriteStep = WriteSteps::WriteStep;

    SaveFileWriter();
    explicit SaveFileWriter(WriteStep writeStep);
    explicit SaveFileWriter(WriteSteps steps);

    // `loaded`, when given, is what the file held when the bytes were loaded from it: a file
    // that holds anything else, when it is backed up or right before it is replaced, is not
    // written over.
    FileWriteResult Write(const QString& path, ByteView bytes,
                          const std::optional<LoadedFile>& loaded = std::nullopt);

  private:
    // What the new files take over from the file they replace.
    struct Original {
        std::filesystem::perms permissions;
        std::optional<FileOwner> owner;
    };
    struct Outcome {
        std::optional<FileProblem> error = {};
        std::vector<SideProblem> warnings = {};
        WriteRefusal refusal = WriteRefusal::None;
        std::optional<SideProblem> ownerNote = {};  // the new file could not be given the owner
        QString keptChangedPath = {};
    };

    Outcome WriteSafely(const QString& path, ByteView bytes, const Original& original,
                        const std::optional<LoadedFile>& loaded);
    Outcome ReplaceLoaded(NewFile& file, const QString& newPath, const QString& path,
                          const LoadedFile& loaded);
    Outcome ReplaceKeepingALink(NewFile& file, const QString& newPath, const QString& path,
                                const LoadedFile& loaded);
    static Outcome RenameFailed(NewFile& file, const QString& newPath, std::error_code error);
    std::optional<FileProblem> FillNewFile(NewFile& file, const QString& path, ByteView bytes,
                                           const Original& original,
                                           std::optional<SideProblem>& ownerNote);

    WriteSteps steps_;
    std::set<QString> backedUp_;
};

}  // namespace tessaric
