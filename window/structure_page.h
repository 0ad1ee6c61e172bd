#pragma once
// The page 存档结构: the whole save as a tree (树形框1) under a search box (编辑框14), with a save
// button (按钮14) that writes the values changed in the tree. Unlike the design's pages it is laid
// out to fill the page area, and its tree grows with the window.

#include "page.h"

class QLineEdit;
class QPushButton;
class QSettings;
class QTreeView;

namespace tessaric {

class DocumentHolder;
class SaveFlow;
class SaveTreeModel;
class TabControl;
class UserInterface;

class StructurePage : public Page {
    Q_OBJECT
  public:
    StructurePage(TabControl* tabs, DocumentHolder& holder, SaveFlow& saveFlow,
                  UserInterface& userInterface);

    QPushButton* saveButton() const override { return saveButton_; }
    // The tree's column widths, kept for the next run.
    void SaveColumnWidths(QSettings& settings) const;

  protected:
    // The dumps of the save, or nothing for a save without an index; a search that was shown is
    // shown again.
    void ShowDocument() override;
    // The rows read so far show the values the undo or redo put back.
    void ShowEdits() override;

  private:
    void Search();
    // A click on a link's row goes to its target.
    void FollowLink(const QModelIndex& index);

    SaveFlow& saveFlow_;
    UserInterface& userInterface_;
    SaveTreeModel* model_;
    QLineEdit* searchBox_;
    QTreeView* tree_;
    QPushButton* saveButton_;
};

}  // namespace tessaric
