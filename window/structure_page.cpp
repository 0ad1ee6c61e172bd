#include "window/structure_page.h"

#include <QHeaderView>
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
