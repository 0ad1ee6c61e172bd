#include "start_up.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#ifdef _WIN32
#include <windows.h>
#endif

#include "diff/save_diff.h"
#include "file/save_file.h"
#include "file_texts.h"
#include "gamedata/game_data.h"
#include "main_window.h"
#include "marshal/marshal_index.h"
#include "outcome_texts.h"
#include "save_loader.h"
#include "tree/json_export.h"
#include "value_texts.h"

namespace tessaric {
namespace {

// The value on one line: its tabs and line breaks written out.
std::string OnOneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += c;
        }
    }
    return line;
}

// Writes `text` and ends the program. QCommandLineParser would show its help, version and
// errors in a message box on Windows, where a windowed program has no console: written here,
// they reach the standard streams on every system.
[[noreturn]] void ExitWithText(std::FILE* stream, const QString& text, int code) {
    std::fputs(qUtf8Printable(text), stream);
    std::fflush(stream);
    std::exit(code);
}

}  // namespace

void SetUpApplication(QCoreApplication& application) {
    QCoreApplication::setOrganizationName(QStringLiteral("Tessaric"));
    QCoreApplication::setApplicationName(QStringLiteral("tessaric_save_editor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARIC_VERSION));

    // Qt Base's catalog holds every Qt text the editor shows: a Qt installation has it, and so
    // has the Windows zip; Qt's deploy tool merges it into "qt_zh_CN" next to the program.
    // (A Qt installation's "qt_zh_CN" only names the catalogs of all Qt's modules, and loads
    // none when one of them is missing.)
    auto* translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!(translator->load(QStringLiteral("qtbase_zh_CN"), folder) ||
          translator->load(QStringLiteral("qt_zh_CN"), folder)) ||
        !QCoreApplication::installTranslator(translator)) {
        qWarning("Qt's Chinese translations (qtbase_zh_CN.qm) could not be loaded from %s",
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
            argument == "--help-all" || argument == "-v" || argument == "--version" ||
            argument == "--export-json" || argument.starts_with("--export-json=") ||
            argument == "--diff") {
            return true;
        }
    }
    return false;
}

void WriteToParentConsole() {
#ifdef _WIN32
    // A windowed program has no console: started from one, its standard streams lead nowhere
    // unless they were redirected.
    const bool noOutput = GetStdHandle(STD_OUTPUT_HANDLE) == nullptr;
    const bool noErrors = GetStdHandle(STD_ERROR_HANDLE) == nullptr;
    if ((noOutput || noErrors) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        // should the console not open, the text is lost as it was before
        if (noOutput) (void)std::freopen("CONOUT$", "w", stdout);
        if (noErrors) (void)std::freopen("CONOUT$", "w", stderr);
    }
#endif
}

int CompareSaveFiles(const QString& before, const QString& after, std::FILE* out, std::FILE* errors,
                     bool labels) {
    const QString paths[] = {before, after};
    std::optional<IndexedSave> saves[2];
    for (int i = 0; i < 2; ++i) {
        FileReadResult read = ReadSaveFile(paths[i]);
        if (!read.ok) {
            std::fprintf(errors, "%s\n", qUtf8Printable(ReadFailureText(paths[i], read.problem)));
            return 2;
        }
        auto bytes = std::make_shared<const Bytes>(std::move(read.bytes));
        IndexedStructure indexed = IndexMarshalStructure(*bytes);
        if (!indexed.index) {
            std::fprintf(errors, "%s：%s\n", qUtf8Printable(paths[i]),
                         qUtf8Printable(UncomparableText(indexed.check)));
            return 2;
        }
        saves[i] = IndexedSave{std::move(bytes),
                               std::make_shared<const MarshalIndex>(std::move(*indexed.index))};
    }
    const SaveDifferences differences = DiffSaves(std::move(*saves[0]), std::move(*saves[1]));
    // the names of the first save's game, read only when asked for
    std::optional<GameData> game;
    if (labels) {
        if (const std::optional<QString> folder = FindGameFolder(before)) {
            game = ReadGameData(*folder);
        }
    }
    const GameNames* names = game ? &game->names : nullptr;
    for (std::size_t row = 0; row < differences.size(); ++row) {
        const Difference difference = differences.Texts(row);
        const std::string before = ShownValueText(difference.before);
        const std::string after = ShownValueText(difference.after);
        std::fprintf(out, "%s\t%s\t%s", OnOneLine(difference.path).c_str(),
                     OnOneLine(before).c_str(), OnOneLine(after).c_str());
        if (labels) {
            std::fprintf(
                out, "\t%s",
                OnOneLine(LabelledValuesText(differences, row, names, before, after)).c_str());
        }
        std::fputc('\n', out);
    }
    return differences.empty() ? 0 : 1;
}

QString SaveToOpen(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tessaric 存档修改器：修改游戏存档（.sav）中的队伍、编成所、六围与金钱。"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("存档"), QStringLiteral("启动后打开的存档"),
                                 QStringLiteral("[存档]"));
    const QCommandLineOption exportJson(QStringLiteral("export-json"),
                                        QStringLiteral("把存档整个以 JSON 输出后退出"),
                                        QStringLiteral("存档"));
    parser.addOption(exportJson);
    const QCommandLineOption diff(
        QStringLiteral("diff"),
        QStringLiteral(
            "比较两个存档 A B：每处不同输出一行（路径、A 中的值、B 中的值，以制表符分隔）；"
            "退出码 0 表示相同，1 表示不同，2 表示无法读取或结构无效"));
    parser.addOption(diff);
    const QCommandLineOption labels(
        QStringLiteral("labels"),
        QStringLiteral("与 --diff 一起：每行加第四列，写明该处的含义（如“队伍第 2 人”）和数值对应的"
                       "名称，名称取自 A 所在的游戏文件夹"));
    parser.addOption(labels);
    const QCommandLineOption names(
        QStringLiteral("names"),
        QStringLiteral(
            "与 --export-json 一起：游戏数据中有名称的编号（武将、物品、武器、防具、开关等）"
            "写成 {\"@value\": 编号, \"@label\": 名称}，名称取自存档所在的游戏文件夹"));
    parser.addOption(names);
    if (!parser.parse(arguments)) {
        ExitWithText(stderr, QCoreApplication::applicationName() + ": " + parser.errorText() + '\n',
                     EXIT_FAILURE);
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        ExitWithText(stdout, parser.helpText(), EXIT_SUCCESS);
    }
    if (parser.isSet(version)) {
        ExitWithText(stdout,
                     QCoreApplication::applicationName() + ' ' +
                         QCoreApplication::applicationVersion() + '\n',
                     EXIT_SUCCESS);
    }
    if (parser.isSet(exportJson)) {
        std::exit(ExportJson(parser.value(exportJson), parser.isSet(names)));
    }
    const QStringList saves = parser.positionalArguments();
    if (parser.isSet(diff)) {
        if (saves.size() != 2) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral("--diff 需要两个存档")));
            std::exit(2);
        }
        std::exit(CompareSaveFiles(saves[0], saves[1], stdout, stderr, parser.isSet(labels)));
    }
    if (saves.size() > 1) ExitWithText(stderr, parser.helpText(), EXIT_FAILURE);
    // Resolved now, against the folder the command was given in.
    return saves.isEmpty() ? QString() : QFileInfo(saves.front()).absoluteFilePath();
}

int ExportJson(const QString& save, bool withNames) {
    const FileReadResult read = ReadSaveFile(save);
    if (!read.ok) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(ReadFailureText(save, read.problem)));
        return EXIT_FAILURE;
    }
    const IndexedStructure indexed = IndexMarshalStructure(read.bytes);
    if (!indexed.index) {
        std::fprintf(stderr, "%s：%s\n", qUtf8Printable(save),
                     qUtf8Printable(QStringLiteral("存档结构检查未通过，无法导出（%1）")
                                        .arg(StructureCheckText(indexed.check))));
        return EXIT_FAILURE;
    }
    // the names of the save's game, read only when asked for
    std::optional<GameData> game;
    if (withNames) {
        if (const std::optional<QString> folder = FindGameFolder(save)) {
            game = ReadGameData(*folder);
        }
    }
    const bool written = WriteSaveJson(
        *indexed.index,
        [](std::string_view text) {
            return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        },
        game ? &game->names : nullptr);
    if (!written || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral("导出失败：无法写入标准输出")));
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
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
