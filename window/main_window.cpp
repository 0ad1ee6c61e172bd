#include "window/main_window.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QShortcut>
#include <QSignalBlocker>

#include "save/save_file.h"
#include "window/attributes_page.h"
#include "window/history_page.h"
#include "window/layout.h"
#include "window/members_page.h"
#include "window/other_page.h"
#include "window/save_flow.h"
#include "window/save_loader.h"
#include "window/status_line.h"
#include "window/structure_page.h"
#include "window/tab_control.h"
#include "window/weapons_page.h"

namespace tessaric {
namespace {

constexpr int kWidth = 469;
constexpr int kHeight = 446;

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
    : QWidget(parent) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Tessaric-存档修改器2.0"));
    setFixedSize(kWidth, kHeight);
    setAcceptDrops(true);
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);

    tabs_ = Make<TabControl>(this, "选择夹1", QRect(0, 0, 464, 376));
    BuildBottomBar();
    loader_ = std::make_unique<SaveLoader>(document_, codec_, userInterface, pathBox_, *statusLine_,
                                           this);
    saveFlow_ =
        std::make_unique<SaveFlow>(document_, userInterface, writer, *loader_, *statusLine_, this);
    partyPage_ = std::make_unique<MembersPage>(tabs_, MembersPage::kParty, document_, *saveFlow_,
                                               userInterface, this);
    officePage_ = std::make_unique<MembersPage>(tabs_, MembersPage::kOffice, document_, *saveFlow_,
                                                userInterface, this);
    attributesPage_ = std::make_unique<AttributesPage>(tabs_, document_, *saveFlow_);
    weaponsPage_ = std::make_unique<WeaponsPage>(tabs_, document_, *saveFlow_);
    otherPage_ = std::make_unique<OtherPage>(tabs_, document_, *saveFlow_);
    AddNotesPage(tabs_);
    structurePage_ =
        std::make_unique<StructurePage>(tabs_, document_, *saveFlow_, userInterface, this);
    historyPage_ = new HistoryPage(document_, *saveFlow_, userInterface, this);
    tabs_->addTab(historyPage_, QStringLiteral("存档历史"));

    loader_->SetShowDocument([this] { ShowDocument(); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { ChangePage(index); });
    AddShortcuts();
}

MainWindow::~MainWindow() { codec_.Destroy(); }

void MainWindow::BuildBottomBar() {
    auto* bar = Make<QGroupBox>(this, "分组框2", {0, 375, 464, 48});
    QLabel* pathLabel = MakeLabel(bar, "标签1", {8, 11, 48, 28}, QStringLiteral("存档路径"));
    pathBox_ = Make<QLineEdit>(bar, "编辑框1", {63, 15, 321, 22});
    pathBox_->setEnabled(false);
    Describe(pathLabel, pathBox_);
    auto* open = Make<QPushButton>(bar, "按钮1", {392, 13, 64, 24}, QStringLiteral("打开存档"));
    QLabel* status = MakeLabel(this, "状态栏", {8, 424, 456, 20}, {});
    status->setAccessibleName(QStringLiteral("状态栏"));
    statusLine_ = std::make_unique<StatusLine>(status);
    connect(open, &QPushButton::clicked, this, [this] { loader_->OpenSave(); });
}

void MainWindow::AddShortcuts() {
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this,
            [this] { loader_->OpenSave(); });
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this,
            [this] { SaveCurrentPage(); });
}

void MainWindow::ChangePage(int index) {
    if (!loader_->MayDropEdits()) {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(shownPage_);
        return;
    }
    shownPage_ = index;
    loader_->ReloadOnTabChange();
}

void MainWindow::SaveCurrentPage() {
    // in the order of the pages; 说明 has nothing to save
    QPushButton* const saveButtons[] = {
        partyPage_->saveButton(),     officePage_->saveButton(), attributesPage_->saveButton(),
        weaponsPage_->saveButton(),   otherPage_->saveButton(),  nullptr,
        structurePage_->saveButton(),
    };
    const int page = tabs_->currentIndex();
    if (page < 0 || page >= static_cast<int>(std::size(saveButtons))) return;
    QPushButton* const button = saveButtons[page];
    if (button != nullptr && button->isEnabled()) button->click();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (loader_->MayDropEdits()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::ShowDocument() {
    partyPage_->Show();
    officePage_->Show();
    attributesPage_->Show();
    otherPage_->Show();
    weaponsPage_->Show();
    structurePage_->Show();
    historyPage_->Show();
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
