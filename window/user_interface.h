#pragma once
// What the handlers ask of the person at the screen: a file to open or export to, an acknowledged
// message, and whether edits not yet saved may be dropped. Tests replace it to choose files,
// observe messages and answer questions without modal dialogs.

#include <QString>
#include <optional>

class QWidget;

namespace tessaric {

// Refusals and failures warn; notes inform.
enum class MessageKind { kInformation, kWarning };
// The answers to the question before edits not yet saved would be dropped.
enum class EditsAnswer { kSave, kDiscard, kCancel };
// The answers when the file changed on disk while edits are pending.
enum class ChangedFileAnswer { kShowDifferences, kOverwrite, kReload, kCancel };

class UserInterface {
  public:
    virtual ~UserInterface() = default;
    // The save the user picked, or nothing when the dialog was cancelled.
    virtual std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& lastFileName) = 0;
    // The file a row is exported to, `suggestedName` offered; nothing when the dialog was
    // cancelled.
    virtual std::optional<QString> ChooseExportFile(QWidget* parent,
                                                    const QString& suggestedName) = 0;
    // The game's folder, whose database names the save's ids; `start` offered; nothing when the
    // dialog was cancelled.
    virtual std::optional<QString> ChooseGameFolder(QWidget* parent, const QString& start) = 0;
    // A message box with one OK button.
    virtual void ShowMessage(QWidget* parent, MessageKind kind, const QString& text) = 0;
    // Asked before edits not yet saved would be dropped (closing, opening another save):
    // save them first, drop them, or do neither.
    virtual EditsAnswer AskAboutEdits(QWidget* parent, const QString& question) = 0;
    // Asked when another program changed the file while edits are pending: compare, write the
    // edits over it, read it again (dropping the edits), or do nothing now.
    virtual ChangedFileAnswer AskAboutChangedFile(QWidget* parent, const QString& question) = 0;
    // Asked before an earlier version is written over the save: true to write it.
    virtual bool ConfirmRestore(QWidget* parent, const QString& question) = 0;
    // Asked before a command that changes much at once: true when the user chose `answer`.
    virtual bool Confirm(QWidget* parent, const QString& question, const QString& answer) = 0;
};

// The open-file dialog 通用对话框1 and message boxes.
class DesktopInterface : public UserInterface {
  public:
    std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& lastFileName) override;
    std::optional<QString> ChooseExportFile(QWidget* parent, const QString& suggestedName) override;
    std::optional<QString> ChooseGameFolder(QWidget* parent, const QString& start) override;
    void ShowMessage(QWidget* parent, MessageKind kind, const QString& text) override;
    EditsAnswer AskAboutEdits(QWidget* parent, const QString& question) override;
    ChangedFileAnswer AskAboutChangedFile(QWidget* parent, const QString& question) override;
    bool ConfirmRestore(QWidget* parent, const QString& question) override;
    bool Confirm(QWidget* parent, const QString& question, const QString& answer) override;
};

// The answers to the question before unsaved edits are dropped.
inline const QString kSaveEditsAnswer = QStringLiteral("保存");
inline const QString kDiscardEditsAnswer = QStringLiteral("不保存");
inline const QString kKeepEditsAnswer = QStringLiteral("取消");
// The answers when the file changed on disk, besides 取消.
inline const QString kShowDifferencesAnswer = QStringLiteral("查看差异");
inline const QString kOverwriteAnswer = QStringLiteral("覆盖");
inline const QString kReloadAnswer = QStringLiteral("重新读取");
// The answer that writes an earlier version over the save.
inline const QString kRestoreAnswer = QStringLiteral("恢复");

}  // namespace tessaric
