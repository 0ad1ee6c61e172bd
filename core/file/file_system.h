#pragma once
// The few file calls that differ between systems, each reporting the system's own error code:
// the form of a path, where a link leads, when a file was last written, a new file written step by
// step, putting it in the place of another, the sync of a folder, a file's owner, the removal of a
// new file a crash left behind, and opening a file for reading without ever waiting on it.
// file_system.cpp holds them for POSIX systems, file_system_windows.cpp for Windows.

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "file/file_problem.h"

class QFile;

namespace tessaric {

// The path as the system's file calls take it. On Windows every path goes through the
// wide-character calls, and a long one gets the "\\?\" form that lifts the limit of 260
// characters.
std::filesystem::path NativePath(const QString& path);
// The path as the program shows and passes it, from the system's form.
QString FromNativePath(const std::filesystem::path& path);

// The absolute path of the file `path` leads to, through every symbolic link (and junction).
std::error_code ResolvePath(const QString& path, QString& target);

// When the file `path` leads to was last written, as finely as the system keeps it. A save is
// taken for unchanged while its time stays the same, so whole seconds (std::filesystem's time on
// Windows) would miss a write within the second of the last read.
std::error_code LastWriteTime(const QString& path, std::filesystem::file_time_type& time);

// Who owns a file, on systems whose files have owners.
struct FileOwner {
    std::uint32_t user = 0;
    std::uint32_t group = 0;

    bool operator==(const FileOwner&) const = default;
};

// The owner of the file at `path` (a link followed); none on Windows.
std::error_code OwnerOf(const QString& path, std::optional<FileOwner>& owner);

// A file that did not exist before, written through the C library's buffer: each write, the
// flush, the sync to disk and the close report the system's error code of their failure. Until
// it is destroyed, it holds an advisory lock that tells RemoveAbandonedFile it is being written.
class NewFile : public QIODevice {
  public:
    NewFile() = default;
    ~NewFile() override;  // closes a file left open by a failed step, without checking

    // Creates the file, failing with file_exists when the path exists or when the new file was
    // removed as abandoned before it was locked; only its owner may read it.
    std::error_code Create(const QString& path);
    // Gives the file to the owner, when it is not already theirs (only root may give files
    // away). Nothing to do on Windows.
    std::error_code SetOwner(const FileOwner& owner);
    std::error_code Flush();
    std::error_code Sync();   // asks the system to put the written bytes on the disk
    std::error_code Close();  // nothing to do when closed already
    // Lets go of the lock once the file is in place (on Windows it would keep the file from being
    // replaced in turn).
    void Unlock();
    // Why the last write failed; empty when none did.
    std::error_code WriteError() const { return writeError_; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

  private:
    std::FILE* file_ = nullptr;
#ifdef _WIN32
    void* lock_ = nullptr;  // a second handle of the file: its sharing keeps others from writing
                            // or removing it from Create() until the NewFile is destroyed
#else
    int lock_ = -1;  // holds the lock from Create() until the NewFile is destroyed
#endif
    std::error_code writeError_;
};

// Puts the file `from` in the place of the file `to` in one step, which replaces it, and asks
// the system to have the new name on the disk. device_or_resource_busy when another program
// holds `to` open in a way that forbids replacing it.
std::error_code RenameOver(const QString& from, const QString& to);

// Makes the names in the folder (a file renamed into it) last through a power cut. Nothing to
// do on Windows, whose file systems keep their folders in their journal.
std::error_code SyncFolder(const QString& folder);

// Exchanges the names of two files of one folder in one step: each name then leads to the other
// file, and at no moment does either name lead to nothing. not_supported where the system or
// its file system has no such step.
std::error_code ExchangeFiles(const QString& first, const QString& second);

// Removes the file at `path` when no NewFile has it open: a file a crashed or killed writer left
// behind. A file in use, or one whose use cannot be told, stays; the error says why a file that
// is no one's could not be removed.
std::error_code RemoveAbandonedFile(const QString& path);

// Opens a regular file for reading without ever waiting: anything else is refused before it is
// opened (opening a FIFO waits for a writer; opening a device can have effects of its own), and
// again after, should something else have been put in its place in between. Says why it could
// not: kNotRegularFile, kNotOpened or the system's reason.
std::optional<FileProblem> OpenRegularFile(QFile& file, const QString& path);

}  // namespace tessaric
