#pragma once
// The page 存档结构: the whole save as a tree (树形框1) under a search box (编辑框14), with a save
// button (按钮14) that writes the values changed in the tree.

#include <QObject>

#include "document/save_document.h"

class QLineEdit;
class QPushButton;
class QTreeView;

namespace tessaric {

class SaveFlow;
class SaveTreeModel;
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

  private:
    void Search();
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
