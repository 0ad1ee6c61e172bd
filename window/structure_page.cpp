#include "window/structure_page.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>

#include "document/tree_paths.h"
#include "document/tree_search.h"
#include "window/layout.h"
#include "window/save_flow.h"
#include "window/save_tree_model.h"
#include "window/tree_value_delegate.h"
#include "window/user_interface.h"

namespace tessaric {
namespace {

// A search starts once typing has paused this long.
constexpr int kTypingPauseMs = 250;
// A search runs this long at a time before the window's events are let through.
constexpr qint64 kSliceMs = 10;
// Values read between two looks at the clock.
constexpr std::size_t kValuesPerStep = 2048;
// A search shows at most this many hits.
constexpr std::size_t kMaxHits = 2000;

}  // namespace

StructurePage::StructurePage(TabControl* tabs, SaveDocument& document, SaveFlow& saveFlow,
                             UserInterface& userInterface, QWidget* window)
    : document_(document), saveFlow_(saveFlow), userInterface_(userInterface), window_(window) {
    QGroupBox* page = MakePageBox(tabs, QStringLiteral("存档结构"), "分组框7");
    searchBox_ = Make<QLineEdit>(page, "编辑框14", {8, 12, 432, 24});
    searchBox_->setPlaceholderText(
        QStringLiteral("搜索名称或值；=12345、>1000、<5、100..200 按数值；或粘贴路径"));
    searchBox_->setAccessibleName(QStringLiteral("搜索存档结构"));
    tree_ = Make<QTreeView>(page, "树形框1", {8, 42, 432, 256});
    tree_->setAccessibleName(QStringLiteral("存档结构"));
    model_ = new SaveTreeModel(document, this);
    tree_->setModel(model_);
    tree_->setUniformRowHeights(true);
    tree_->setItemDelegateForColumn(SaveTreeModel::kValue, new TreeValueDelegate(tree_));
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->header()->resizeSection(SaveTreeModel::kName, 150);
    tree_->header()->resizeSection(SaveTreeModel::kValue, 180);
    saveButton_ = Make<QPushButton>(page, "按钮14", {350, 304, 90, 32}, QStringLiteral("保  存"));
    saveButton_->setAccessibleName(QStringLiteral("保存存档结构"));

    typingPause_ = new QTimer(this);
    typingPause_->setSingleShot(true);
    typingPause_->setInterval(kTypingPauseMs);
    nextSlice_ = new QTimer(this);
    nextSlice_->setSingleShot(true);
    nextSlice_->setInterval(0);

    connect(searchBox_, &QLineEdit::textChanged, typingPause_, qOverload<>(&QTimer::start));
    connect(searchBox_, &QLineEdit::returnPressed, this, [this] { Search(); });
    connect(typingPause_, &QTimer::timeout, this, [this] { Search(); });
    connect(nextSlice_, &QTimer::timeout, this, [this] { SearchSlice(); });
    connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& i) { FollowLink(i); });
    connect(tree_, &QTreeView::customContextMenuRequested, this,
            [this](const QPoint& place) { ShowContextMenu(place); });
    connect(model_, &SaveTreeModel::EditRefused, this, [this](const QString& reason) {
        userInterface_.ShowMessage(window_, MessageKind::kWarning, reason);
    });
    connect(saveButton_, &QPushButton::clicked, this,
            [this] { saveFlow_.Save(&tessaric::SaveStructure); });
}

StructurePage::~StructurePage() = default;

void StructurePage::Show() {
    // the search running reads the bytes that were replaced: it is dropped before anything else
    StopSearch();
    model_->ShowAll();
    Search();
}

void StructurePage::StopSearch() {
    typingPause_->stop();
    nextSlice_->stop();
    search_.reset();
    tree_->viewport()->unsetCursor();
}

void StructurePage::Search() {
    StopSearch();
    const std::string text = searchBox_->text().toStdString();
    if (!document_.index || text.empty()) {
        if (model_->Searching()) model_->ShowAll();
        return;
    }
    if (const std::optional<TreeHit> row = FindPath(*document_.index, text)) {
        if (model_->Searching()) model_->ShowAll();
        GoTo(model_->IndexOfRow(*row));
        return;
    }
    search_ = std::make_unique<TreeSearch>(*document_.index, text, kMaxHits);
    tree_->viewport()->setCursor(Qt::BusyCursor);
    nextSlice_->start();
}

void StructurePage::SearchSlice() {
    if (!search_) return;
    QElapsedTimer clock;
    clock.start();
    while (!search_->Advance(kValuesPerStep)) {
        if (clock.elapsed() >= kSliceMs) {
            nextSlice_->start();
            return;
        }
    }
    const std::unique_ptr<TreeSearch> ended = std::move(search_);
    tree_->viewport()->unsetCursor();
    for (const QModelIndex& ancestor : model_->ShowHits(ended->Hits())) tree_->expand(ancestor);
}

void StructurePage::GoTo(const QModelIndex& row) {
    if (!row.isValid()) return;
    for (QModelIndex ancestor = row.parent(); ancestor.isValid(); ancestor = ancestor.parent()) {
        tree_->expand(ancestor);
    }
    tree_->setCurrentIndex(row);
    tree_->scrollTo(row);
}

void StructurePage::FollowLink(const QModelIndex& index) {
    const std::optional<MarshalNode> target = model_->LinkTarget(index);
    if (!target) return;
    if (model_->Searching() || search_) {
        StopSearch();
        const QSignalBlocker quiet(searchBox_);
        searchBox_->clear();
        model_->ShowAll();
    }
    GoTo(model_->IndexOf(*target));
}

void StructurePage::ShowContextMenu(const QPoint& place) {
    const QModelIndex row = tree_->indexAt(place).siblingAtColumn(SaveTreeModel::kName);
    if (!row.isValid()) return;
    QMenu menu(tree_);
    menu.setObjectName(QStringLiteral("存档结构菜单"));
    connect(menu.addAction(QStringLiteral("复制值")), &QAction::triggered, this,
            [this, row] { QApplication::clipboard()->setText(model_->WholeValueText(row)); });
    connect(menu.addAction(QStringLiteral("复制路径")), &QAction::triggered, this,
            [this, row] { QApplication::clipboard()->setText(model_->PathOf(row)); });
    connect(menu.addAction(QStringLiteral("导出为 JSON…")), &QAction::triggered, this,
            [this, row] { ExportRow(row); });
    menu.exec(tree_->viewport()->mapToGlobal(place));
}

void StructurePage::ExportRow(const QModelIndex& row) {
    const QString name = QFileInfo(document_.path).completeBaseName() + QStringLiteral(".json");
    const std::optional<QString> chosen = userInterface_.ChooseExportFile(window_, name);
    if (!chosen || chosen->isEmpty()) return;
    QSaveFile file(*chosen);
    const bool written =
        file.open(QIODevice::WriteOnly) &&
        model_->ExportJson(row,
                           [&file](std::string_view text) {
                               return file.write(text.data(), static_cast<qint64>(text.size())) ==
                                      static_cast<qint64>(text.size());
                           }) &&
        file.commit();
    if (!written) {
        userInterface_.ShowMessage(window_, MessageKind::kWarning,
                                   QStringLiteral("导出失败：") + file.errorString());
        return;
    }
    userInterface_.ShowMessage(window_, MessageKind::kInformation,
                               QStringLiteral("已导出到 ") + *chosen);
}

}  // namespace tessaric
