/*
 * Each setter replaces one note and rebuilds the whole label from all three, so the others stay;
 * an empty note drops out together with its separator.
 */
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

void StatusLine::SetNamesNote(const QString& note) {
    namesNote_ = note;
    Show();
}

void StatusLine::Show() {
    QStringList notes;
    for (const QString* note : {&saveNote_, &backupNote_, &namesNote_}) {
        if (!note->isEmpty()) notes << *note;
    }
    label_->setText(notes.join(QStringLiteral("　")));
}

}  // namespace tessaric
