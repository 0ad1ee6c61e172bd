#pragma once
// Why a file could not be read or written, and what failed beside a write that was made: typed
// values, worded for the player by the window (window/file_texts.h). The system's own reason is
// kept as its error code.

#include <QString>
#include <cstdint>
#include <system_error>

namespace tessaric {

enum class FileFault {
    kSystem,                // the system refused a step: `error` says why
    kNotRegularFile,        // a FIFO, device, socket or folder: refused without waiting on it
    kTooLarge,              // larger than any save: refused without being read
    kNotOpened,             // opened by the system, but the reader could not take it
    kReadFailed,            // a read failed and the system gave no reason
    kSizeChanged,           // the file changed size while it was read
    kWriteIncomplete,       // a write stopped short and the system gave no reason
    kWrittenLengthDiffers,  // the new file read back has `actual` bytes, not `expected`
    kWrittenBytesDiffer,    // the new file read back holds other bytes than were written
};

struct FileProblem {
    FileFault fault = FileFault::kSystem;
    std::error_code error = {};
    std::uint64_t expected = 0;
    std::uint64_t actual = 0;

    // The same fault for the same reason, in whichever category the system reported it.
    friend bool operator==(const FileProblem& a, const FileProblem& b) {
        return a.fault == b.fault && a.expected == b.expected && a.actual == b.actual &&
               a.error.default_error_condition() == b.error.default_error_condition();
    }
};

// A step beside a write that failed without undoing it: the save is written, the player warned.
enum class SideStep {
    kRemoveTemporary,  // `path`: a new file that was not used, or the old file's second name
    kListLeftovers,    // the folder, looked through for new files a crash left behind
    kRemoveLeftover,   // `path`: one of those
    kListBackups,      // the folder, looked through for backups too old to keep
    kRemoveOldBackup,  // `path`: one of those
    kSyncFolder,       // the folder's names put on the disk
    kKeepOwner,        // the new file given the owner of the file it replaces
};

struct SideProblem {
    SideStep step = SideStep::kRemoveTemporary;
    std::error_code error = {};
    QString path = {};

    friend bool operator==(const SideProblem& a, const SideProblem& b) {
        return a.step == b.step && a.path == b.path &&
               a.error.default_error_condition() == b.error.default_error_condition();
    }
};

}  // namespace tessaric
