#include "window/save_flow.h"

#include <QLabel>

#include "window/controls.h"
#include "window/editor_state.h"
#include "window/user_interface.h"
#include "window/save_loader.h"
#include "save/marshal_structure.h"
#include "save/save_file.h"

namespace tessaric {

QString MissingMarker(std::string_view marker) {
    return QStringLiteral("存档中找不到") + QString::fromUtf8(marker.data(), marker.size()) +
           QStringLiteral("，未写入");
}

SaveFlow::SaveFlow(const Controls& controls, EditorState& state, UserInterface& userInterface,
                   SaveFileWriter& writer, SaveLoader& loader, QWidget* window)
    : controls_(controls),
      state_(state),
      userInterface_(userInterface),
      writer_(writer),
      loader_(loader),
      window_(window) {}

void SaveFlow::Tell(const QString& text) { userInterface_.ShowMessage(window_, text); }

bool SaveFlow::Save(const Edit& edit) {
    if (state_.fileName.isEmpty()) return false;

    SaveImage changed = state_.image;
    const Change change = edit(changed);
    if (!change.refusal.isEmpty()) {
        Tell(change.refusal);
        return false;
    }
    if (state_.imageWellFormed && !CheckMarshalStructure(changed).ok) {
        Tell(QStringLiteral("修改后的存档结构无效，未写入"));
        return false;
    }

    // The game or another program may have written the file since it was loaded; writing our
    // bytes now would throw that away.
    const FileReadResult onDisk = ReadSaveFile(state_.fileName);
    if (!onDisk.ok) {
        Tell(QStringLiteral("保存失败：") + onDisk.error);
        return false;
    }
    if (onDisk.bytes != state_.image) {
        Tell(QStringLiteral("存档已被其他程序修改，已重新读取，未写入"));
        loader_.LoadSave();
        return false;
    }

    bool written = false;
    if (changed != state_.image) {
        const FileWriteResult result = writer_.Write(state_.fileName, changed);
        // the backup is kept even when the save itself fails afterwards
        if (!result.backupPath.isEmpty()) {
            controls_.statusLine->setText(QStringLiteral("已备份原存档：") + result.backupPath);
        }
        if (!result.ok) {
            Tell(QStringLiteral("保存失败：") + result.error);
            return false;
        }
        written = true;
    }
    for (const QString& note : change.notes) Tell(note);
    loader_.LoadSave();
    return written;
}

}  // namespace tessaric
