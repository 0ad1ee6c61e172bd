/*
 * Carries a save from the request to the file and back into the document. A plain save, a restored
 * version and an overwrite of a changed file share one path: the bytes and the file are examined
 * in the background, the player is asked when the file holds something else, the new bytes are
 * written, and the holder is told what the file now holds. Messages, questions, history and holder
 * updates happen between the background steps. A refused or failed write returns before the
 * history is recorded or the edits count as saved.
 */
#include "save_flow.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTime>

#include "busy_work.h"
#include "document_holder.h"
#include "file/file_system.h"
#include "file/save_file.h"
#include "file_texts.h"
#include "marshal/marshal_structure.h"
#include "status_line.h"
#include "user_interface.h"

namespace tessaric {

SaveFlow::SaveFlow(DocumentHolder& holder, UserInterface& userInterface, SaveFileWriter& writer,
                   StatusLine& statusLine, QWidget* window,
                   std::function<void(ChangedFileAnswer)> changedFile, std::size_t historyBudget)
    : holder_(holder),
      document_(holder.document()),
      userInterface_(userInterface),
      writer_(writer),
      statusLine_(statusLine),
      window_(window),
      changedFile_(std::move(changedFile)),
      history_(historyBudget) {}

void SaveFlow::Tell(MessageKind kind, const QString& text) {
    userInterface_.ShowMessage(window_, kind, text);
}

bool SaveFlow::Save() {
    if (!document_.IsOpen() || !holder_.IsModified()) return false;
    // The text is made before the write begins, so it counts the edits as they stood when the save
    // was asked for.
    return Write(std::nullopt, EditsDone());
}

// Needs only an open save, not an edited one: the bytes come from the caller instead of from the
// document's edits.
bool SaveFlow::Restore(SaveImage bytes) {
    if (!document_.IsOpen()) return false;
    return Write(std::move(bytes), QStringLiteral("（恢复早前版本）"));
}

void SaveFlow::SettleChangedFile() {
    if (!document_.IsOpen() || !holder_.IsModified() || IsBusy()) return;
    std::filesystem::file_time_type fileTime;
    // A file whose time cannot be read raises no question here. The time is compared for equality,
    // so any time other than the one last asked about, even an older one, brings the question
    // again.
    if (LastWriteTime(document_.path, fileTime) || fileTime == askedAbout_) return;
    if (AskAboutChangedFile(fileTime) == ChangedFileAnswer::kOverwrite) {
        // The last argument carries the answer just given, so that Write does not ask a second
        // time. It looks at the file afresh all the same.
        Write(std::nullopt, EditsDone(), true);
    }
}

QString SaveFlow::EditsDone() const {
    return QStringLiteral("（%1 处修改）").arg(holder_.EditCount());
}

ChangedFileAnswer SaveFlow::AskAboutChangedFile(std::filesystem::file_time_type fileTime) {
    // Noted before the question is shown and whatever the answer is, so SettleChangedFile stays
    // quiet about this version even when the player decides nothing.
    askedAbout_ = fileTime;
    const int edits = holder_.EditCount();
    QString question = QStringLiteral("“%1”已被其他程序修改（例如游戏又存了档）。")
                           .arg(QFileInfo(document_.path).fileName());
    if (edits > 0) question += QStringLiteral("编辑器中有 %1 处修改尚未保存。").arg(edits);
    question += QStringLiteral(
        "\n\n查看差异：在“存档历史”页比较磁盘上的存档与编辑器中的存档"
        "\n覆盖：写入编辑器中的存档，磁盘上现在的内容先备份"
        "\n重新读取：读取磁盘上的存档，放弃编辑器中的修改");
    const ChangedFileAnswer answer = userInterface_.AskAboutChangedFile(window_, question);
    // Overwriting is left to the caller, which is the one that writes; any other answer reaches
    // the callers as "do not write".
    if (answer == ChangedFileAnswer::kShowDifferences || answer == ChangedFileAnswer::kReload) {
        changedFile_(answer);
    }
    return answer;
}

bool SaveFlow::MayReplace(std::filesystem::file_time_type onDisk, bool asLoaded,
                          bool overwriteChosen) {
    if (asLoaded) {
        // Same bytes under another time: the holder is given the file's present time, and the
        // write goes on without a question.
        if (onDisk != document_.fileTime) holder_.FileUnchanged(onDisk);
        return true;
    }
    // The order matters: with the choice already made, the right side is not evaluated and no
    // question appears.
    return overwriteChosen || AskAboutChangedFile(onDisk) == ChangedFileAnswer::kOverwrite;
}

SaveFlow::Look SaveFlow::LookAtFile(const SaveImage& bytes) const {
    Look look;
    // Bytes are held to the structure check only if the document passed it when read; a save that
    // was already malformed can still be edited and written.
    look.breaksSave = document_.wellFormed && !CheckMarshalStructure(bytes).ok;
    if (look.breaksSave) return look;
    // The game or another program may have written the file since it was read; writing our
    // bytes now would throw that away unless the player says so. The file is compared a piece
    // at a time with the bytes the document was read from, and read whole only when it holds
    // others. Its time is taken first: a write after it shows in the writer's last look.
    if (const std::error_code error = LastWriteTime(document_.path, look.modified)) {
        look.problem = FileProblem{.error = error};
        return look;
    }
    const FileComparison compared = CompareFile(document_.path, *document_.fileBytes);
    if (compared.problem) {
        look.problem = compared.problem;
        return look;
    }
    look.asLoaded = compared.same;
    if (look.asLoaded) {
        // The file is known to equal the bytes in memory here, so comparing against those tells
        // whether it already holds the new ones, without reading it whole.
        look.asWritten = bytes == *document_.fileBytes;
        return look;
    }
    FileReadResult onDisk = ReadSaveFile(document_.path);
    if (!onDisk.ok) {
        look.problem = onDisk.problem;
        return look;
    }
    // Replaces the time taken earlier, so that the time and the bytes handed on come from the same
    // read.
    look.modified = onDisk.modified;
    // Compared before the next line moves the bytes away.
    look.asWritten = onDisk.bytes == bytes;
    look.changed = std::move(onDisk.bytes);
    return look;
}

SaveFlow::Taken SaveFlow::Take(std::optional<SaveImage>& version) const {
    if (!version) return {document_.bytes.Share(), std::nullopt};
    // Empties the caller's image: whoever still refers to those bytes must be done with them
    // before calling Take with a version.
    SaveDocument read = holder_.ReadVersion(std::move(*version));
    // The pointer is copied out first because the whole document is moved into the result; both
    // then share one image.
    std::shared_ptr<const SaveImage> fileBytes = read.fileBytes;
    return {std::move(fileBytes), std::move(read)};
}

bool SaveFlow::Write(std::optional<SaveImage> version, const QString& done, bool overwriteChosen) {
    if (IsBusy()) return false;
    const QString saving = QStringLiteral("正在保存…");
    // an earlier version, or the document's own bytes, which nothing changes while they are
    // written
    const SaveImage& bytes = version ? *version : document_.bytes.Image();
    // The background steps capture locals by reference. That holds because each call hands back
    // its result, so the step has ended before this function goes on.
    Look look = RunWhileBusy(window_, saving, [&] { return LookAtFile(bytes); });
    if (look.breaksSave) {
        Tell(MessageKind::kWarning, QStringLiteral("修改后的存档结构无效，未写入"));
        return false;
    }
    if (look.problem) {
        Tell(MessageKind::kWarning, QStringLiteral("保存失败：") + FileProblemText(*look.problem));
        return false;
    }
    if (!MayReplace(look.modified, look.asLoaded, overwriteChosen)) return false;
    // Nothing needs writing, yet the document still takes these bytes as the file's. No backup or
    // history entry is made, and false is returned because the file was not written.
    if (look.asWritten) {
        TakeWritten(RunWhileBusy(window_, saving, [&] { return Take(version); }), look.modified);
        statusLine_.SetBackupNote(QStringLiteral("存档未改变，无需写入"));
        return false;
    }

    struct Written {
        FileWriteResult result;
        // an unknown time only costs a comparison of the bytes at the next save
        std::filesystem::file_time_type time = {};
        std::size_t replacedSize = 0;
        Splice wayBack = {};  // from the bytes written to those they replaced
        Taken taken = {};
    };
    Written written = RunWhileBusy(window_, saving, [&] {
        // the file as it is now is the one compared before the swap, and backed up
        const ByteView replaced = look.asLoaded ? ByteView(*document_.fileBytes) : look.changed;
        Written outcome{writer_.Write(document_.path, bytes, LoadedFile{replaced, look.modified})};
        if (!outcome.result.ok) return outcome;
        if (LastWriteTime(document_.path, outcome.time)) outcome.time = {};
        outcome.replacedSize = replaced.size();
        outcome.wayBack = SaveHistory::WayBack(replaced, bytes);
        // Has to come last: for an earlier version `bytes` refers into `version`, which Take moves
        // from, and both the writer and the way back read it.
        outcome.taken = Take(version);
        return outcome;
    });
    const FileWriteResult& result = written.result;
    // the backup is kept even when the save itself fails afterwards
    QStringList notes;
    if (!result.backupPath.isEmpty())
        notes << QStringLiteral("已备份原存档：") + QDir::toNativeSeparators(result.backupPath);
    if (const QString warnings = SideProblemsText(result.warnings); !warnings.isEmpty()) {
        notes << warnings;
    }
    if (result.backupsAheadOfClock) {
        notes << QStringLiteral("有备份的时间晚于电脑的时钟，电脑的时钟可能不准；这些备份都已保留");
    }
    // One message at most: a named refusal goes before the general error.
    if (result.refusal == WriteRefusal::ReadOnly) {
        Tell(MessageKind::kWarning, QStringLiteral("存档是只读文件，未写入"));
    } else if (result.refusal == WriteRefusal::ChangedOnDisk) {
        Tell(MessageKind::kWarning,
             QStringLiteral("存档已被其他程序修改，未写入；编辑器中的修改都还在"));
    } else if (result.refusal == WriteRefusal::InUse) {
        Tell(MessageKind::kWarning,
             QStringLiteral(
                 "存档正被其他程序（例如游戏）打开，不能替换，未写入；请关闭该程序后再保存"));
    } else if (result.error) {
        Tell(MessageKind::kWarning, QStringLiteral("保存失败：") + FileProblemText(*result.error));
    }
    // On failure the notes still reach the status line, since a backup or a warning may exist
    // without a save.
    if (!result.ok) {
        if (!notes.isEmpty()) statusLine_.SetBackupNote(notes.join(QStringLiteral("；")));
        return false;
    }
    // The save counts as made in this case, so this is only a notice and the steps below still
    // run.
    if (!result.keptChangedPath.isEmpty()) {
        Tell(MessageKind::kWarning,
             QStringLiteral("写入时存档被其他程序修改，修改已写入；其他程序写入的内容另存为：") +
                 QDir::toNativeSeparators(result.keptChangedPath));
    }
    // the history keeps what the save replaced, as where it differs from what was written
    history_.Record(document_.path, written.replacedSize, std::move(written.wayBack),
                    written.taken.fileBytes);
    // Put in front so the status line opens with the save itself, followed by the backup and the
    // warnings gathered above.
    notes.prepend(QStringLiteral("已保存 ") +
                  QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + done);
    // Comes after the history entry, which reads the same shared bytes that are moved away here.
    TakeWritten(std::move(written.taken), written.time);
    statusLine_.SetBackupNote(notes.join(QStringLiteral("；")));
    return true;
}

void SaveFlow::TakeWritten(Taken taken, std::filesystem::file_time_type fileTime) {
    // A restored version brings its own file bytes inside the document, so the separate pointer is
    // needed only for the history; a plain save hands over just the pointer.
    if (taken.version) {
        holder_.Restored(std::move(*taken.version), fileTime);
    } else {
        holder_.Saved(std::move(taken.fileBytes), fileTime);
    }
}

}  // namespace tessaric
