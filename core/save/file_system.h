#pragma once
// The few file calls that differ between systems, each reporting the system's own error code:
// a new file written step by step, the sync of a folder, and opening a file for reading
// without ever waiting on it.

#include <QIODevice>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

class QFile;

namespace tessaric {

// The path as the system's file calls take it.
std::filesystem::path NativePath(const QString& path);

// The reason shown to the user: "磁盘空间不足" when the disk is full, the system's text otherwise.
QString ReasonFor(std::error_code error);

// A file that did not exist before, written through the C library's buffer: each write, the
// flush, the sync to disk and the close report the system's error code of their failure.
class NewFile : public QIODevice {
  public:
    NewFile() = default;
    ~NewFile() override;  // closes a file left open by a failed step, without checking

    // Creates the file, failing when the path exists; only its owner may read it.
    std::error_code Create(const QString& path);
    std::error_code Flush();
    std::error_code Sync();   // asks the system to put the written bytes on the disk
    std::error_code Close();  // nothing to do when closed already
    // Why the last write failed; empty when none did.
    std::error_code WriteError() const { return writeError_; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

  private:
    std::FILE* file_ = nullptr;
    std::error_code writeError_;
};

// Makes the names in the folder (a file renamed into it) last through a power cut. Nothing to
// do on Windows, whose file systems keep their folders in their journal.
std::error_code SyncFolder(const QString& folder);

struct OpenFailure {
    bool notRegularFile = false;  // a FIFO, device, socket or folder
    QString reason = {};          // the system's reason otherwise
};

// Opens a regular file for reading without ever waiting: anything else is refused before it is
// opened (opening a FIFO waits for a writer; opening a device can have effects of its own), and
// again after, should something else have been put in its place in between.
std::optional<OpenFailure> OpenRegularFile(QFile& file, const QString& path);

}  // namespace tessaric
