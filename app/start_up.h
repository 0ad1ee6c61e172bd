#pragma once
// Start-up, apart from main() so that tests drive it: the application's names and version,
// Qt's own texts in Chinese, the command line, and the window with the save it names.

#include <QString>
#include <QStringList>
#include <cstdio>

class QCoreApplication;

namespace tessaric {

class MainWindow;

// Names the application (its settings), gives it its version, and makes Qt's own dialogs,
// buttons and menus speak Chinese whatever the system's language.
void SetUpApplication(QCoreApplication& application);

// Whether the command line asks for --help, --version, --export-json or --diff: those are
// answered before the window system is reached, so that they work where there is no display.
bool AsksForTextOnly(int argc, const char* const argv[]);

// On Windows, where the editor is a windowed program, sends standard output and standard error
// that lead nowhere to the console the program was started from, if any. Nothing elsewhere.
void WriteToParentConsole();

// --diff BEFORE AFTER: one line per difference, "path<TAB>value before<TAB>value after" (a tab or
// line break inside a value written as \t, \n, \r). Returns the exit code: 0 when the saves
// are equal, 1 when they differ, 2 when either cannot be read or fails the structure check,
// with the reason on `errors`. With `labels` (--labels), a fourth column: what the place means
// and the values with their names, from the game folder of BEFORE ("队伍第 2 人：3 关羽 → 4 张飞").
int CompareSaveFiles(const QString& before, const QString& after, std::FILE* out, std::FILE* errors,
                     bool labels = false);

// Reads the command line: --help, --version, --export-json, --diff and a wrong option print and
// end the program. Returns the absolute path of the save named, or an empty string when none is.
QString SaveToOpen(const QStringList& arguments);

// `--export-json SAVE`: the whole save as JSON (tree/json_export.h) on standard output;
// `withNames` (--names): ids labelled with the names of the save's game. Returns the exit code:
// 0, or 1 with the reason on standard error.
int ExportJson(const QString& save, bool withNames = false);

// Gives the editor its icon and its name on the desktop, shows the window, then opens the save
// (if any) as if it had been chosen in the dialog.
void ShowEditor(MainWindow& window, const QString& save);

}  // namespace tessaric
