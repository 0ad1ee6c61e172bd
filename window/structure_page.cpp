#include "window/structure_page.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeView>

#include "window/layout.h"
#include "window/save_flow.h"
#include "window/save_tree_model.h"
#include "window/user_interface.h"

namespace tessaric {

StructurePage::StructurePage(TabControl* tabs, SaveDocument& document, SaveFlow& saveFlow,
                             UserInterface& userInterface, QWidget* window)
    : saveFlow_(saveFlow), userInterface_(userInterface), window_(window) {
    QGroupBox* page = MakePageBox(tabs, QStringLiteral("存档结构"), "分组框7");
    searchBox_ = Make<QLineEdit>(page, "编辑框14", {8, 12, 432, 24});
    searchBox_->setPlaceholderText(QStringLiteral("搜索名称或值"));
    searchBox_->setAccessibleName(QStringLiteral("搜索存档结构"));
    tree_ = Make<QTreeView>(page, "树形框1", {8, 42, 432, 256});
    tree_->setAccessibleName(QStringLiteral("存档结构"));
    model_ = new SaveTreeModel(document, this);
    tree_->setModel(model_);
    tree_->setUniformRowHeights(true);
    tree_->header()->resizeSection(SaveTreeModel::kName, 150);
    tree_->header()->resizeSection(SaveTreeModel::kValue, 180);
    saveButton_ = Make<QPushButton>(page, "按钮14", {350, 304, 90, 32}, QStringLiteral("保  存"));
    saveButton_->setAccessibleName(QStringLiteral("保存存档结构"));

    connect(searchBox_, &QLineEdit::textChanged, this, [this] { Search(); });
    connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& i) { FollowLink(i); });
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree_, &QTreeView::customContextMenuRequested, this,
            [this](const QPoint& position) { ShowMenu(position); });
    tree_->installEventFilter(this);
    connect(model_, &SaveTreeModel::EditRefused, this, [this](const QString& reason) {
        userInterface_.ShowMessage(window_, MessageKind::kWarning, reason);
    });
    connect(saveButton_, &QPushButton::clicked, this,
            [this] { saveFlow_.Save(&tessaric::SaveStructure); });
}

void StructurePage::Show() { Search(); }

void StructurePage::Search() {
    for (const QModelIndex& ancestor : model_->ShowSearch(searchBox_->text())) {
        tree_->expand(ancestor);
    }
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
            return true;
        }
        if (key == Qt::Key_Delete) {
            if (model_->CanRemove(row)) Remove(row);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void StructurePage::ShowMenu(const QPoint& position) {
    using Placement = SaveTreeModel::Placement;
    const QModelIndex row = tree_->indexAt(position).siblingAtColumn(SaveTreeModel::kName);
    const auto isHash = [](const QModelIndex& i) {
        return i.siblingAtColumn(SaveTreeModel::kType).data().toString() == QStringLiteral("Hash");
    };
    auto* menu = new QMenu(tree_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const struct {
        const char* name;
        StructureValue value;
    } kinds[] = {{"整数", std::int32_t{0}},
                 {"文字", std::string()},
                 {"true", true},
                 {"false", false},
                 {"nil", Nil{}}};
    const auto addMenu = [&](const QString& title, Placement placement) {
        QMenu* types = menu->addMenu(title);
        for (const auto& kind : kinds) {
            types->addAction(QString::fromUtf8(kind.name), this,
                             [this, at = QPersistentModelIndex(row), placement,
                              value = kind.value] { Add(at, placement, value); });
        }
    };
    if (model_->CanAdd(row, Placement::kBeside)) {
        addMenu(isHash(row.parent()) ? QStringLiteral("添加同级条目")
                                     : QStringLiteral("在前面添加元素"),
                Placement::kBeside);
    }
    if (model_->CanAdd(row, Placement::kInside)) {
        addMenu(isHash(row) ? QStringLiteral("添加条目") : QStringLiteral("在末尾添加元素"),
                Placement::kInside);
    }
    if (model_->CanRemove(row)) {
        menu->addAction(model_->IsRemoved(row) ? QStringLiteral("恢复") : QStringLiteral("删除"),
                        this, [this, at = QPersistentModelIndex(row)] { Remove(at); });
    }
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(tree_->viewport()->mapToGlobal(position));
}

void StructurePage::Add(const QModelIndex& at, SaveTreeModel::Placement placement,
                        const StructureValue& value) {
    const QModelIndex added = model_->AddValue(at, placement, value);
    if (!added.isValid()) return;
    tree_->expand(added.parent());
    tree_->setCurrentIndex(added);
    tree_->scrollTo(added);
    if (added.flags() & Qt::ItemIsEditable) tree_->edit(added);
}

void StructurePage::Remove(const QModelIndex& row) { model_->Remove(row); }

void StructurePage::FollowLink(const QModelIndex& index) {
    const std::optional<MarshalNode> target = model_->LinkTarget(index);
    if (!target) return;
    if (model_->Searching()) {
        const QSignalBlocker quiet(searchBox_);
        searchBox_->clear();
        model_->ShowAll();
    }
    const QModelIndex found = model_->IndexOf(*target);
    if (!found.isValid()) return;
    for (QModelIndex ancestor = found.parent(); ancestor.isValid(); ancestor = ancestor.parent()) {
        tree_->expand(ancestor);
    }
    tree_->setCurrentIndex(found);
    tree_->scrollTo(found);
}

}  // namespace tessaric
