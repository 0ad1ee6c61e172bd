#include "structure_page.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QSettings>
#include <QSignalBlocker>
#include <QTreeView>

#include "document_holder.h"
#include "layout.h"
#include "save_flow.h"
#include "save_tree_model.h"
#include "user_interface.h"

namespace tessaric {
namespace {

const QString kColumnWidthsKey = QStringLiteral("structureTree/columns");

}  // namespace

StructurePage::StructurePage(TabControl* tabs, DocumentHolder& holder, SaveFlow& saveFlow,
                             UserInterface& userInterface)
    : Page(holder, EditPage::kStructure), saveFlow_(saveFlow), userInterface_(userInterface) {
    tabs->addTab(this, QStringLiteral("存档结构"));
    auto* page = new QGroupBox(this);
    page->setObjectName(QStringLiteral("分组框7"));
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->addWidget(page);

    searchBox_ = Make<QLineEdit>(page, "编辑框14", {});
    searchBox_->setPlaceholderText(QStringLiteral("搜索名称或值"));
    searchBox_->setAccessibleName(QStringLiteral("搜索存档结构"));
    tree_ = Make<QTreeView>(page, "树形框1", {});
    tree_->setAccessibleName(QStringLiteral("存档结构"));
    model_ = new SaveTreeModel(holder, this);
    tree_->setModel(model_);
    tree_->setUniformRowHeights(true);
    tree_->header()->resizeSection(SaveTreeModel::kName, 150);
    tree_->header()->resizeSection(SaveTreeModel::kValue, 180);
    tree_->header()->restoreState(QSettings().value(kColumnWidthsKey).toByteArray());
    saveButton_ = Make<QPushButton>(page, "按钮14", {}, QStringLiteral("保  存"));
    saveButton_->setAccessibleName(QStringLiteral("保存存档结构"));
    saveButton_->setMinimumSize(90, 32);

    auto* boxLayout = new QVBoxLayout(page);
    boxLayout->addWidget(searchBox_);
    boxLayout->addWidget(tree_, 1);
    boxLayout->addWidget(saveButton_, 0, Qt::AlignRight);

    connect(searchBox_, &QLineEdit::textChanged, this, [this] { Search(); });
    connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& i) { FollowLink(i); });
    connect(model_, &SaveTreeModel::EditRefused, this, [this](const QString& reason) {
        userInterface_.ShowMessage(window(), MessageKind::kWarning, reason);
    });
    connect(saveButton_, &QPushButton::clicked, this,
            [this] { saveFlow_.Save(&tessaric::SaveStructure); });
}

void StructurePage::ShowDocument() { Search(); }

void StructurePage::ShowEdits() { tree_->viewport()->update(); }

void StructurePage::SaveColumnWidths(QSettings& settings) const {
    settings.setValue(kColumnWidthsKey, tree_->header()->saveState());
}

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
