#include "window/save_loader.h"

#include <QLineEdit>

#include "document/save_document.h"
#include "save/save_file.h"
#include "window/status_line.h"
#include "window/user_interface.h"

namespace tessaric {

SaveLoader::SaveLoader(SaveDocument& document, const TextCodec& codec, UserInterface& userInterface,
                       QLineEdit* pathBox, StatusLine& statusLine, QWidget* window)
    : document_(document),
      codec_(codec),
      userInterface_(userInterface),
      pathBox_(pathBox),
      statusLine_(statusLine),
      window_(window) {}

void SaveLoader::SetShowDocument(std::function<void()> showDocument) {
    showDocument_ = std::move(showDocument);
}

void SaveLoader::Warn(const QString& text) {
    userInterface_.ShowMessage(window_, MessageKind::kWarning, text);
}

bool SaveLoader::MayDropEdits() {
    return !document_.AnyModified() || userInterface_.ConfirmDiscardEdits(window_);
}

void SaveLoader::OpenSave() {
    const std::optional<QString> chosen = userInterface_.ChooseSaveFile(window_, document_.path);
    if (chosen && !chosen->isEmpty()) OpenFile(*chosen);
}

void SaveLoader::OpenFile(const QString& path) {
    if (!MayDropEdits()) return;
    // another save's backup is not this one's
    if (path != document_.path) statusLine_.SetBackupNote({});
    document_.path = path;
    LoadSave();
}

void SaveLoader::ReloadOnTabChange() {
    if (document_.IsOpen()) LoadSave();
}

void SaveLoader::LoadSave() {
    const QString path = document_.path;
    FileReadResult read = ReadSaveFile(path);
    if (!read.ok) {
        // the empty state, with no current file: a page change does not try the file again
        document_ = SaveDocument{};
        pathBox_->clear();
        statusLine_.SetSaveNote({});
        if (showDocument_) showDocument_();
        Warn(ReadFailureMessage(path, read));
        return;
    }
    document_ = BuildDocument(path, std::move(read.bytes), codec_);
    document_.fileTime = read.modified;
    pathBox_->setText(path);
    const bool looksLikeSave = document_.anchors.AnyFound();
    statusLine_.SetSaveNote(looksLikeSave && !document_.wellFormed
                                ? QStringLiteral("存档结构不完整，游戏可能无法读取")
                                : QString());
    if (showDocument_) showDocument_();
    if (!looksLikeSave) Warn(QStringLiteral("未找到存档数据，请确认选择的是游戏存档"));
}

}  // namespace tessaric
