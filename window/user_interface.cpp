#include "user_interface.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

namespace tessaric {
namespace {

// The folder of the last save chosen in the dialog, kept across runs.
const QString kLastFolderKey = QStringLiteral("lastSaveFolder");

}  // namespace

std::optional<QString> DesktopInterface::ChooseSaveFile(QWidget* parent,
                                                        const QString& lastFileName) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("通用对话框1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("存档文件（*.sav） (*.sav)"));
    QSettings settings;
    const QString lastFolder = settings.value(kLastFolderKey).toString();
    if (!lastFileName.isEmpty()) {
        dialog.selectFile(lastFileName);
    } else if (!lastFolder.isEmpty() && QDir(lastFolder).exists()) {
        dialog.setDirectory(lastFolder);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    settings.setValue(kLastFolderKey, QFileInfo(chosen).absolutePath());
    settings.sync();
    // Only the next run's starting folder depends on it: the file is opened all the same.
    if (settings.status() != QSettings::NoError) {
        qWarning("The folder of the save could not be remembered in %s",
                 qUtf8Printable(settings.fileName()));
    }
    return chosen;
}

std::optional<QString> DesktopInterface::ChooseGameFolder(QWidget* parent, const QString& start) {
    QFileDialog dialog(parent,
                       QStringLiteral("选择游戏文件夹（其中有 Data 文件夹或 Game.rgssad）"));
    dialog.setObjectName(QStringLiteral("游戏文件夹对话框"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!start.isEmpty() && QDir(start).exists()) dialog.setDirectory(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> DesktopInterface::ChooseExportFile(QWidget* parent,
                                                          const QString& suggestedName) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("导出对话框"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("JSON 文件（*.json） (*.json)"));
    dialog.setDefaultSuffix(QStringLiteral("json"));
    const QString lastFolder = QSettings().value(kLastFolderKey).toString();
    if (!lastFolder.isEmpty() && QDir(lastFolder).exists()) dialog.setDirectory(lastFolder);
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void DesktopInterface::ShowMessage(QWidget* parent, MessageKind kind, const QString& text) {
    const QMessageBox::Icon icon =
        kind == MessageKind::kWarning ? QMessageBox::Warning : QMessageBox::Information;
    QMessageBox box(icon, parent ? parent->windowTitle() : QString(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

EditsAnswer DesktopInterface::AskAboutEdits(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, parent ? parent->windowTitle() : QString(), question,
                    QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(kSaveEditsAnswer, QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(kDiscardEditsAnswer, QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(kKeepEditsAnswer, QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == save) return EditsAnswer::kSave;
    return box.clickedButton() == discard ? EditsAnswer::kDiscard : EditsAnswer::kCancel;
}

ChangedFileAnswer DesktopInterface::AskAboutChangedFile(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Warning, parent ? parent->windowTitle() : QString(), question,
                    QMessageBox::NoButton, parent);
    QPushButton* show = box.addButton(kShowDifferencesAnswer, QMessageBox::ActionRole);
    QPushButton* overwrite = box.addButton(kOverwriteAnswer, QMessageBox::DestructiveRole);
    QPushButton* reload = box.addButton(kReloadAnswer, QMessageBox::ResetRole);
    QPushButton* keep = box.addButton(kKeepEditsAnswer, QMessageBox::RejectRole);
    box.setDefaultButton(show);
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == show) return ChangedFileAnswer::kShowDifferences;
    if (box.clickedButton() == overwrite) return ChangedFileAnswer::kOverwrite;
    return box.clickedButton() == reload ? ChangedFileAnswer::kReload : ChangedFileAnswer::kCancel;
}

bool DesktopInterface::ConfirmRestore(QWidget* parent, const QString& question) {
    return Confirm(parent, question, kRestoreAnswer);
}

bool DesktopInterface::Confirm(QWidget* parent, const QString& question, const QString& answer) {
    QMessageBox box(QMessageBox::Question, parent ? parent->windowTitle() : QString(), question,
                    QMessageBox::NoButton, parent);
    QPushButton* restore = box.addButton(answer, QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(kKeepEditsAnswer, QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == restore;
}

}  // namespace tessaric
