#include "save_loader.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "document/save_document.h"
#include "document_holder.h"
#include "file/file_system.h"
#include "file/save_file.h"
#include "file_texts.h"
#include "marshal/marshal_format.h"
#include "status_line.h"
#include "user_interface.h"

namespace tessaric {
namespace {

// Whether the file begins otherwise than a Marshal 4.8 dump (a picture, a text, an exported
// JSON file, an empty file). A file that cannot be read is left to the read, which says why.
bool BeginsAsNoSave(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray start = file.read(2);
    return start.size() < 2 || static_cast<std::uint8_t>(start[0]) != marshal::kMajorVersion ||
           static_cast<std::uint8_t>(start[1]) != marshal::kMinorVersion;
}

}  // namespace

SaveLoader::SaveLoader(DocumentHolder& holder, const TextCodec& codec, UserInterface& userInterface,
                       QLineEdit* pathBox, StatusLine& statusLine, QWidget* window,
                       std::function<bool()> mayDropEdits)
    : holder_(holder),
      codec_(codec),
      userInterface_(userInterface),
      pathBox_(pathBox),
      statusLine_(statusLine),
      window_(window),
      mayDropEdits_(std::move(mayDropEdits)) {}

void SaveLoader::Warn(const QString& text) {
    userInterface_.ShowMessage(window_, MessageKind::kWarning, text);
}

void SaveLoader::OpenSave() {
    const std::optional<QString> chosen =
        userInterface_.ChooseSaveFile(window_, holder_.document().path);
    if (chosen && !chosen->isEmpty()) OpenFile(*chosen);
}

void SaveLoader::OpenFile(const QString& path) {
    // refused before anything is asked or dropped: the open save stays open
    if (BeginsAsNoSave(path)) {
        Warn(QStringLiteral("这不是游戏存档：") + QDir::toNativeSeparators(path));
        return;
    }
    if (!mayDropEdits_()) return;
    // another save's backup is not this one's
    if (path != holder_.document().path) statusLine_.SetBackupNote({});
    Load(path);
}

SaveLoader::DiskCheck SaveLoader::CheckFileOnDisk() {
    const SaveDocument& document = holder_.document();
    if (!document.IsOpen()) return DiskCheck::kAsRead;
    std::filesystem::file_time_type time;
    if (!LastWriteTime(document.path, time) && time == document.fileTime) return DiskCheck::kAsRead;
    const FileReadResult read = ReadSaveFile(document.path);
    if (read.ok && read.bytes == *document.fileBytes) {
        holder_.FileUnchanged(read.modified);
        return DiskCheck::kAsRead;
    }
    if (holder_.IsModified()) {
        // a file that cannot be read now is left to the save, which says why
        return read.ok ? DiskCheck::kChangedUnderEdits : DiskCheck::kAsRead;
    }
    Load(document.path);
    if (holder_.document().IsOpen()) {
        statusLine_.SetBackupNote(QStringLiteral("存档已被其他程序修改，已重新读取"));
    }
    return DiskCheck::kReadAgain;
}

void SaveLoader::ShowHowToBegin() {
    statusLine_.SetSaveNote(
        QStringLiteral("点击“打开存档”选择游戏存档（.sav），或把存档文件拖到窗口上"));
}

void SaveLoader::ReadAgain() {
    if (!holder_.document().IsOpen()) return;
    Load(holder_.document().path);
    if (holder_.document().IsOpen()) {
        statusLine_.SetBackupNote(QStringLiteral("已重新读取存档，编辑器中的修改已放弃"));
    }
}

void SaveLoader::Load(const QString& path) {
    FileReadResult read = ReadSaveFile(path);
    if (!read.ok) {
        // the empty state, with no current file: a page change does not try the file again
        pathBox_->clear();
        holder_.Load(SaveDocument{});
        ShowHowToBegin();
        Warn(ReadFailureText(path, read.problem));
        return;
    }
    pathBox_->setText(QDir::toNativeSeparators(path));  // as Windows writes paths there
    SaveDocument loaded = BuildDocument(path, std::move(read.bytes), codec_);
    loaded.fileTime = read.modified;
    holder_.Load(std::move(loaded));
    const SaveDocument& document = holder_.document();
    const bool looksLikeSave = LooksLikeSave(document.bytes);
    statusLine_.SetSaveNote(looksLikeSave && !document.wellFormed
                                ? QStringLiteral("存档结构不完整，游戏可能无法读取")
                                : QString());
    if (!looksLikeSave) Warn(QStringLiteral("未找到存档数据，请确认选择的是游戏存档"));
}

}  // namespace tessaric
