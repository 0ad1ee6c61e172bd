// Test programs that drive the real window: a QApplication on the offscreen platform, with
// settings of its own in a folder that lives as long as the program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // the window's size and the tree's columns are kept per user; a test keeps them here, in a
    // file (Windows keeps settings in the registry, which outlives the test)
    const QTemporaryDir settings;
    if (!settings.isValid()) return 1;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    // without these names QSettings neither reads nor writes
    QCoreApplication::setOrganizationName(QStringLiteral("Tessaric"));
    QCoreApplication::setApplicationName(QStringLiteral("window_tests"));
    return RUN_ALL_TESTS();
}
