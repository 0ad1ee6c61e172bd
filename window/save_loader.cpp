#include "window/save_loader.h"

#include <QLineEdit>

#include "document/save_document.h"
#include "save/save_file.h"
#include "window/user_interface.h"

namespace tessaric {

SaveLoader::SaveLoader(SaveDocument& document, const TextCodec& codec, UserInterface& userInterface,
                       QLineEdit* pathBox, QWidget* window)
    : document_(document),
      codec_(codec),
      userInterface_(userInterface),
      pathBox_(pathBox),
      window_(window) {}

void SaveLoader::SetShowDocument(std::function<void()> showDocument) {
    showDocument_ = std::move(showDocument);
}

void SaveLoader::OpenSave() {
    const std::optional<QString> chosen = userInterface_.ChooseSaveFile(window_, document_.path);
    if (chosen && !chosen->isEmpty()) OpenFile(*chosen);
}

void SaveLoader::OpenFile(const QString& path) {
    document_.path = path;
    LoadSave();
}

void SaveLoader::ReloadOnTabChange() {
    if (document_.IsOpen()) LoadSave();
}

void SaveLoader::LoadSave() {
    const QString path = document_.path;
    pathBox_->setText(path);
    FileReadResult read = ReadSaveFile(path);
    document_ = BuildDocument(path, std::move(read.bytes), codec_);
    if (!read.ok) {
        userInterface_.ShowMessage(window_, QStringLiteral("无法读取文件：") + path);
    } else if (!document_.anchors.AnyFound()) {
        userInterface_.ShowMessage(window_,
                                   QStringLiteral("未找到存档数据，请确认选择的是游戏存档"));
    }
    if (showDocument_) showDocument_();
}

}  // namespace tessaric
