#pragma once
// The page 存档结构: the whole save as a tree (树形框1) under a search box (编辑框14), with a save
// button (按钮14) that writes the values changed in the tree and the elements and entries added
// and removed (from the row's context menu, or by the keys Insert and Delete).

#include <QObject>

#include "document/save_document.h"
#include "window/save_tree_model.h"

class QLineEdit;
class QPushButton;
class QTreeView;

namespace tessaric {

class SaveFlow;
class TabControl;
class UserInterface;

class StructurePage : public QObject {
  public:
    StructurePage(TabControl* tabs, SaveDocument& document, SaveFlow& saveFlow,
                  UserInterface& userInterface, QWidget* window);

    // Part of every load: the dumps of the save, or nothing for a save without an index; a
    // search that was shown is shown again.
    void Show();
    QPushButton* saveButton() const { return saveButton_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Search();
    // The row's menu: add an element (at the end, or in front of the row) of each type the
    // editor writes, remove or restore the row.
    void ShowMenu(const QPoint& position);
    // Adds the value, selects the new row and opens it for typing.
    void Add(const QModelIndex& at, SaveTreeModel::Placement placement,
             const StructureValue& value);
    void Remove(const QModelIndex& row);
    // A click on a link's row goes to its target.
    void FollowLink(const QModelIndex& index);

    SaveFlow& saveFlow_;
    UserInterface& userInterface_;
    QWidget* window_;
    SaveTreeModel* model_;
    QLineEdit* searchBox_;
    QTreeView* tree_;
    QPushButton* saveButton_;
};

}  // namespace tessaric
