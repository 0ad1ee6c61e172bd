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
    return Write(document_.bytes, EditsDone());
}

bool SaveFlow::Restore(SaveImage bytes) {
    if (!document_.IsOpen()) return false;
    return Write(std::move(bytes), QStringLiteral("（恢复早前版本）"));
}

void SaveFlow::SettleChangedFile() {
    if (!document_.IsOpen() || !holder_.IsModified() || IsBusy()) return;
    std::filesystem::file_time_type fileTime;
    if (LastWriteTime(document_.path, fileTime) || fileTime == askedAbout_) return;
    if (AskAboutChangedFile(fileTime) == ChangedFileAnswer::kOverwrite) {
        Write(document_.bytes, EditsDone(), true);
    }
}

QString SaveFlow::EditsDone() const {
    return QStringLiteral("（%1 处修改）").arg(holder_.EditCount());
}

ChangedFileAnswer SaveFlow::AskAboutChangedFile(std::filesystem::file_time_type fileTime) {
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
    if (answer == ChangedFileAnswer::kShowDifferences || answer == ChangedFileAnswer::kReload) {
        changedFile_(answer);
    }
    return answer;
}

bool SaveFlow::MayReplace(const FileReadResult& onDisk, bool asLoaded, bool overwriteChosen) {
    if (asLoaded) {
        if (onDisk.modified != document_.fileTime) holder_.FileUnchanged(onDisk.modified);
        return true;
    }
    return overwriteChosen || AskAboutChangedFile(onDisk.modified) == ChangedFileAnswer::kOverwrite;
}

bool SaveFlow::Write(SaveImage bytes, const QString& done, bool overwriteChosen) {
    if (IsBusy()) return false;
    const QString saving = QStringLiteral("正在保存…");
    // What is read and compared on the work's thread: nothing changes the document meanwhile.
    struct Look {
        bool breaksSave = false;
        FileReadResult onDisk;
        bool asLoaded = false;   // the file holds the bytes the document was read from
        bool asWritten = false;  // the file already holds the bytes to write
        bool own = false;        // the bytes are the document's own, not an earlier version
    };
    Look look = RunWhileBusy(window_, saving, [&] {
        Look found;
        found.breaksSave = document_.wellFormed && !CheckMarshalStructure(bytes).ok;
        if (found.breaksSave) return found;
        // The game or another program may have written the file since it was read; writing our
        // bytes now would throw that away unless the player says so.
        found.onDisk = ReadSaveFile(document_.path);
        found.asLoaded = found.onDisk.ok && found.onDisk.bytes == *document_.fileBytes;
        found.asWritten = found.onDisk.ok && found.onDisk.bytes == bytes;
        found.own = bytes == document_.bytes;
        // the document's copy of them stands for them until the write is done: one save's
        // size less held while it is written
        if (found.asLoaded) found.onDisk.bytes = SaveImage();
        return found;
    });
    if (look.breaksSave) {
        Tell(MessageKind::kWarning, QStringLiteral("修改后的存档结构无效，未写入"));
        return false;
    }
    const FileReadResult& onDisk = look.onDisk;
    if (!onDisk.ok) {
        Tell(MessageKind::kWarning, QStringLiteral("保存失败：") + FileProblemText(onDisk.problem));
        return false;
    }
    if (!MayReplace(onDisk, look.asLoaded, overwriteChosen)) return false;
    if (look.asWritten) {
        TakeWritten(std::move(bytes), onDisk.modified, look.own);
        statusLine_.SetBackupNote(QStringLiteral("存档未改变，无需写入"));
        return false;
    }

    struct Written {
        FileWriteResult result;
        // an unknown time only costs a comparison of the bytes at the next save
        std::filesystem::file_time_type time = {};
    };
    Written written = RunWhileBusy(window_, saving, [&] {
        // the file as it is now is the one compared before the swap, and backed up
        const ByteView replaced = look.asLoaded ? ByteView(*document_.fileBytes) : onDisk.bytes;
        Written outcome{
            writer_.Write(document_.path, bytes, LoadedFile{replaced, onDisk.modified})};
        if (!outcome.result.ok) return outcome;
        if (LastWriteTime(document_.path, outcome.time)) outcome.time = {};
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
    if (!result.ok) {
        if (!notes.isEmpty()) statusLine_.SetBackupNote(notes.join(QStringLiteral("；")));
        return false;
    }
    if (!result.keptChangedPath.isEmpty()) {
        Tell(MessageKind::kWarning,
             QStringLiteral("写入时存档被其他程序修改，修改已写入；其他程序写入的内容另存为：") +
                 QDir::toNativeSeparators(result.keptChangedPath));
    }
    // the history keeps what the save replaced: the document's own copy when the file held it
    history_.Record(document_.path, look.asLoaded ? document_.fileBytes
                                                  : std::make_shared<const SaveImage>(
                                                        std::move(look.onDisk.bytes)));
    notes.prepend(QStringLiteral("已保存 ") +
                  QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + done);
    TakeWritten(std::move(bytes), written.time, look.own);
    statusLine_.SetBackupNote(notes.join(QStringLiteral("；")));
    return true;
}

void SaveFlow::TakeWritten(SaveImage bytes, std::filesystem::file_time_type fileTime, bool own) {
    if (own) {
        holder_.Saved(std::move(bytes), fileTime);
        return;
    }
    // an earlier version written over the save: the document is that version, read anew
    SaveDocument version = RunWhileBusy(window_, QStringLiteral("正在读取存档…"),
                                        [&] { return holder_.ReadVersion(std::move(bytes)); });
    holder_.Restored(std::move(version), fileTime);
}

}  // namespace tessaric
