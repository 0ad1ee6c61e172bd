#include "main_window.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QUndoGroup>

#include "attributes_page.h"
#include "document_holder.h"
#include "game_names_reader.h"
#include "history_page.h"
#include "layout.h"
#include "members_page.h"
#include "other_page.h"
#include "outcome_texts.h"
#include "save/save_file.h"
#include "save_flow.h"
#include "save_loader.h"
#include "status_line.h"
#include "structure_page.h"
#include "tab_control.h"
#include "user_interface.h"
#include "weapons_page.h"

namespace tessaric {
namespace {

const QString kGeometryKey = QStringLiteral("window/geometry");

// The design's places of what lies outside the pages, at the design's size.
constexpr QRect kTabs(0, 0, 464, 376);
constexpr QRect kBottomBar(0, 375, 464, 48);
constexpr QRect kPathBox(63, 15, 321, 22);
constexpr QRect kOpenButton(392, 13, 64, 24);
constexpr QRect kStatusLine(8, 424, 456, 20);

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

MainWindow::MainWindow(UserInterface& userInterface, SaveFileWriter& writer, QWidget* parent)
    : QWidget(parent),
      userInterface_(userInterface),
      holder_(new DocumentHolder(this)),
      gameNames_(new GameNamesReader(this)) {
    setObjectName(QStringLiteral("MainWindow"));
    // the mark shows while a page holds edits not yet saved
    setWindowTitle(QStringLiteral("Tessaric-存档修改器2.0[*]"));
    setMinimumSize(kDesignSize);
    resize(kDesignSize);
    setAcceptDrops(true);
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);

    tabs_ = Make<TabControl>(this, "选择夹1", kTabs);
    BuildBottomBar();
    loader_ = std::make_unique<SaveLoader>(*holder_, codec_, userInterface, pathBox_, *statusLine_,
                                           this, [this] { return MayDropEdits(); });
    saveFlow_ =
        std::make_unique<SaveFlow>(*holder_, userInterface, writer, *loader_, *statusLine_, this);
    new MembersPage(tabs_, MembersPage::kParty, *holder_, *saveFlow_, userInterface);
    new MembersPage(tabs_, MembersPage::kOffice, *holder_, *saveFlow_, userInterface);
    new AttributesPage(tabs_, *holder_, *saveFlow_);
    weaponsPage_ = new WeaponsPage(tabs_, *holder_, *saveFlow_);
    new OtherPage(tabs_, *holder_, *saveFlow_);
    AddNotesPage(tabs_);
    structurePage_ = new StructurePage(tabs_, *holder_, *saveFlow_, userInterface, *gameNames_);
    auto* historyPage = new HistoryPage(*holder_, *saveFlow_, userInterface);
    tabs_->addTab(historyPage, QStringLiteral("存档历史"));

    connect(holder_, &DocumentHolder::Loaded, this, [this] {
        if (holder_->document().IsOpen()) gameNames_->FollowSave(holder_->document().path);
    });
    connect(gameNames_, &GameNamesReader::NamesChanged, this, [this, historyPage] {
        // without a game folder the line stays as it was: the button tells why ids show bare
        const GameData* data = gameNames_->data();
        statusLine_->SetNamesNote(data != nullptr ? GameNamesText(data) : QString());
        historyPage->ShowGameNames(gameNames_->names());
    });
    connect(holder_, &DocumentHolder::ModifiedChanged, this,
            [this] { setWindowModified(holder_->document().AnyModified()); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { ChangePage(index); });
    AddShortcuts();
    holder_->undoGroup()->setActiveStack(PageAt(shownPage_)->undoSteps());

    QSettings settings;
    restoreGeometry(settings.value(kGeometryKey).toByteArray());
}

MainWindow::~MainWindow() { codec_.Destroy(); }

const SaveDocument& MainWindow::document() const { return holder_->document(); }

void MainWindow::BuildBottomBar() {
    bottomBar_ = Make<QGroupBox>(this, "分组框2", kBottomBar);
    QLabel* pathLabel = MakeLabel(bottomBar_, "标签1", {8, 11, 48, 28}, QStringLiteral("存档路径"));
    pathBox_ = Make<QLineEdit>(bottomBar_, "编辑框1", kPathBox);
    pathBox_->setEnabled(false);
    Describe(pathLabel, pathBox_);
    openButton_ = Make<QPushButton>(bottomBar_, "按钮1", kOpenButton, QStringLiteral("打开存档"));
    statusLabel_ = MakeLabel(this, "状态栏", kStatusLine, {});
    statusLabel_->setAccessibleName(QStringLiteral("状态栏"));
    statusLine_ = std::make_unique<StatusLine>(statusLabel_);
    connect(openButton_, &QPushButton::clicked, this, [this] { loader_->OpenSave(); });
}

void MainWindow::AddShortcuts() {
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this,
            [this] { loader_->OpenSave(); });
    // Ctrl+S: what the current page's save button does, when it has one that is enabled
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, [this] {
        if (Page* page = PageAt(tabs_->currentIndex())) page->Save();
    });
    QAction* undo = holder_->undoGroup()->createUndoAction(this, QStringLiteral("撤销"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = holder_->undoGroup()->createRedoAction(this, QStringLiteral("重做"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    addActions({undo, redo});
}

Page* MainWindow::PageAt(int index) const { return qobject_cast<Page*>(tabs_->widget(index)); }

bool MainWindow::MayDropEdits() {
    // a reload drops every page's edits, so every page counts, not only the one left
    for (int index = 0; index < tabs_->count(); ++index) {
        const Page* each = PageAt(index);
        if (each != nullptr && each->HasUnsavedEdits()) {
            return userInterface_.ConfirmDiscardEdits(this);
        }
    }
    return true;
}

void MainWindow::ChangePage(int index) {
    if (!MayDropEdits()) {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(shownPage_);
        return;
    }
    shownPage_ = index;
    loader_->ReloadOnTabChange();
    const Page* page = PageAt(index);
    holder_->undoGroup()->setActiveStack(page != nullptr ? page->undoSteps() : nullptr);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!MayDropEdits()) {
        event->ignore();
        return;
    }
    QSettings settings;
    settings.setValue(kGeometryKey, saveGeometry());
    structurePage_->SaveColumnWidths(settings);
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
    const int right = grown.width();
    const int down = grown.height();
    tabs_->setGeometry(kTabs.adjusted(0, 0, right, down));
    bottomBar_->setGeometry(kBottomBar.translated(0, down).adjusted(0, 0, right, 0));
    pathBox_->setGeometry(kPathBox.adjusted(0, 0, right, 0));
    openButton_->setGeometry(kOpenButton.translated(right, 0));
    statusLabel_->setGeometry(kStatusLine.translated(0, down).adjusted(0, 0, right, 0));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    loader_->OpenFile(urls.front().toLocalFile());
}

}  // namespace tessaric
