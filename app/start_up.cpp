#include "start_up.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#include <string_view>

#include "main_window.h"
#include "save_loader.h"

namespace tessaric {

void SetUpApplication(QCoreApplication& application) {
    QCoreApplication::setOrganizationName(QStringLiteral("Tessaric"));
    QCoreApplication::setApplicationName(QStringLiteral("tessaric_save_editor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARIC_VERSION));

    // "qt_zh_CN" is the catalog of every Qt module both in a Qt installation and in the
    // translations Qt's deploy tool gathers next to the program.
    auto* translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qt_zh_CN"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        qWarning("Qt's Chinese translations (qt_zh_CN.qm) could not be loaded from %s",
                 qUtf8Printable(folder));
    }
    // Qt's texts that follow the default locale, such as the file types in the file dialog.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // A native file dialog (GTK's, KDE's, Windows') speaks the system's language, not Qt's.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

bool AsksForTextOnly(int argc, const char* const argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return false;  // what follows are file names
        if (argument == "-h" || argument == "-?" || argument == "--help" ||
            argument == "--help-all" || argument == "-v" || argument == "--version") {
            return true;
        }
    }
    return false;
}

QString SaveToOpen(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tessaric 存档修改器：修改游戏存档（.sav）中的队伍、编成所、六围与金钱。"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("存档"), QStringLiteral("启动后打开的存档"),
                                 QStringLiteral("[存档]"));
    parser.process(arguments);
    const QStringList saves = parser.positionalArguments();
    if (saves.size() > 1) parser.showHelp(EXIT_FAILURE);
    // Resolved now, against the folder the command was given in.
    return saves.isEmpty() ? QString() : QFileInfo(saves.front()).absoluteFilePath();
}

void ShowEditor(MainWindow& window, const QString& save) {
    QGuiApplication::setDesktopFileName(QStringLiteral(TESSARIC_APP_ID));
    QIcon icon;
    for (const int size : {16, 32, 48, 256}) {
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/tessaric_save_editor.png").arg(size));
    }
    QGuiApplication::setWindowIcon(icon);
    window.show();
    if (!save.isEmpty()) window.loader().OpenFile(save);
}

}  // namespace tessaric
