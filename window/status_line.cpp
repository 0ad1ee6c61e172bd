#include "status_line.h"

#include <QLabel>

namespace tessaric {

void StatusLine::SetSaveNote(const QString& note) {
    saveNote_ = note;
    Show();
}

void StatusLine::SetBackupNote(const QString& note) {
    backupNote_ = note;
    Show();
}

void StatusLine::Show() {
    QString text = backupNote_;
    if (!saveNote_.isEmpty()) text = text.isEmpty() ? saveNote_ : saveNote_ + "　" + text;
    label_->setText(text);
}

}  // namespace tessaric
