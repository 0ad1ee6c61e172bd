/*
 * Checks what happens between the command line and the first window. Some tests pass argument
 * lists to the start-up functions in this process and read the window through a harness; others
 * run the built program in a child process and compare its exit code, standard output and standard
 * error. The saves are made by Ruby fixtures from a literal array, each element of which is
 * compared and exported as an object of its own. The current folder and the settings location
 * belong to the whole process, so a test that touches them must do so before the code that depends
 * on them runs.
 */
#include "start_up.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "support/ruby_save.h"
#include "support/window_harness.h"
#include "user_interface.h"

namespace tessaric {
namespace {

constexpr const char* kSave = "[Game_Party.new(actors: [1, 2, 214], actors2: [5], gold: 10)]";
// Takes the place of argv[0]: the argument lists start with the program's name, as main receives
// them.
constexpr const char* kProgram = "tessaric_save_editor";

TEST(CommandLine, ASaveNamedOnTheCommandLineIsOpened) {
    const QString path = test::BuildSaveFile(kSave, "Save01.sav");
    // named relative to the folder the command is given in
    const QString startFolder = QDir::currentPath();
    // The current folder is shared by the whole process, so it is changed just for the call that
    // resolves the relative name.
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(path).absolutePath()));
    const QString save = SaveToOpen({kProgram, "Save01.sav"});
    // Going back before the window opens the save is part of the check: a result still relative to
    // the save's folder would no longer lead to the file.
    ASSERT_TRUE(QDir::setCurrent(startFolder));

    test::WindowHarness harness;
    ShowEditor(harness.window(), save);
    EXPECT_EQ(harness.controls().pathBox->text(), QDir::toNativeSeparators(path));
    // Ids 1 and 2 appear as 6 and 7, the bytes Marshal stores for them (small positive integers
    // are written as the value plus 5). 214 is too large for that form; it is stored as a length
    // byte and then the byte 214, and appears unchanged.
    EXPECT_EQ(test::ItemsOf(harness.controls().partyList),
              (QStringList{"未知:6", "刘备:7", "邓艾:214"}));
    EXPECT_EQ(harness.controls().moneyBox->text(), "10");
    EXPECT_TRUE(harness.ui().messages.isEmpty());
}

TEST(CommandLine, WithoutASaveTheWindowIsEmpty) {
    // With no save named the result is an empty string, which ShowEditor has to accept without
    // trying to open it or showing a message.
    const QString save = SaveToOpen({kProgram});
    EXPECT_TRUE(save.isEmpty());
    test::WindowHarness harness;
    ShowEditor(harness.window(), save);
    EXPECT_TRUE(harness.controls().pathBox->text().isEmpty());
    EXPECT_EQ(harness.controls().partyList->count(), 0);
    EXPECT_TRUE(harness.ui().messages.isEmpty());
}

// The program itself, where no window system can be reached: the save as JSON on standard
// output, read by Ruby's JSON as the objects Ruby's Marshal loads; a save it cannot read gives
// the reason and a failure.
TEST(CommandLine, ExportJsonPrintsTheSaveWithoutADisplay) {
    // Covers values JSON has no direct form for: a symbol, a string with a byte that is not valid
    // UTF-8, and one string held twice, which Marshal writes the second time as a link to the
    // first.
    const QString save = test::BuildSaveFile(
        "[Game_Party.new(gold: 10, weapons: {14 => 2}), [1.5, :sym, \"\\xFF\".b, [s = \"文\", "
        "s]]]");
    // Standard output is returned as raw bytes, so that the file Ruby reads later holds exactly
    // what was printed; standard error is decoded because it is searched for text. With the xcb
    // platform and no display named, an attempt to open a window system would fail.
    const auto run = [](const QStringList& arguments) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", "");
        environment.insert("WAYLAND_DISPLAY", "");
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(EDITOR_PROGRAM), arguments);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // lambda that returns one.
        EXPECT_TRUE(program.waitForFinished(60000));
        return std::make_tuple(program.exitCode(), program.readAllStandardOutput(),
                               QString::fromUtf8(program.readAllStandardError()));
    };
    for (const QStringList& arguments :
         {QStringList{"--export-json", save}, QStringList{"--export-json=" + save}}) {
        const auto [code, json, errors] = run(arguments);
        EXPECT_EQ(code, 0) << errors.toStdString();
        const QString jsonPath = test::TempDir() + "/exported.json";
        test::WriteBytes(jsonPath, Bytes(json.begin(), json.end()));
        // Ruby gets both paths in one JSON request, loads the save itself and answers SAME when
        // the two trees agree, so the expected values need not be repeated here.
        test::RubySession ruby("tree_walk.rb");
        EXPECT_EQ(ruby.Ask(R"({"save": ")" + test::RubyPath(save) + R"(", "json": ")" +
                           test::RubyPath(jsonPath) + "\"}"),
                  "SAME\n");
    }

    const QString missing = test::TempDir() + "/missing.sav";
    const auto [code, json, errors] = run({"--export-json", missing});
    EXPECT_EQ(code, 1);
    // A failed export leaves standard output empty, so a reader of the output never takes part of
    // a save for a whole one.
    EXPECT_TRUE(json.isEmpty());
    EXPECT_TRUE(errors.contains(QDir::toNativeSeparators(missing))) << errors.toStdString();
}

// With --names, the ids the editor names carry their names (the fixed tables first, then the
// game's data found as the window finds it, above the save); the output stays JSON. A save that
// fails the check says why.
TEST(CommandLine, ExportJsonWithNamesLabelsTheIds) {
    const QString game = test::TempDir() + "/export_game";
    QDir().mkpath(game + "/Save");
    test::RunFixture("game_database.rb",
                     "GameDatabase.write_archive(ARGV[0], GameDatabase.standard)", {game});
    const QString save = game + "/Save/Save01.sav";
    // QFile::rename does not overwrite, so a save already lying at the target stops the test here.
    ASSERT_TRUE(QFile::rename(
        test::BuildSaveFile("[Game_Party.new(actors: [1, 2], items: {1 => 3, 9 => 1})]"), save));
    const auto run = [](const QStringList& arguments) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(EDITOR_PROGRAM), arguments);
        EXPECT_TRUE(program.waitForFinished(60000));
        return std::make_tuple(program.exitCode(),
                               QString::fromUtf8(program.readAllStandardOutput()),
                               QString::fromUtf8(program.readAllStandardError()));
    };
    const auto [code, json, errors] = run({"--export-json", save, "--names"});
    EXPECT_EQ(code, 0) << errors.toStdString();
    EXPECT_TRUE(
        json.contains(R"("@actors":[{"@value":1,"@label":"关羽"},{"@value":2,"@label":"刘备"}])"))
        << json.toStdString();
    // A hash is written as a list of key and value pairs, which keeps its integer keys as numbers.
    // Key 1 carries a label, the count 3 beside it does not, and key 9, with no name, stays a bare
    // number.
    EXPECT_TRUE(json.contains(R"([[{"@value":1,"@label":"伤药"},3],[9,1]])")) << json.toStdString();
    const QString jsonPath = test::TempDir() + "/labelled.json";
    const QByteArray utf8 = json.toUtf8();
    test::WriteBytes(jsonPath, Bytes(utf8.begin(), utf8.end()));
    // Parsing proves the labelled output is still valid JSON; its size is 1 because the save holds
    // one object.
    EXPECT_EQ(
        test::RunFixture("game_database.rb",
                         "require 'json'; print JSON.parse(File.read(ARGV[0])).size", {jsonPath}),
        "1");
    // without --names, as before
    EXPECT_TRUE(std::get<1>(run({"--export-json", save})).contains(R"("@actors":[1,2])"));

    const QString cut = test::TempDir() + "/cut_export.sav";
    const Bytes whole = test::ReadBytes(save);
    test::WriteBytes(cut, ByteView(whole).first(whole.size() - 2));
    const auto [cutCode, cutJson, cutErrors] = run({"--export-json", cut});
    EXPECT_EQ(cutCode, 1);
    // The message counts bytes from 1. If the whole save had 100 bytes, the cut one would have 98,
    // the data would end at offset 98, and byte 99 would be reported: the whole size minus 1.
    EXPECT_TRUE(
        cutErrors.contains(QStringLiteral("存档结构检查未通过，无法导出（第 %1 字节：数据提前结束")
                               .arg(whole.size() - 1)))
        << cutErrors.toStdString();
}

TEST(CommandLine, HelpAndVersionAreToldApartFromASave) {
    // An option counts wherever it stands, also after a save's name, and the export counts in both
    // spellings. A save's name alone, or no argument, leads to the window.
    const struct {
        std::vector<const char*> arguments;
        bool textOnly;
    } cases[] = {
        {{kProgram}, false},
        {{kProgram, "Save01.sav"}, false},
        {{kProgram, "--version"}, true},
        {{kProgram, "Save01.sav", "-v"}, true},
        {{kProgram, "-h"}, true},
        {{kProgram, "--help-all"}, true},
        {{kProgram, "--export-json", "Save01.sav"}, true},
        {{kProgram, "--export-json=Save01.sav"}, true},
        {{kProgram, "--diff", "A.sav", "B.sav"}, true},
        {{kProgram, "--", "--version"}, false},  // a save named --version
    };
    for (const auto& [arguments, textOnly] : cases) {
        EXPECT_EQ(AsksForTextOnly(static_cast<int>(arguments.size()), arguments.data()), textOnly)
            << arguments.back();
    }
}

TEST(CommandLine, AnUnreadableSaveGetsTheDialogsMessage) {
    const QString missing = test::TempDir() + "/missing.sav";
    test::WindowHarness fromCommandLine;
    ShowEditor(fromCommandLine.window(), SaveToOpen({kProgram, missing}));
    test::WindowHarness fromDialog;
    fromDialog.Open(missing);
    // Without this check two empty message lists would compare equal and the test would pass
    // without any message shown.
    ASSERT_FALSE(fromDialog.ui().messages.isEmpty());
    EXPECT_EQ(fromCommandLine.ui().messages, fromDialog.ui().messages);
}

// Keeps the settings, Qt's own included (a file dialog keeps its state there), in the test's
// folder instead of the user's.
void KeepSettingsInTestFolder() {
    // The path is set for each format separately and does not affect QSettings objects that
    // already exist, so this must run before the code under test creates one. It stays in force
    // for the rest of the process.
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, test::TempDir());
    }
    // Applies to QSettings objects made without naming a format; they then write a file in the
    // folder set above.
    QSettings::setDefaultFormat(QSettings::IniFormat);
}

// --diff through the real program, where no window system can be reached.
TEST(CommandLine, DiffPrintsTheDifferencesAndExitsAsDiffDoes) {
    const QString before =
        test::BuildSaveFile("[Game_Party.new(gold: 10), Game_System.new(\"a\\tb\")]", "a.sav");
    const QString after =
        test::BuildSaveFile("[Game_Party.new(gold: 20), Game_System.new('c')]", "b.sav");
    const QString cut = test::TempDir() + "/cut.sav";
    const Bytes whole = test::ReadBytes(before);
    test::WriteBytes(cut, ByteView(whole).first(whole.size() - 3));
    const QString missing = test::TempDir() + "/missing.sav";
    // Exit codes follow diff: 0 for equal saves, 1 for differences, 2 when a save cannot be
    // compared. Columns are separated by tabs, so the tab inside the note is printed as a
    // backslash and a t and cannot be mistaken for a separator.
    const struct {
        QString before;
        QString after;
        int exitCode;
        const char* out;
        const char* error;  // what the reason on stderr holds
    } cases[] = {
        {before, before, 0, "", ""},
        {before, after, 1, "Game_Party › @gold\t10\t20\nGame_System › @note\ta\\tb\tc\n", ""},
        {before, cut, 2, "", "存档结构检查未通过"},
        {missing, after, 2, "", "无法读取文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after.toStdString());
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", "");
        environment.insert("WAYLAND_DISPLAY", "");
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(EDITOR_PROGRAM), {"--diff", c.before, c.after});
        ASSERT_TRUE(program.waitForFinished(30000));
        // The exit code means something only after a normal exit, so a crash is told apart first.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.exitCode);
        std::string out = program.readAllStandardOutput().toStdString();
#ifdef _WIN32
        out = QString::fromStdString(out).replace("\r\n", "\n").toStdString();  // text mode
#endif
        EXPECT_EQ(out, c.out);
        const QString error = QString::fromUtf8(program.readAllStandardError());
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
        // Standard error has text exactly when the exit code is 2; finding differences is a
        // result, not an error.
        EXPECT_EQ(error.isEmpty(), c.exitCode != 2);
    }
}

// The text a stream was given, from its start.
std::string WrittenTo(std::FILE* stream) {
    // A stream that was just written must be repositioned before it is read; rewinding does that
    // and also flushes what is still buffered.
    std::rewind(stream);
    std::string text;
    // The character is kept as an int until it has been compared, so that a byte 0xFF is not taken
    // for EOF.
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) text += static_cast<char>(c);
    return text;
}

// --diff --labels: each row's label and, where a value stands for a name, both values with their
// names; a value cut or summed up by its size says the size in both columns.
TEST(CommandLine, DiffWithLabelsNamesTheValues) {
    const QString before = test::BuildSaveFile(
        "[Game_Party.new(gold: 10, actors: [3, 4]), Blob.new('abc'.b), ['a' * 400]]", "a.sav");
    const QString after = test::BuildSaveFile(
        "[Game_Party.new(gold: 20, actors: [3, 5]), Blob.new('abd'.b), ['a' * 401]]", "b.sav");
    // The temporary files are removed when closed. If tmpfile fails, the pointer is null and the
    // deleter is not called; the assertion below then ends the test.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> errors(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(out && errors);
    EXPECT_EQ(CompareSaveFiles(before, after, out.get(), errors.get(), true), 1);
    // The strings of 400 and 401 bytes are both cut to the same 300 characters, so only the size
    // behind them shows the difference.
    const std::string cut = std::string(300, 'a') + "…";
    // The label counts members from 1, so index [1] is the second. The Blob row appears although
    // both columns read the same, because 'abc' and 'abd' differ in content but not in size. Rows
    // without a label keep their last tab, so every row has four columns.
    EXPECT_EQ(WrittenTo(out.get()),
              "Game_Party › @actors › [1]\t4\t5\t队伍第 2 人：4 张飞 → 5 赵云\n"
              "Game_Party › @actors2 › [1]\t4\t5\t编成所第 2 人：4 张飞 → 5 赵云\n"
              "Game_Party › @gold\t10\t20\t金钱\n"
              "Blob\tBlob (3 字节)\tBlob (3 字节)\t\n"
              "Array › [0]\t" +
                  cut + " (400 字节)\t" + cut + " (401 字节)\t\n");
    EXPECT_EQ(WrittenTo(errors.get()), "");
}

TEST(Translations, QtsOwnTextsAreChinese) {
    // Comes before the set-up and the dialog, so that neither reads or writes the user's own
    // settings.
    KeepSettingsInTestFolder();
    SetUpApplication(*QCoreApplication::instance());

    QMessageBox box(QMessageBox::Warning, "", "", QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), "确定");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "取消");

    QLineEdit lineEdit;
    // The caller owns the menu that createStandardContextMenu returns.
    const std::unique_ptr<QMenu> menu(lineEdit.createStandardContextMenu());
    QStringList actions;
    // An action's text may carry its shortcut after a tab; only the part before it is compared.
    for (const QAction* action : menu->actions()) actions << action->text().section('\t', 0, 0);
    EXPECT_TRUE(actions.contains("撤消(&U)")) << actions.join(' ').toStdString();
    EXPECT_TRUE(actions.contains("粘贴(&P)")) << actions.join(' ').toStdString();

    QFileDialog dialog;
    dialog.show();
    // The label is looked up by the object name Qt gives it in its own dialog, so finding none
    // means that the platform's dialog is in use.
    const auto* lookIn = dialog.findChild<QLabel*>("lookInLabel");
    ASSERT_NE(lookIn, nullptr) << "not Qt's own dialog";
    EXPECT_EQ(lookIn->text(), "查找范围：");
}

// Answers the file dialog that opens next: notes the folder it shows, then types the file name
// and presses Enter, or presses Escape when there is no name.
std::optional<QString> ChooseInDialog(DesktopInterface& ui, const QString& fileName,
                                      QString& folderShown) {
    // Queued before the dialog opens, because ChooseSaveFile does not return until the dialog is
    // closed: the timer fires inside the dialog's own event loop. The captured references are
    // valid for as long as that call is running.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) {
            ADD_FAILURE() << "no file dialog";
            // Closes whatever else is open, as a modal window left standing would block the test
            // for good.
            if (modal != nullptr) modal->close();
            return;
        }
        folderShown = dialog->directory().absolutePath();
        auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
        // Without a name box nothing can be typed, so this case is cancelled too instead of
        // leaving the dialog open.
        if (fileName.isEmpty() || nameBox == nullptr) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        nameBox->setText(fileName);
        QTest::keyClick(nameBox, Qt::Key_Return);
    });
    return ui.ChooseSaveFile(nullptr, QString());
}

TEST(RememberedFolder, TheNextRunsDialogStartsInTheFolderOfTheLastSave) {
    KeepSettingsInTestFolder();
    const QString save = test::BuildSaveFile(kSave, "Save01.sav");
    QString folderShown;
    DesktopInterface firstRun;
    ASSERT_EQ(ChooseInDialog(firstRun, save, folderShown), save);

    // Qt's own memory of the last folder, kept for every Qt program, now points elsewhere
    const QString elsewhere = test::TempDir() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    QFileDialog().setDirectory(elsewhere);

    // A new object shares no members with the first, so the folder has to come from what the first
    // one stored.
    DesktopInterface nextRun;
    // The empty name cancels the dialog, which gives no file; the folder it opened in has been
    // noted by then.
    EXPECT_EQ(ChooseInDialog(nextRun, QString(), folderShown), std::nullopt);
    EXPECT_EQ(folderShown.toStdString(), QFileInfo(save).absolutePath().toStdString());
}

}  // namespace
}  // namespace tessaric
