// Saves a 256 MiB save (bench_saves.rb) 20 times in the real window, offscreen, with the page
// 存档历史 shown, each save an edit of the money typed as a player types it and a click on 保存,
// then a page change there and back. Prints the peak memory of the run over the save's size,
// and the longest the window's event loop waited during the saves and page changes (a timer
// ticking every 10 ms, the largest gap between two ticks) with that gap as a ratio to the floor
// of one read and scan of the file (bench_files.h), measured in the same run. Where the system
// lets the peak be set back (Linux), the peaks of the opening, the typing and the saves are also
// printed apart. The typing of the edits, which reads the whole document again on the window's
// thread, is timed apart. Aims: peak at most 3 times the save, no wait over 100 ms.

#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

#include "bench_files.h"
#include "file/save_file.h"
#include "main_window.h"
#include "user_interface.h"

namespace tessaric {
namespace {

constexpr std::size_t kSaveBytes = std::size_t{256} << 20;
constexpr int kSaves = 20;
constexpr int kHistoryTab = 8;
constexpr int kPartyTab = 0;

// Opens the save it is given and answers every question as a cautious player would; a message
// is printed, as none is expected.
class QuietInterface : public UserInterface {
  public:
    explicit QuietInterface(QString save) : save_(std::move(save)) {}
    std::optional<QString> ChooseSaveFile(QWidget*, const QString&) override { return save_; }
    std::optional<QString> ChooseExportFile(QWidget*, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> ChooseGameFolder(QWidget*, const QString&) override {
        return std::nullopt;
    }
    void ShowMessage(QWidget*, MessageKind, const QString& text) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++messages;
    }
    EditsAnswer AskAboutEdits(QWidget*, const QString&) override { return EditsAnswer::kDiscard; }
    ChangedFileAnswer AskAboutChangedFile(QWidget*, const QString&) override {
        return ChangedFileAnswer::kCancel;
    }
    bool ConfirmRestore(QWidget*, const QString&) override { return false; }
    bool Confirm(QWidget*, const QString&, const QString&) override { return false; }

    int messages = 0;

  private:
    QString save_;
};

double PeakMiB() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
#else
#ifdef __linux__
    // the peak since the last ResetPeak(), which the usage counters do not follow
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kilobytes = -1;
        while (kilobytes < 0 && std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) != 1) kilobytes = -1;
        }
        std::fclose(status);
        if (kilobytes >= 0) return static_cast<double>(kilobytes) / 1024.0;
    }
#endif
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
#endif
}

// Sets the peak back to the memory held now, where the system lets it (Linux), so that the
// peak of each part of the run shows apart; false where it cannot.
bool ResetPeak() {
#ifdef __linux__
    std::FILE* file = std::fopen("/proc/self/clear_refs", "w");
    if (file == nullptr) return false;
    const bool written = std::fputs("5", file) >= 0;
    return std::fclose(file) == 0 && written;
#else
    return false;
#endif
}

// Waits, the event loop running, until every version listed on 存档历史 is compared.
bool HistoryListed(QTreeWidget* versions) {
    return QTest::qWaitFor(
        [versions] {
            if (versions->topLevelItemCount() == 0) return false;
            for (int row = 0; row < versions->topLevelItemCount(); ++row) {
                if (versions->topLevelItem(row)->text(3) == QStringLiteral("正在比较…")) {
                    return false;
                }
            }
            return true;
        },
        600000);
}

int Run() {
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    const QString path = folder.filePath(QStringLiteral("big.sav"));
    bench::RunRuby({"build", "string", QString::number(kSaveBytes), path});
    const double floorMs = bench::BestMs(3, [&] { bench::Floor(path); });
    const double before = PeakMiB();

    QuietInterface userInterface(path);
    SaveFileWriter writer;
    MainWindow window(userInterface, writer);
    window.show();
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("选择夹1"));
    auto* money = window.findChild<QLineEdit*>(QStringLiteral("编辑框3"));
    auto* versions = window.findChild<QTreeWidget*>(QStringLiteral("历史版本"));
    auto* open = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
    auto* save = window.findChild<QPushButton*>(QStringLiteral("按钮11"));
    if (tabs == nullptr || money == nullptr || versions == nullptr || open == nullptr ||
        save == nullptr) {
        std::fprintf(stderr, "the window has not the controls looked for\n");
        return 1;
    }
    QTest::mouseClick(open, Qt::LeftButton);
    const std::size_t size = window.document().bytes.size();
    if (size < kSaveBytes / 2) {
        std::fprintf(stderr, "the save was not opened\n");
        return 1;
    }
    tabs->setCurrentIndex(kHistoryTab);
    if (!HistoryListed(versions)) return 1;
    // the peaks of the typing and of the saves apart, where the system can tell them
    double openedPeak = PeakMiB();
    double typingPeak = 0;
    double savingPeak = 0;
    const bool apart = ResetPeak();

    // the longest gap between two ticks while `measuring`
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestWait = 0;
    bool measuring = false;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (measuring) longestWait = std::max(longestWait, now - lastTick);
        lastTick = now;
    });
    clock.start();
    ticker.start();
    QElapsedTimer total;
    total.start();
    qint64 longestTyping = 0;
    for (int round = 1; round <= kSaves; ++round) {
        measuring = false;
        QElapsedTimer typing;
        typing.start();
        // typed on 其他 while 存档历史 is shown: the box reaches its page's control all the same
        if (apart) ResetPeak();
        money->setFocus();
        money->selectAll();
        QTest::keyClicks(money, QString::number(1000 + round));
        longestTyping = std::max(longestTyping, typing.elapsed());
        QTest::qWait(30);  // a tick after the typing: its time is not counted as the save's
        typingPeak = std::max(typingPeak, PeakMiB());
        if (apart) ResetPeak();
        measuring = true;
        QTest::mouseClick(save, Qt::LeftButton);
        if (!HistoryListed(versions)) return 1;
        tabs->setCurrentIndex(kPartyTab);
        QTest::qWait(20);
        tabs->setCurrentIndex(kHistoryTab);
        if (!HistoryListed(versions)) return 1;
        QTest::qWait(20);
        savingPeak = std::max(savingPeak, PeakMiB());
    }
    const double seconds = static_cast<double>(total.elapsed()) / 1000.0;
    const double peak = apart ? std::max({openedPeak, typingPeak, savingPeak}) : PeakMiB();
    const double saveMiB = static_cast<double>(size) / (1 << 20);
    const bool written = window.document().money == 1000 + kSaves && !window.isWindowModified();
    std::printf("save %.1f MiB, %d saves in %.1f s%s, floor (read and scan) %.1f ms\n", saveMiB,
                kSaves, seconds, written ? "" : " (NOT ALL WRITTEN)", floorMs);
    std::printf("peak memory %.0f MiB = %.2f x the save (aim <= 3); before the window %.0f MiB\n",
                peak, peak / saveMiB, before);
    if (apart) {
        std::printf(
            "  peak opening and listing %.2f x, typing the edits %.2f x, saving, listing and "
            "changing pages %.2f x the save\n",
            openedPeak / saveMiB, typingPeak / saveMiB, savingPeak / saveMiB);
    }
    std::printf("longest wait of the event loop %lld ms = %.2f x floor (aim <= 100 ms)\n",
                static_cast<long long>(longestWait), static_cast<double>(longestWait) / floorMs);
    std::printf("longest typing of one edit (not a save) %lld ms = %.2f x floor\n",
                static_cast<long long>(longestTyping),
                static_cast<double>(longestTyping) / floorMs);
    return written && userInterface.messages == 0 ? 0 : 1;
}

}  // namespace
}  // namespace tessaric

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    return tessaric::Run();
}
