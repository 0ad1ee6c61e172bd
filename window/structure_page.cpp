/*
 * Shows the open save as a tree that can be searched and edited, and keeps the user's place when
 * its rows are made anew. Typed text waits for a pause, then Search either jumps to a path or
 * starts a TreeSearch, which SearchSlice advances in short turns until ShowHits takes the result.
 * A running search (search_) and shown hits (the model's Searching()) are separate states;
 * ShowPlace and FollowLink leave both before they look for a row. The search reads the document's
 * index in place, so StopSearch has to come first when the document is replaced.
 */
#include "structure_page.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSaveFile>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>

#include "document_holder.h"
#include "game_names_reader.h"
#include "layout.h"
#include "outcome_texts.h"
#include "save_flow.h"
#include "save_tree_model.h"
#include "tree/tree_paths.h"
#include "tree/tree_search.h"
#include "tree_value_delegate.h"
#include "user_interface.h"

namespace tessaric {
namespace {

const QString kColumnWidthsKey = QStringLiteral("structureTree/columns");
// A search starts once typing has paused this long.
constexpr int kTypingPauseMs = 250;
// A search runs this long at a time before the window's events are let through.
constexpr qint64 kSliceMs = 10;
// Values read between two looks at the clock.
constexpr std::size_t kValuesPerStep = 2048;
// A search shows at most this many hits.
constexpr std::size_t kMaxHits = 2000;

}  // namespace

StructurePage::StructurePage(TabControl* tabs, DocumentHolder& holder, SaveFlow& saveFlow,
                             UserInterface& userInterface, GameNamesReader& gameNames)
    : Page(holder, saveFlow, EditPage::kStructure),
      userInterface_(userInterface),
      names_(gameNames.names()) {
    tabs->addTab(this, QStringLiteral("存档结构"));
    auto* page = new QGroupBox(this);
    page->setObjectName(QStringLiteral("分组框7"));
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->addWidget(page);

    searchBox_ = Make<QLineEdit>(page, "编辑框14", {});
    searchBox_->setPlaceholderText(
        QStringLiteral("搜索名称或值；=12345、>1000、<5、100..200 按数值；或粘贴路径"));
    searchBox_->setAccessibleName(QStringLiteral("搜索存档结构"));
    searchBox_->setToolTip(
        QStringLiteral("在存档中查找名称或值（停止输入或按回车开始）；=12345、>1000、<5、100..200 "
                       "按数值查找；粘贴“复制路径”得到的路径直接跳到那一行"));
    tree_ = Make<QTreeView>(page, "树形框1", {});
    tree_->setAccessibleName(QStringLiteral("存档结构"));
    tree_->setToolTip(
        QStringLiteral("存档的全部内容：双击值修改；右键可复制、导出、添加或删除；"
                       "Insert 添加元素，Delete 删除元素"));
    model_ = new SaveTreeModel(holder, this);
    model_->SetGameNames(names_);
    // TreeSearch holds a bare pointer to the names it was given, so no slice may run between the
    // change of names_ and Search(), which drops the old search first. Both happen in this one
    // call, before the timers get a turn.
    connect(&gameNames, &GameNamesReader::NamesChanged, this, [this, &gameNames] {
        // a search running reads the names it began with; it begins again with the new ones
        const bool searching = search_ != nullptr || model_->Searching();
        names_ = gameNames.names();
        model_->SetGameNames(names_);
        if (searching) Search();
    });
    tree_->setModel(model_);
    tree_->setUniformRowHeights(true);
    tree_->setItemDelegateForColumn(SaveTreeModel::kValue, new TreeValueDelegate(tree_));
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->header()->resizeSection(SaveTreeModel::kName, 150);
    tree_->header()->resizeSection(SaveTreeModel::kValue, 180);
    // Comes after setModel and the default widths: a saved state overrides them, while the empty
    // array of a first run is refused and leaves 150 and 180 standing.
    tree_->header()->restoreState(QSettings().value(kColumnWidthsKey).toByteArray());
    QPushButton* saveButton = MakeSaveButton(page, "按钮14", {}, QStringLiteral("保存存档结构"));
    saveButton->setMinimumSize(90, 32);

    gameFolderButton_ = Make<QPushButton>(page, "游戏文件夹", {}, QStringLiteral("游戏文件夹…"));
    ShowGameFolderTip(gameNames);
    connect(gameFolderButton_, &QPushButton::clicked, this,
            [this, &gameNames] { ChooseGameFolder(gameNames); });
    connect(&gameNames, &GameNamesReader::NamesChanged, this,
            [this, &gameNames] { ShowGameFolderTip(gameNames); });

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchBox_, 1);
    searchRow->addWidget(gameFolderButton_);
    auto* boxLayout = new QVBoxLayout(page);
    boxLayout->addLayout(searchRow);
    boxLayout->addWidget(tree_, 1);
    boxLayout->addWidget(saveButton, 0, Qt::AlignRight);

    typingPause_ = new QTimer(this);
    typingPause_->setSingleShot(true);
    typingPause_->setInterval(kTypingPauseMs);
    nextSlice_ = new QTimer(this);
    nextSlice_->setSingleShot(true);
    // A zero interval fires as soon as the event loop has handled what is waiting, so painting and
    // typing get their turn between two slices.
    nextSlice_->setInterval(0);

    // Each change restarts the pause: keys at 0, 100 and 200 ms start one search at about 450 ms.
    // The overload is named because start also has forms that take an interval.
    connect(searchBox_, &QLineEdit::textChanged, typingPause_, qOverload<>(&QTimer::start));
    // Enter does not wait for the pause; Search stops that timer, so the same text is not searched
    // a second time when it would have run out.
    connect(searchBox_, &QLineEdit::returnPressed, this, [this] { Search(); });
    connect(typingPause_, &QTimer::timeout, this, [this] { Search(); });
    connect(nextSlice_, &QTimer::timeout, this, [this] { SearchSlice(); });
    connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& i) { FollowLink(i); });
    connect(tree_, &QTreeView::customContextMenuRequested, this,
            [this](const QPoint& place) { ShowContextMenu(place); });
    tree_->installEventFilter(this);
    connect(model_, &SaveTreeModel::EditRefused, this, [this](const QString& reason) {
        userInterface_.ShowMessage(window(), MessageKind::kWarning, reason);
    });
}

StructurePage::~StructurePage() = default;

void StructurePage::ChooseGameFolder(GameNamesReader& gameNames) {
    const QString savePath = document().path;
    const std::optional<QString> chosen =
        userInterface_.ChooseGameFolder(this, GameNamesReader::GameFolderFor(savePath));
    if (chosen && !chosen->isEmpty()) gameNames.ChooseFolder(savePath, *chosen);
}

void StructurePage::ShowGameFolderTip(const GameNamesReader& gameNames) {
    gameFolderButton_->setToolTip(
        QStringLiteral(
            "选择游戏所在的文件夹（其中有 Data 文件夹或 Game.rgssad）：道具、武器、防具、"
            "技能、开关和变量的编号旁显示游戏里的名称\n") +
        GameNamesText(gameNames.data()));
}

void StructurePage::ShowDocument() {
    // the search running reads the bytes that were replaced: it is dropped before anything else
    StopSearch();
    // Text still in the search box is applied to the new document: it is searched for again, or
    // jumped to when it is a path. With an empty box Search has nothing more to do, as ShowAll has
    // already left the hits.
    model_->ShowAll();
    Search();
}

void StructurePage::ShowEdits() {
    // a search shows its hits anew; the whole tree opens the rows that were open, by their paths
    if (model_->Searching() || search_) {
        ShowDocument();
        return;
    }
    // Walks the open rows from the root down. A path is noted before its children are visited, so
    // the list has parents ahead of children and can be opened again in that order. Rows open
    // beneath a closed one are not visited and come back closed.
    QStringList expanded;
    std::vector<QModelIndex> rows = {QModelIndex()};
    while (!rows.empty()) {
        const QModelIndex row = rows.back();
        rows.pop_back();
        for (int n = 0; n < model_->rowCount(row); ++n) {
            const QModelIndex child = model_->index(n, SaveTreeModel::kName, row);
            if (!tree_->isExpanded(child)) continue;
            expanded << model_->PathOf(child);
            rows.push_back(child);
        }
    }
    // The current row, its column and the scroll position are read before ShowAll, since the
    // indexes they come from belong to the rows it replaces.
    const QString current = model_->PathOf(tree_->currentIndex());
    const int column = tree_->currentIndex().column();
    const int scrolled = tree_->verticalScrollBar()->value();
    // the keys stay with the tree when the editor a value was typed into goes with the old rows
    const bool typing = tree_->isAncestorOf(QApplication::focusWidget());
    model_->ShowAll();
    if (typing) tree_->setFocus();
    // A path that no longer leads anywhere, such as that of a removed entry, gives an invalid
    // index, which expand ignores.
    for (const QString& path : expanded) tree_->expand(RowAt(path));
    const QModelIndex row = RowAt(current);
    if (row.isValid()) tree_->setCurrentIndex(row.siblingAtColumn(std::max(column, 0)));
    // Set last: the bar limits a value to its range, which grows as rows are opened, and
    // setCurrentIndex may scroll by itself.
    tree_->verticalScrollBar()->setValue(scrolled);
}

void StructurePage::ShowPlace(const EditPlace& place) {
    if (model_->Searching() || search_) {
        StopSearch();
        // Without the blocker, clearing the box would send textChanged and start the typing pause,
        // and a needless Search would follow. ShowAll is called here instead, because IndexOfRow
        // finds no row while hits are shown.
        const QSignalBlocker quiet(searchBox_);
        searchBox_->clear();
        model_->ShowAll();
    }
    GoTo(RowAt(QString::fromStdString(place.path)));
}

// Invalid for an empty path, a save without an index or a path that is not found; GoTo and expand
// both accept that and do nothing.
QModelIndex StructurePage::RowAt(const QString& path) {
    if (!document().index || path.isEmpty()) return {};
    const std::optional<TreeHit> row = FindPath(*document().index, path.toStdString());
    return row ? model_->IndexOfRow(*row) : QModelIndex();
}

void StructurePage::SaveColumnWidths(QSettings& settings) const {
    settings.setValue(kColumnWidthsKey, tree_->header()->saveState());
}

// May be called with no search running. It ends the pending pause and the running search but
// leaves the model alone, so hits already shown stay until ShowAll or the next ShowHits.
void StructurePage::StopSearch() {
    typingPause_->stop();
    nextSlice_->stop();
    search_.reset();
    tree_->viewport()->unsetCursor();
}

void StructurePage::Search() {
    StopSearch();
    const std::string text = searchBox_->text().toStdString();
    if (!document().index || text.empty()) {
        // Only shown hits need the whole tree put back; otherwise the rows stand as they are, and
        // making them anew would close what the user has opened.
        if (model_->Searching()) model_->ShowAll();
        return;
    }
    // Text with a separator is tried as a path first. When no row has that path, it falls through
    // to an ordinary search for the same text.
    if (const std::optional<TreeHit> row =
            HoldsSeparator(text) ? FindPath(*document().index, text) : std::nullopt) {
        if (model_->Searching()) model_->ShowAll();
        GoTo(model_->IndexOfRow(*row));
        return;
    }
    search_ = std::make_unique<TreeSearch>(*document().index, text, kMaxHits, names_.get());
    tree_->viewport()->setCursor(Qt::BusyCursor);
    // Nothing is read yet: the first slice runs from the event loop, so Search returns at once
    // even for a large save.
    nextSlice_->start();
}

void StructurePage::SearchSlice() {
    if (!search_) return;
    QElapsedTimer clock;
    clock.start();
    // Advance returns true once the search has ended. The clock is read only after a whole step,
    // so each slice makes progress but may overrun: at 3 ms a step it stops after the fourth, at
    // 12 ms, with up to 8192 values read.
    while (!search_->Advance(kValuesPerStep)) {
        if (clock.elapsed() >= kSliceMs) {
            nextSlice_->start();
            return;
        }
    }
    // Moved out first, so the page no longer counts as searching while the model and the view
    // change; the local keeps the hits alive until ShowHits has used them.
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
    // Read before anything is shown anew: the clicked index belongs to the present rows, while the
    // target is a node of the document and outlives them. A click on a row without a link ends
    // here.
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

bool StructurePage::eventFilter(QObject* watched, QEvent* event) {
    // while a value is typed the keys go to its editor, not to the tree
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        using Placement = SaveTreeModel::Placement;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex row = tree_->currentIndex().siblingAtColumn(SaveTreeModel::kName);
        if (key == Qt::Key_Insert) {
            // in front of an element; else at the end of the array or hash
            const Placement placement =
                model_->CanAdd(row, Placement::kBeside) ? Placement::kBeside : Placement::kInside;
            if (model_->CanAdd(row, placement)) Add(row, placement, model_->LikeValue(row));
            // Insert and Delete are consumed even when the row allows neither, so the tree view
            // does not act on them.
            return true;
        }
        if (key == Qt::Key_Delete) {
            if (model_->CanRemove(row)) model_->Remove(row);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void StructurePage::ShowContextMenu(const QPoint& place) {
    using Placement = SaveTreeModel::Placement;
    const QModelIndex row = tree_->indexAt(place).siblingAtColumn(SaveTreeModel::kName);
    if (!row.isValid()) return;
    auto* menu = new QMenu(tree_);
    menu->setObjectName(QStringLiteral("存档结构菜单"));
    // popup returns at once, so the menu cannot be a local object; it deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The rows may change while the menu is open. Qt updates a persistent index along with the
    // model's changes, where a plain one could come to name another row.
    const QPersistentModelIndex at(row);
    connect(menu->addAction(QStringLiteral("复制值")), &QAction::triggered, this,
            [this, at] { QApplication::clipboard()->setText(model_->WholeValueText(at)); });
    if (model_->RowOf(row)) {
        connect(menu->addAction(QStringLiteral("复制路径")), &QAction::triggered, this,
                [this, at] { QApplication::clipboard()->setText(model_->PathOf(at)); });
        connect(menu->addAction(QStringLiteral("导出为 JSON…")), &QAction::triggered, this,
                [this, at] { ExportRow(at); });
    }

    const struct {
        const char* name;
        StructureValue value;
    } kinds[] = {{"整数", std::int32_t{0}},
                 {"字符串", std::string()},
                 {"真", true},
                 {"假", false},
                 {"空", Nil{}}};
    const auto addMenu = [&](const QString& title, Placement placement) {
        QMenu* types = menu->addMenu(title);
        for (const auto& kind : kinds) {
            types->addAction(
                QString::fromUtf8(kind.name), this,
                [this, at, placement, value = kind.value] { Add(at, placement, value); });
        }
    };
    const bool beside = model_->CanAdd(row, Placement::kBeside);
    const bool inside = model_->CanAdd(row, Placement::kInside);
    const bool removable = model_->CanRemove(row);
    if (beside || inside || removable) menu->addSeparator();
    if (beside) {
        // The title differs because a hash's entry is added at the hash's end, not in front of the
        // clicked row.
        addMenu(model_->IsHash(row.parent()) ? QStringLiteral("添加同级条目")
                                             : QStringLiteral("在前面添加元素"),
                Placement::kBeside);
    }
    if (inside) {
        addMenu(model_->IsHash(row) ? QStringLiteral("添加条目") : QStringLiteral("在末尾添加元素"),
                Placement::kInside);
    }
    if (removable)
        menu->addAction(QStringLiteral("删除"), this, [this, at] { model_->Remove(at); });
    menu->popup(tree_->viewport()->mapToGlobal(place));
}

void StructurePage::Add(const QModelIndex& at, SaveTreeModel::Placement placement,
                        const StructureValue& value) {
    const QModelIndex added = model_->AddValue(at, placement, value);
    // Invalid when the edit was refused, which EditRefused has already told the user, or while
    // hits are shown. Past this point only a search still running can be left, so ShowAll is not
    // needed and the new index stays usable.
    if (!added.isValid()) return;
    // the new row is shown in the whole tree, where it can be typed into
    if (search_) {
        StopSearch();
        const QSignalBlocker quiet(searchBox_);
        searchBox_->clear();
    }
    tree_->expand(added.parent());
    tree_->setCurrentIndex(added);
    tree_->scrollTo(added);
    // A value that is not edited in place, such as a null, is only selected.
    if (added.flags() & Qt::ItemIsEditable) tree_->edit(added);
}

void StructurePage::ExportRow(const QModelIndex& row) {
    // Only the last suffix is dropped: a save named a.b.c suggests a.b.json.
    const QString name = QFileInfo(document().path).completeBaseName() + QStringLiteral(".json");
    const std::optional<QString> chosen = userInterface_.ChooseExportFile(window(), name);
    if (!chosen || chosen->isEmpty()) return;
    // QSaveFile writes to a temporary file and replaces the chosen one only in commit. The chain
    // reaches commit only after a complete export, so a failure on the way leaves an existing file
    // as it was.
    QSaveFile file(*chosen);
    const bool written =
        file.open(QIODevice::WriteOnly) &&
        model_->ExportJson(row,
                           [&file](std::string_view text) {
                               // A short write counts as failure, which makes ExportJson return
                               // false and keeps commit from being called.
                               return file.write(text.data(), static_cast<qint64>(text.size())) ==
                                      static_cast<qint64>(text.size());
                           }) &&
        file.commit();
    if (!written) {
        userInterface_.ShowMessage(window(), MessageKind::kWarning,
                                   QStringLiteral("导出失败：") + file.errorString());
        return;
    }
    userInterface_.ShowMessage(window(), MessageKind::kInformation,
                               QStringLiteral("已导出到 ") + *chosen);
}

}  // namespace tessaric
