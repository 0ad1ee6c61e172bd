#pragma once
// Start-up, apart from main() so that tests drive it: the application's names and version,
// Qt's own texts in Chinese, the command line, and the window with the save it names.

#include <QString>
#include <QStringList>

class QApplication;

namespace tessaric {

class MainWindow;

// Names the application (its settings, its desktop entry), gives it its version and icon, and
// makes Qt's own dialogs, buttons and menus speak Chinese whatever the system's language.
void SetUpApplication(QApplication& application);

// Reads the command line: --help, --version and a wrong option print and end the program.
// Returns the absolute path of the save named, or an empty string when none is.
QString SaveToOpen(const QStringList& arguments);

// Shows the window, then opens the save (if any) as if it had been chosen in the dialog.
void ShowEditor(MainWindow& window, const QString& save);

}  // namespace tessaric
