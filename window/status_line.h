#pragma once
// The status line 状态栏 under the bottom bar: what the user should know without a modal box.
// It holds three notes side by side: one about the open save (a structure the game may not
// read), one about the last save's backup (where it went, and any warning of the write), and
// where the game's names came from.

#include <QString>

class QLabel;

namespace tessaric {

class StatusLine {
  public:
    explicit StatusLine(QLabel* label) : label_(label) {}

    void SetSaveNote(const QString& note);
    void SetBackupNote(const QString& note);
    void SetNamesNote(const QString& note);

  private:
    void Show();

    QLabel* label_;
    QString saveNote_;
    QString backupNote_;
    QString namesNote_;
};

}  // namespace tessaric
