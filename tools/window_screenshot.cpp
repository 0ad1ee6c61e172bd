// Renders the editor's window with a save opened on a chosen page to a PNG, for the README.
// Usage: window_screenshot SAVE PAGE_INDEX OUTPUT.png [WIDTHxHEIGHT]
// The window has its design size unless a larger one is given.

#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

#include "file/save_file.h"
#include "main_window.h"
#include "save_loader.h"
#include "tab_control.h"
#include "user_interface.h"

namespace {

// Messages go to the terminal instead of a box nobody can click.
class ConsoleInterface : public tessaric::UserInterface {
  public:
    std::optional<QString> ChooseSaveFile(QWidget*, const QString&) override { return {}; }
    std::optional<QString> ChooseExportFile(QWidget*, const QString&) override { return {}; }
    std::optional<QString> ChooseGameFolder(QWidget*, const QString&) override { return {}; }
    void ShowMessage(QWidget*, tessaric::MessageKind, const QString& text) override {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    // a screenshot writes nothing
    tessaric::EditsAnswer AskAboutEdits(QWidget*, const QString&) override {
        return tessaric::EditsAnswer::kDiscard;
    }
    tessaric::ChangedFileAnswer AskAboutChangedFile(QWidget*, const QString&) override {
        return tessaric::ChangedFileAnswer::kCancel;
    }
    bool ConfirmRestore(QWidget*, const QString&) override { return false; }
    bool Confirm(QWidget*, const QString&, const QString&) override { return false; }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s SAVE PAGE_INDEX OUTPUT.png [WIDTHxHEIGHT]\n", argv[0]);
        return 2;
    }
    ConsoleInterface userInterface;
    tessaric::SaveFileWriter writer;
    tessaric::MainWindow window(userInterface, writer);
    if (argc == 5) {
        const QStringList size = QString::fromLocal8Bit(argv[4]).split('x');
        if (size.size() == 2) window.resize(size[0].toInt(), size[1].toInt());
    }
    window.show();
    window.loader().OpenFile(QString::fromLocal8Bit(argv[1]));
    window.tabs()->setCurrentIndex(QString::fromLocal8Bit(argv[2]).toInt());
    const QString output = QString::fromLocal8Bit(argv[3]);
    bool saved = false;
    QTimer::singleShot(300, [&] {
        saved = window.grab().save(output);
        application.quit();
    });
    application.exec();
    return saved ? 0 : 1;
}
