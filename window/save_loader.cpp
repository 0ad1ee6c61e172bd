#include "save_loader.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "busy_work.h"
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
    // what a save under way writes is the document's to take
    if (IsBusy()) return DiskCheck::kAsRead;
    // the file's time and size tell most changes without reading it
    std::filesystem::file_time_type time;
    std::error_code error;
    if (!LastWriteTime(document.path, time) && time == document.fileTime &&
        std::filesystem::file_size(NativePath(document.path), error) ==
            document.fileBytes->size() &&
        !error) {
        return DiskCheck::kAsRead;
    }
    // compared a piece at a time off the window's thread: a newer time alone is no change
    struct Look {
        std::filesystem::file_time_type time;
        FileComparison compared;
    };
    const Look look = RunWhileBusy(window_, QStringLiteral("正在读取存档…"), [&] {
        Look found;
        if (const std::error_code timeError = LastWriteTime(document.path, found.time)) {
            found.compared.problem = FileProblem{.error = timeError};
            return found;
        }
        found.compared = CompareFile(document.path, *document.fileBytes);
        return found;
    });
    if (look.compared.same) {
        holder_.FileUnchanged(look.time);
        return DiskCheck::kAsRead;
    }
    if (holder_.IsModified()) {
        // a file that cannot be read now is left to the save, which says why
        return look.compared.problem ? DiskCheck::kAsRead : DiskCheck::kChangedUnderEdits;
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
    // read and indexed off the window's thread
    struct Read {
        FileReadResult file;
        std::optional<SaveDocument> document;
    };
    Read read = RunWhileBusy(window_, QStringLiteral("正在读取存档…"), [&] {
        Read found{ReadSaveFile(path), std::nullopt};
        if (found.file.ok) {
            found.document = BuildDocument(path, std::move(found.file.bytes), codec_);
            found.document->fileTime = found.file.modified;
        }
        return found;
    });
    if (!read.file.ok) {
        // the empty state, with no current file: a page change does not try the file again
        pathBox_->clear();
        holder_.Load(SaveDocument{});
        ShowHowToBegin();
        Warn(ReadFailureText(path, read.file.problem));
        return;
    }
    pathBox_->setText(QDir::toNativeSeparators(path));  // as Windows writes paths there
    holder_.Load(std::move(*read.document));
    const SaveDocument& document = holder_.document();
    const bool looksLikeSave = LooksLikeSave(document.bytes);
    statusLine_.SetSaveNote(looksLikeSave && !document.wellFormed
                                ? QStringLiteral("存档结构不完整，游戏可能无法读取")
                                : QString());
    if (!looksLikeSave) Warn(QStringLiteral("未找到存档数据，请确认选择的是游戏存档"));
}

}  // namespace tessaric
