// Start-up: the command line, the window with the save it names, then the message loop until
// the window is closed.

#include <QApplication>
#include <QCoreApplication>

#include "file/save_file.h"
#include "main_window.h"
#include "start_up.h"
#include "user_interface.h"

int main(int argc, char* argv[]) {
    if (tessaric::AsksForTextOnly(argc, argv)) {
        tessaric::WriteToParentConsole();
        QCoreApplication application(argc, argv);
        tessaric::SetUpApplication(application);
        tessaric::SaveToOpen(QCoreApplication::arguments());  // prints and exits
    }
    QApplication application(argc, argv);
    tessaric::SetUpApplication(application);
    const QString save = tessaric::SaveToOpen(QApplication::arguments());
    tessaric::DesktopInterface userInterface;
    tessaric::SaveFileWriter writer;
    tessaric::MainWindow window(userInterface, writer);
    tessaric::ShowEditor(window, save);
    return QApplication::exec();
}
