/*
 * Puts the program's questions, messages and file choices to the user through Qt's modal dialogs,
 * each call returning once its dialog is closed. The choosers return a path, or nullopt when
 * cancelled. The questions go through Ask, which reports an answer by its position in the list;
 * the callers map that position to an enum or a bool, so the order of the answers and of the cases
 * must change together. The folder of the last save chosen is kept in the settings and shared by
 * the save and export dialogs.
 */
#include "user_interface.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <algorithm>
#include <utility>
#include <vector>

namespace tessaric {
namespace {

// The folder of the last save chosen in the dialog, kept across runs.
const QString kLastFolderKey = QStringLiteral("lastSaveFolder");

// A question with its answers as buttons; the last answers Esc and a closed box. Returns the
// index of the answer chosen.
std::size_t Ask(QWidget* parent, QMessageBox::Icon icon, const QString& question,
                std::initializer_list<std::pair<QString, QMessageBox::ButtonRole>> answers,
                std::size_t defaultAnswer) {
    QMessageBox box(icon, parent ? parent->windowTitle() : QString(), question,
                    QMessageBox::NoButton, parent);
    std::vector<QPushButton*> buttons;
    // Kept in the order of the answers, since a position here is the index returned; the box
    // itself may arrange its buttons differently by role and platform.
    for (const auto& [text, role] : answers) buttons.push_back(box.addButton(text, role));
    // defaultAnswer must be a valid position, and the list must not be empty, as back() is used
    // next.
    box.setDefaultButton(buttons[defaultAnswer]);
    box.setEscapeButton(buttons.back());
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    // If no button of the list was clicked, the last answer counts, so callers put the one that
    // changes nothing there: 2 for three answers.
    return chosen == buttons.end() ? buttons.size() - 1
                                   : static_cast<std::size_t>(chosen - buttons.begin());
}

}  // namespace

std::optional<QString> DesktopInterface::ChooseSaveFile(QWidget* parent,
                                                        const QString& lastFileName) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("通用对话框1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("存档文件（*.sav） (*.sav)"));
    QSettings settings;
    const QString lastFolder = settings.value(kLastFolderKey).toString();
    // A file name given by the caller wins over the remembered folder, which is used only if it
    // still exists.
    if (!lastFileName.isEmpty()) {
        dialog.selectFile(lastFileName);
    } else if (!lastFolder.isEmpty() && QDir(lastFolder).exists()) {
        dialog.setDirectory(lastFolder);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    settings.setValue(kLastFolderKey, QFileInfo(chosen).absolutePath());
    // Writes the settings now, so that status() below can report a failed write.
    settings.sync();
    // Only the next run's starting folder depends on it: the file is opened all the same.
    if (settings.status() != QSettings::NoError) {
        qWarning("The folder of the save could not be remembered in %s",
                 qUtf8Printable(settings.fileName()));
    }
    return chosen;
}

// A starting folder that is empty or gone is ignored, leaving the dialog's own default. The choice
// is returned without being stored here.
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
    // Added to a name typed without a suffix: "hero" becomes "hero.json".
    dialog.setDefaultSuffix(QStringLiteral("json"));
    // The folder is read but not updated, so exporting elsewhere does not change where the next
    // save is looked for.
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
    switch (Ask(parent, QMessageBox::Question, question,
                {{kSaveEditsAnswer, QMessageBox::AcceptRole},
                 {kDiscardEditsAnswer, QMessageBox::DestructiveRole},
                 {kKeepEditsAnswer, QMessageBox::RejectRole}},
                0)) {
        case 0:
            return EditsAnswer::kSave;
        case 1:
            return EditsAnswer::kDiscard;
        // Position 2, which is also what Esc and a closed box give.
        default:
            return EditsAnswer::kCancel;
    }
}

// Showing the differences is the default, so pressing Enter at once neither overwrites nor
// reloads; Esc gives position 3 and ends in kCancel.
ChangedFileAnswer DesktopInterface::AskAboutChangedFile(QWidget* parent, const QString& question) {
    switch (Ask(parent, QMessageBox::Warning, question,
                {{kShowDifferencesAnswer, QMessageBox::ActionRole},
                 {kOverwriteAnswer, QMessageBox::DestructiveRole},
                 {kReloadAnswer, QMessageBox::ResetRole},
                 {kKeepEditsAnswer, QMessageBox::RejectRole}},
                0)) {
        case 0:
            return ChangedFileAnswer::kShowDifferences;
        case 1:
            return ChangedFileAnswer::kOverwrite;
        case 2:
            return ChangedFileAnswer::kReload;
        default:
            return ChangedFileAnswer::kCancel;
    }
}

bool DesktopInterface::ConfirmRestore(QWidget* parent, const QString& question) {
    return Confirm(parent, question, kRestoreAnswer);
}

// True only if the first answer is chosen. Position 1 is both the default and the last answer, so
// Enter pressed at once, Esc and closing the box all give false.
bool DesktopInterface::Confirm(QWidget* parent, const QString& question, const QString& answer) {
    return Ask(parent, QMessageBox::Question, question,
               {{answer, QMessageBox::DestructiveRole},
                {kKeepEditsAnswer, QMessageBox::RejectRole}},
               1) == 0;
}

}  // namespace tessaric
