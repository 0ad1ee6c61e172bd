#include "window/user_interface.h"

#include <QFileDialog>
#include <QMessageBox>

namespace tessaric {

std::optional<QString> DesktopInterface::ChooseSaveFile(QWidget* parent,
                                                        const QString& lastFileName) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("通用对话框1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("存档文件（*.sav） (*.sav)"));
    if (!lastFileName.isEmpty()) dialog.selectFile(lastFileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void DesktopInterface::ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, parent ? parent->windowTitle() : QString(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace tessaric
