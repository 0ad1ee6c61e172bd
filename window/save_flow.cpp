#include "save_flow.h"

#include <QTime>

#include "document_holder.h"
#include "save/file_system.h"
#include "save/marshal_structure.h"
#include "save/save_file.h"
#include "status_line.h"
#include "user_interface.h"

namespace tessaric {

SaveFlow::SaveFlow(DocumentHolder& holder, UserInterface& userInterface, SaveFileWriter& writer,
                   StatusLine& statusLine, QWidget* window)
    : holder_(holder),
      document_(holder.document()),
      userInterface_(userInterface),
      writer_(writer),
      statusLine_(statusLine),
      window_(window) {}

void SaveFlow::Tell(MessageKind kind, const QString& text) {
    userInterface_.ShowMessage(window_, kind, text);
}

bool SaveFlow::Save() {
    if (!document_.IsOpen() || !holder_.IsModified()) return false;
    return Write(document_.bytes, QStringLiteral("（%1 处修改）").arg(holder_.EditCount()));
}

bool SaveFlow::Restore(SaveImage bytes) {
    if (!document_.IsOpen()) return false;
    return Write(std::move(bytes), QStringLiteral("（恢复早前版本）"));
}

bool SaveFlow::FileAsRead() {
    const FileReadResult onDisk = ReadSaveFile(document_.path);
    if (!onDisk.ok) {
        Tell(MessageKind::kWarning, QStringLiteral("保存失败：") + onDisk.error);
        return false;
    }
    if (onDisk.bytes != document_.fileBytes) {
        Tell(MessageKind::kWarning,
             QStringLiteral("存档已被其他程序修改，未写入；编辑器中的修改都还在"));
        return false;
    }
    if (onDisk.modified != document_.fileTime) holder_.FileUnchanged(onDisk.modified);
    return true;
}

bool SaveFlow::Write(SaveImage bytes, const QString& done) {
    if (document_.wellFormed && !CheckMarshalStructure(bytes).ok) {
        Tell(MessageKind::kWarning, QStringLiteral("修改后的存档结构无效，未写入"));
        return false;
    }
    // The game or another program may have written the file since it was read; writing our
    // bytes now would throw that away.
    if (!FileAsRead()) return false;
    if (bytes == document_.fileBytes) {
        holder_.Saved(std::move(bytes), document_.fileTime);
        statusLine_.SetBackupNote(QStringLiteral("存档未改变，无需写入"));
        return false;
    }

    const FileWriteResult result =
        writer_.Write(document_.path, bytes, LoadedFile{document_.fileBytes, document_.fileTime});
    // the backup is kept even when the save itself fails afterwards
    QString note;
    if (!result.backupPath.isEmpty()) note = QStringLiteral("已备份原存档：") + result.backupPath;
    if (!result.warning.isEmpty()) note += (note.isEmpty() ? "" : "；") + result.warning;
    if (result.backupsAheadOfClock) {
        note += (note.isEmpty() ? "" : "；") +
                QStringLiteral("有备份的时间晚于电脑的时钟，电脑的时钟可能不准；这些备份都已保留");
    }
    if (result.refusal == WriteRefusal::ReadOnly) {
        Tell(MessageKind::kWarning, QStringLiteral("存档是只读文件，未写入"));
    } else if (result.refusal == WriteRefusal::ChangedOnDisk) {
        Tell(MessageKind::kWarning,
             QStringLiteral("存档已被其他程序修改，未写入；编辑器中的修改都还在"));
    } else if (!result.ok) {
        Tell(MessageKind::kWarning, QStringLiteral("保存失败：") + result.error);
    }
    if (!result.ok) {
        if (!note.isEmpty()) statusLine_.SetBackupNote(note);
        return false;
    }
    if (!result.keptChangedPath.isEmpty()) {
        Tell(MessageKind::kWarning,
             QStringLiteral("写入时存档被其他程序修改，修改已写入；其他程序写入的内容另存为：") +
                 result.keptChangedPath);
    }
    history_.Record(document_.path, document_.fileBytes);
    std::error_code error;
    // an unknown time only costs a comparison of the bytes at the next save
    const auto written = std::filesystem::last_write_time(NativePath(document_.path), error);
    const QString saved = QStringLiteral("已保存 ") +
                          QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + done;
    holder_.Saved(std::move(bytes), error ? std::filesystem::file_time_type{} : written);
    statusLine_.SetBackupNote(note.isEmpty() ? saved : saved + QStringLiteral("；") + note);
    return true;
}

}  // namespace tessaric
