#pragma once
// The one way the document reaches the file. Save() writes every edit of the document at once;
// Restore() writes an earlier version through the same path. Both refuse (and say why, writing
// nothing and keeping every edit) when the bytes would break a well-formed save, when the file
// on disk is no longer what the document was read from and the player does not choose to write
// over it (checked again right before the new file replaces it), when the file is read-only, or
// when the write fails; otherwise they write safely and say so in the status line.
//
// The reading, writing and indexing of the save run off the window's thread (busy_work.h): the
// window repaints and takes no input meanwhile, and a save asked for then is not made.

#include <filesystem>
#include <functional>
#include <optional>

#include "document/save_document.h"
#include "document/save_history.h"
#include "file/file_system.h"
#include "marshal/save_image.h"

class QWidget;

namespace tessaric {

class DocumentHolder;
class SaveFileWriter;
class StatusLine;
class UserInterface;
enum class MessageKind;
enum class ChangedFileAnswer;

class SaveFlow {
  public:
    // `changedFile` carries out the answers to a file changed on disk that the window gives
    // (showing the differences, reading the file again); writing over it is the save's own.
    // `historyBudget`: what the saves as they stood before each write may take in memory.
    SaveFlow(DocumentHolder& holder, UserInterface& userInterface, SaveFileWriter& writer,
             StatusLine& statusLine, QWidget* window,
             std::function<void(ChangedFileAnswer)> changedFile,
             std::size_t historyBudget = SaveHistory::kDefaultBudget);

    // Every edit of the document written to its file; nothing happens while no save is open or
    // nothing is edited. Returns whether the file was written.
    bool Save();
    // `bytes` written over the open save, the document's edits dropped: the document is that
    // version. Returns whether the file was written.
    bool Restore(SaveImage bytes);
    // The file on disk was found changed while edits are pending (the window became active
    // again, the page changed): the player chooses, as at a save; 覆盖 saves now. Each version
    // of the file is asked about once, so the player who kept the edits is not asked again and
    // again (a save asks anyway).
    void SettleChangedFile();
    // What each write of this run replaced.
    const SaveHistory& history() const { return history_; }

  private:
    // What the file on disk is to the bytes about to be written, found off the window's thread.
    struct Look {
        bool breaksSave = false;
        std::optional<FileProblem> problem;  // the file could not be looked at
        std::filesystem::file_time_type modified = {};
        bool asLoaded = false;   // the file holds the bytes the document was read from
        bool asWritten = false;  // the file already holds the bytes to write
        SaveImage changed;       // the file's bytes when it holds others than the document's
    };
    Look LookAtFile(const SaveImage& bytes) const;
    // What the document takes of the bytes the file now holds, made off the window's thread:
    // the file's bytes, and the document an earlier version (`version`) becomes.
    struct Taken {
        std::shared_ptr<const SaveImage> fileBytes;
        std::optional<SaveDocument> version;
    };
    Taken Take(std::optional<SaveImage>& version) const;

    // `version`: an earlier version's bytes; none for the document's own. `overwriteChosen`: the
    // player already chose to write over a file another program changed.
    bool Write(std::optional<SaveImage> version, const QString& done, bool overwriteChosen = false);
    // True when the file on disk, as just looked at (its time `onDisk`), may be replaced: it
    // still holds the bytes the document was read from (`asLoaded`; a newer time alone is no
    // change), or another program changed it and the player chose (or now chooses) to write
    // over it.
    bool MayReplace(std::filesystem::file_time_type onDisk, bool asLoaded, bool overwriteChosen);
    // The file holds the bytes taken at `fileTime`: the document's own, or an earlier version,
    // which the document becomes.
    void TakeWritten(Taken taken, std::filesystem::file_time_type fileTime);
    // The question about the file's version of `fileTime`, changed by another program; the
    // window carries out 查看差异 and 重新读取.
    ChangedFileAnswer AskAboutChangedFile(std::filesystem::file_time_type fileTime);
    void Tell(MessageKind kind, const QString& text);
    // "（N 处修改）" after "已保存 HH:MM:SS"
    QString EditsDone() const;

    DocumentHolder& holder_;
    // the holder's document, which stays in place from load to load
    const SaveDocument& document_;
    UserInterface& userInterface_;
    SaveFileWriter& writer_;
    StatusLine& statusLine_;
    QWidget* window_;
    std::function<void(ChangedFileAnswer)> changedFile_;
    SaveHistory history_;
    std::optional<std::filesystem::file_time_type> askedAbout_;
};

}  // namespace tessaric
