// Start-up: the window with its state, then the message loop until the window is closed.
// No command line is read, and nothing is written at exit.

#include <QApplication>

#include "window/main_window.h"
#include "window/user_interface.h"
#include "save/save_file.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    tessaric::DesktopInterface userInterface;
    tessaric::SaveFileWriter writer;
    tessaric::MainWindow window(userInterface, writer);
    window.show();
    application.exec();
    return 0;
}
