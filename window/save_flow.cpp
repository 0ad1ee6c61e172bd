#include "save_flow.h"

#include "document_holder.h"
#include "outcome_texts.h"
#include "save/marshal_structure.h"
#include "save/save_file.h"
#include "save_loader.h"
#include "status_line.h"
#include "user_interface.h"

namespace tessaric {

SaveFlow::SaveFlow(DocumentHolder& holder, UserInterface& userInterface, SaveFileWriter& writer,
                   SaveLoader& loader, StatusLine& statusLine, QWidget* window)
    : holder_(holder),
      document_(holder.document()),
      userInterface_(userInterface),
      writer_(writer),
      loader_(loader),
      statusLine_(statusLine),
      window_(window) {}

void SaveFlow::Tell(MessageKind kind, const QString& text) {
    userInterface_.ShowMessage(window_, kind, text);
}

// Our bytes would throw away what another program wrote: the user sees its save instead.
void SaveFlow::ReloadChangedFile() {
    Tell(MessageKind::kWarning, QStringLiteral("存档已被其他程序修改，已重新读取，未写入"));
    loader_.LoadSave();
}

bool SaveFlow::Save(const Command& command) {
    if (!document_.IsOpen()) return false;

    SaveImage changed = document_.bytes;
    const Change change = command(document_, changed);
    if (change.Refused()) {
        Tell(MessageKind::kWarning, RefusalText(*change.refusal));
        return false;
    }
    if (document_.wellFormed && !CheckMarshalStructure(changed).ok) {
        Tell(MessageKind::kWarning, QStringLiteral("修改后的存档结构无效，未写入"));
        return false;
    }

    // The game or another program may have written the file since it was loaded; writing our
    // bytes now would throw that away.
    const FileReadResult onDisk = ReadSaveFile(document_.path);
    if (!onDisk.ok) {
        Tell(MessageKind::kWarning, QStringLiteral("保存失败：") + onDisk.error);
        return false;
    }
    if (onDisk.bytes != document_.bytes) {
        ReloadChangedFile();
        return false;
    }

    bool written = false;
    if (changed != document_.bytes) {
        const FileWriteResult result =
            writer_.Write(document_.path, changed, LoadedFile{document_.bytes, document_.fileTime});
        // the backup is kept even when the save itself fails afterwards
        QString note;
        if (!result.backupPath.isEmpty())
            note = QStringLiteral("已备份原存档：") + result.backupPath;
        if (!result.warning.isEmpty()) note += (note.isEmpty() ? "" : "；") + result.warning;
        if (result.backupsAheadOfClock) {
            note +=
                (note.isEmpty() ? "" : "；") +
                QStringLiteral("有备份的时间晚于电脑的时钟，电脑的时钟可能不准；这些备份都已保留");
        }
        if (!note.isEmpty()) statusLine_.SetBackupNote(note);
        if (result.refusal == WriteRefusal::ReadOnly) {
            Tell(MessageKind::kWarning, QStringLiteral("存档是只读文件，未写入"));
            return false;
        }
        if (result.refusal == WriteRefusal::ChangedOnDisk) {
            ReloadChangedFile();
            return false;
        }
        if (!result.ok) {
            Tell(MessageKind::kWarning, QStringLiteral("保存失败：") + result.error);
            return false;
        }
        if (!result.keptChangedPath.isEmpty()) {
            Tell(
                MessageKind::kWarning,
                QStringLiteral("写入时存档被其他程序修改，修改已写入；其他程序写入的内容另存为：") +
                    result.keptChangedPath);
        }
        history_.Record(document_.path, document_.bytes);
        written = true;
    }
    for (const StoryArrayLeft& note : change.notes) Tell(MessageKind::kInformation, NoteText(note));
    if (written) holder_.AnnounceSaved();
    loader_.LoadSave();
    return written;
}

}  // namespace tessaric
