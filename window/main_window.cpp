/*
 * Lays out the window in the design's coordinates and ties its parts together. Saves come in
 * through loader_, by button, shortcut, recent entry or drop, and land in holder_, whose signals
 * then drive the title, the game names, the recent list and the page in front. Edits leave through
 * saveFlow_; loader_ and closeEvent share MayDropEdits as the question about unsaved ones. A
 * control handed to another part is made before it, while the callbacks capture this and read
 * later members only when they run. Each resize places the controls afresh from the design's
 * rectangles.
 */
#include "main_window.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QShortcut>
#include <QToolButton>
#include <QUndoStack>

#include "attributes_page.h"
#include "busy_work.h"
#include "document_holder.h"
#include "file/save_file.h"
#include "game_names_reader.h"
#include "history_page.h"
#include "items_page.h"
#include "layout.h"
#include "members_page.h"
#include "other_page.h"
#include "outcome_texts.h"
#include "save_flow.h"
#include "save_loader.h"
#include "status_line.h"
#include "structure_page.h"
#include "tab_control.h"
#include "user_interface.h"
#include "weapons_page.h"

namespace tessaric {
namespace {

// Read at the end of the constructor and written in closeEvent; under another key the size and
// place already remembered would no longer be found.
const QString kGeometryKey = QStringLiteral("window/geometry");

// The design's places of what lies outside the pages, at the design's size.
constexpr QRect kTabs(QPoint(0, 0), TabControl::kDesignSize);
// The bar and the status line are placed in the window, the path box and the open button inside
// the bar.
constexpr QRect kBottomBar(0, 375, 464, 48);
constexpr QRect kPathBox(63, 15, 321, 22);
constexpr QRect kOpenButton(392, 13, 64, 24);
constexpr QRect kStatusLine(8, 424, 456, 20);
// The button of the recent saves sits inside the path box's right end; the box keeps its place.
constexpr int kRecentWidth = 18;

// QRect::right() is left + width - 1. For kPathBox that is 63 + 321 - 1 = 383, so the button
// starts at x 365 and, 18 wide, ends at 382, inside the box's frame; two pixels stay free above
// and below it.
QRect RecentButtonPlace(const QRect& pathBox) {
    return {pathBox.right() - kRecentWidth, pathBox.top() + 2, kRecentWidth, pathBox.height() - 4};
}

// A page of text alone, made from a plain QWidget, so ShowPlace's cast to Page passes over it.
void AddNotesPage(TabControl* tabs) {
    auto* notesPage = new QWidget;
    tabs->addTab(notesPage, QStringLiteral("说明"));
    QLabel* note =
        MakeLabel(notesPage, "透明标签1", {24, 40, 216, 128},
                  QStringLiteral("左慈/吕布/张角修改不成功是\r\n\r\n因为存档中没有对应武将角色"
                                 "\r\n\r\n数据，等有数据就可以了。"));
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont noteFont = note->font();
    noteFont.setPixelSize(16);
    note->setFont(noteFont);
    tabs->Place(note, {24, 40, 216, 128});
}

}  // namespace

MainWindow::MainWindow(UserInterface& userInterface, SaveFileWriter& writer,
                       std::size_t historyBudget, QWidget* parent)
    : QWidget(parent),
      userInterface_(userInterface),
      holder_(new DocumentHolder(codec_, this)),
      gameNames_(new GameNamesReader(this)) {
    setObjectName(QStringLiteral("MainWindow"));
    ShowTitle();
    setMinimumSize(kDesignSize);
    // The window is still hidden, so Qt holds the resize event back until it is shown. resizeEvent
    // places controls that are not made yet at this point.
    resize(kDesignSize);
    setAcceptDrops(true);
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);

    tabs_ = Make<TabControl>(this, "选择夹1", kTabs);
    // Makes pathBox_ and statusLine_, which the loader and the save flow below take.
    BuildBottomBar();
    // MayDropEdits may call saveFlow_, made just below; the callback looks it up when it runs, so
    // it must not run before then.
    loader_ = std::make_unique<SaveLoader>(*holder_, codec_, userInterface, pathBox_, *statusLine_,
                                           this, [this] { return MayDropEdits(); });
    loader_->ShowHowToBegin();
    // The callback answers a file changed on disk under pending edits: either the file is read
    // again, or the history page comes forward with the file on disk chosen. It reaches
    // historyPage_ through this because that page is made further down and itself needs the save
    // flow.
    saveFlow_ = std::make_unique<SaveFlow>(
        *holder_, userInterface, writer, *statusLine_, this,
        [this](ChangedFileAnswer answer) {
            if (answer == ChangedFileAnswer::kReload) {
                loader_->ReadAgain();
            } else {
                tabs_->setCurrentWidget(historyPage_);
                historyPage_->ChooseFileOnDisk();
            }
        },
        historyBudget);
    // No pointer is kept: the page adds itself to the tab control, which owns it from then on. The
    // order of these lines is the order of the tabs.
    new MembersPage(tabs_, MembersPage::kParty, *holder_, *saveFlow_, userInterface, *gameNames_);
    new MembersPage(tabs_, MembersPage::kOffice, *holder_, *saveFlow_, userInterface, *gameNames_);
    new AttributesPage(tabs_, *holder_, *saveFlow_, userInterface);
    weaponsPage_ = new WeaponsPage(tabs_, *holder_, *saveFlow_, userInterface, *gameNames_);
    new OtherPage(tabs_, *holder_, *saveFlow_, userInterface);
    AddNotesPage(tabs_);
    new ItemsPage(tabs_, *holder_, *saveFlow_, userInterface, *gameNames_);
    structurePage_ = new StructurePage(tabs_, *holder_, *saveFlow_, userInterface, *gameNames_);
    historyPage_ = new HistoryPage(*holder_, *saveFlow_, userInterface);
    tabs_->addTab(historyPage_, QStringLiteral("存档历史"));

    // the mark shows while the document holds edits not yet saved
    connect(holder_, &DocumentHolder::ModifiedChanged, this, &QWidget::setWindowModified);
    // The title is refreshed even when no document is open, so that it falls back to the program's
    // name; the game names and the recent list need a path and wait for an open one.
    connect(holder_, &DocumentHolder::Loaded, this, [this] {
        ShowTitle();
        if (!holder_->document().IsOpen()) return;
        gameNames_->FollowSave(holder_->document().path);
        recentSaves_.Add(holder_->document().path);
    });
    connect(gameNames_, &GameNamesReader::NamesChanged, this, [this] {
        // without a game folder the line stays as it was: the button tells why ids show bare
        const GameData* data = gameNames_->data();
        statusLine_->SetNamesNote(data != nullptr ? GameNamesText(data) : QString());
        historyPage_->ShowGameNames(gameNames_->names());
    });
    // on 存档历史 the list of edits shows where the document went: the page stays
    connect(holder_, &DocumentHolder::Revisited, this, [this](const EditPlace& place) {
        if (tabs_->currentWidget() != historyPage_) ShowPlace(place);
    });
    // Connected after the pages are added: the first tab added already changes the current index,
    // which would check the file in the middle of construction.
    connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::CheckFileOnDisk);
    AddShortcuts();

    QSettings settings;
    // With nothing stored yet the byte array is empty, restoreGeometry refuses it and the design's
    // size stays.
    restoreGeometry(settings.value(kGeometryKey).toByteArray());
}

// The body runs ahead of the members' own destructors, so the codec gets its call while still
// whole. Child objects such as holder_ go later still, in QWidget's destructor, so their
// destructors cannot count on codec_.
MainWindow::~MainWindow() { codec_.Destroy(); }

const SaveDocument& MainWindow::document() const { return holder_->document(); }

// Also makes the status label and its StatusLine, though these stand in the window below the bar
// and not in it.
void MainWindow::BuildBottomBar() {
    bottomBar_ = Make<QGroupBox>(this, "分组框2", kBottomBar);
    QLabel* pathLabel = MakeLabel(bottomBar_, "标签1", {8, 11, 48, 28}, QStringLiteral("存档路径"));
    pathBox_ = Make<QLineEdit>(bottomBar_, "编辑框1", kPathBox);
    pathBox_->setEnabled(false);
    Describe(pathLabel, pathBox_);
    openButton_ = Make<QPushButton>(bottomBar_, "按钮1", kOpenButton, QStringLiteral("打开存档"));
    openButton_->setToolTip(
        QStringLiteral("选择一个游戏存档（.sav）打开（Ctrl+O）；也可以把存档拖到窗口上"));
    pathBox_->setToolTip(QStringLiteral("当前打开的存档"));
    // A child of the bar and not of the path box: the box is disabled, and Qt disables the
    // children of a disabled widget too. Made after the box, it lies on top of it.
    recentButton_ = Make<QToolButton>(bottomBar_, "最近存档", RecentButtonPlace(kPathBox));
    recentButton_->setArrowType(Qt::DownArrow);
    recentButton_->setAutoRaise(true);
    recentButton_->setPopupMode(QToolButton::InstantPopup);
    recentButton_->setToolTip(QStringLiteral("最近打开的存档：点击后选择一个重新打开"));
    recentButton_->setAccessibleName(QStringLiteral("最近打开的存档"));
    auto* recentMenu = new QMenu(recentButton_);
    recentMenu->setObjectName(QStringLiteral("最近存档菜单"));
    recentMenu->setToolTipsVisible(true);
    recentButton_->setMenu(recentMenu);
    // Filled at each opening, so changes to recentSaves_ need not be passed on to the menu.
    connect(recentMenu, &QMenu::aboutToShow, this,
            [this, recentMenu] { ListRecentSaves(recentMenu); });
    // Keeps the end of a long path from running under the button.
    pathBox_->setTextMargins(0, 0, kRecentWidth, 0);
    statusLabel_ = MakeLabel(this, "状态栏", kStatusLine, {});
    statusLabel_->setAccessibleName(QStringLiteral("状态栏"));
    statusLine_ = std::make_unique<StatusLine>(statusLabel_);
    // loader_ is still null here; the lambda reads it at the click.
    connect(openButton_, &QPushButton::clicked, this, [this] { loader_->OpenSave(); });
}

// The entries are made anew each time, as clear() deletes the menu's own actions. An empty list
// gets one disabled line in place of entries, and no entry to clear it.
void MainWindow::ListRecentSaves(QMenu* menu) {
    menu->clear();
    const QStringList recent = recentSaves_.paths();
    if (recent.isEmpty()) {
        menu->addAction(QStringLiteral("还没有打开过存档"))->setEnabled(false);
        return;
    }
    for (const QString& path : recent) {
        const QFileInfo file(path);
        // The file name comes first, then its folder, to tell saves of the same name apart: a.sav
        // in /games/one shows as "a.sav（/games/one）". The path is captured by value, since the
        // loop and its list are gone when the entry is chosen.
        QAction* entry = menu->addAction(file.fileName() + QStringLiteral("（") +
                                             QDir::toNativeSeparators(file.absolutePath()) +
                                             QStringLiteral("）"),
                                         this, [this, path] { OpenRecentSave(path); });
        entry->setToolTip(QStringLiteral("打开 ") + QDir::toNativeSeparators(path));
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("清除列表"), this, [this] { recentSaves_.Clear(); })
        ->setToolTip(QStringLiteral("忘记这些存档（文件本身不受影响）"));
}

void MainWindow::OpenRecentSave(const QString& path) {
    // a save that is gone leaves the open one open
    if (!QFileInfo::exists(path)) {
        recentSaves_.Remove(path);
        userInterface_.ShowMessage(this, MessageKind::kWarning,
                                   QStringLiteral("存档已不存在：%1\n已从最近的存档中移除")
                                       .arg(QDir::toNativeSeparators(path)));
        return;
    }
    loader_->OpenFile(path);
}

// The shortcuts have the window as parent and work wherever the focus is inside it. The callbacks
// reach loader_ and saveFlow_ at the key press.
void MainWindow::AddShortcuts() {
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this,
            [this] { loader_->OpenSave(); });
    // Ctrl+S: every edit of the document, from whichever page
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this,
            [this] { saveFlow_->Save(); });
    // Ctrl+Tab and Ctrl+Shift+Tab as shortcuts: the tab control hears them only from controls
    // that pass them on, and a choice box takes them as a letter to search its entries for.
    const auto stepPage = [this](int step) {
        // Wraps around at both ends. The count is added first because % keeps the sign of a
        // negative number: with 5 tabs, back from the first is (0 - 1 + 5) % 5 = 4, and on from
        // the last is (4 + 1 + 5) % 5 = 0.
        tabs_->setCurrentIndex((tabs_->currentIndex() + step + tabs_->count()) % tabs_->count());
    };
    connect(new QShortcut(QKeySequence::NextChild, this), &QShortcut::activated, this,
            [stepPage] { stepPage(1); });
    connect(new QShortcut(QKeySequence::PreviousChild, this), &QShortcut::activated, this,
            [stepPage] { stepPage(-1); });
    // Actions from the undo stack enable and disable themselves as it changes, so nothing here has
    // to follow it.
    QAction* undo = holder_->undoStack()->createUndoAction(this, QStringLiteral("撤销"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = holder_->undoStack()->createRedoAction(this, QStringLiteral("重做"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The actions stand in no menu; adding them to the window is what makes their keys work.
    addActions({undo, redo});
}

// Qt turns [*] into the modified mark while windowModified is set and hides it otherwise. Both
// forms of the title carry it, so an edit or a save need not set the title again.
void MainWindow::ShowTitle() {
    const QString path = holder_->document().path;
    const QString name = QStringLiteral("Tessaric-存档修改器2.0");
    // the mark shows while the document holds edits not yet saved
    setWindowTitle(path.isEmpty() ? name + QStringLiteral("[*]")
                                  : QFileInfo(path).fileName() + QStringLiteral("[*] — ") + name);
}

// The first page whose editPage matches is taken; with no match nothing moves.
void MainWindow::ShowPlace(const EditPlace& place) {
    for (int index = 0; index < tabs_->count(); ++index) {
        auto* page = qobject_cast<Page*>(tabs_->widget(index));
        if (page == nullptr || page->editPage() != place.page) continue;
        // If this changes the tab, currentChanged runs CheckFileOnDisk at once, before the page
        // selects the place.
        tabs_->setCurrentIndex(index);
        page->ShowPlace(place);
        return;
    }
}

void MainWindow::CheckFileOnDisk() {
    // a save under way is the document's only change; it settles the file itself
    if (IsBusy()) return;
    // The other outcomes need nothing more from the window; only a file changed under pending
    // edits goes on to the save flow, which asks.
    if (loader_->CheckFileOnDisk() == SaveLoader::DiskCheck::kChangedUnderEdits) {
        saveFlow_->SettleChangedFile();
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The game may have saved while the player was in it. Asked once the activation has settled:
    // a question box takes the activation itself.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // ActivationChange also comes when the window loses activation, hence the test above.
        // Being queued on this, the call is dropped if the window is destroyed first.
        QMetaObject::invokeMethod(this, &MainWindow::CheckFileOnDisk, Qt::QueuedConnection);
    }
}

// Gives only the permission: after a discard the document still holds its edits, and it is the
// caller that goes on to replace it or to close.
bool MainWindow::MayDropEdits() {
    if (!holder_->IsModified()) return true;
    const QString question = QStringLiteral("“%1”有 %2 处修改尚未保存，要先保存吗？")
                                 .arg(QFileInfo(holder_->document().path).fileName())
                                 .arg(holder_->EditCount());
    switch (userInterface_.AskAboutEdits(this, question)) {
        case EditsAnswer::kSave:
            return saveFlow_->Save();  // a save refused keeps the edits, and the window
        case EditsAnswer::kDiscard:
            return true;
        case EditsAnswer::kCancel:
            break;
    }
    return false;
}

// The question comes before anything is written, so a close that is called off leaves the settings
// as they were.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!MayDropEdits()) {
        event->ignore();
        return;
    }
    QSettings settings;
    settings.setValue(kGeometryKey, saveGeometry());
    structurePage_->SaveColumnWidths(settings);
    // Writes now, so that status() below tells of this write.
    settings.sync();
    // Only the next run's size and widths depend on it: the window closes all the same.
    if (settings.status() != QSettings::NoError) {
        qWarning("The window's size could not be remembered in %s",
                 qUtf8Printable(settings.fileName()));
    }
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // What the window grows by goes to the tab control and the path box; the bottom bar and the
    // status line stay at the bottom.
    const QSize grown = size() - kDesignSize;
    // Never negative, as the minimum size is the design's size. Offsets are taken from the design
    // each time and not from the last geometry, so nothing drifts over many resizes. At 569 x 496
    // the window has grown by 100 and 50: the bar moves to y 425 and is 564 wide, the path box is
    // 421 wide and the open button stands at x 492.
    const int right = grown.width();
    const int down = grown.height();
    tabs_->setGeometry(kTabs.adjusted(0, 0, right, down));
    bottomBar_->setGeometry(kBottomBar.translated(0, down).adjusted(0, 0, right, 0));
    pathBox_->setGeometry(kPathBox.adjusted(0, 0, right, 0));
    // Taken from the path box's new geometry, so it must follow the line above.
    recentButton_->setGeometry(RecentButtonPlace(pathBox_->geometry()));
    openButton_->setGeometry(kOpenButton.translated(right, 0));
    statusLabel_->setGeometry(kStatusLine.translated(0, down).adjusted(0, 0, right, 0));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // A drag not accepted here gets no drop event. One local file passes, whatever its extension;
    // several files, a web address or plain text do not.
    if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return;
    // The drop is answered before the file is opened, whatever comes of the opening.
    event->acceptProposedAction();
    loader_->OpenFile(urls.front().toLocalFile());
}

}  // namespace tessaric
