#pragma once
// The page 存档结构: the whole save as a tree (树形框1) under a search box (编辑框14), with a save
// button (按钮14). A value typed in the tree, and an element or entry added or removed (from the
// row's context menu, or by the keys Insert and Delete), is an edit of the document at once. Unlike
// the design's pages it is laid out to fill the page area, and its tree grows with the window. A
// search starts when typing pauses or on Enter and runs in short slices between the window's
// events, each new one replacing the one running; a path typed or pasted goes to its row. A row's
// context menu also copies its value or its path and exports it as JSON.

#include <memory>

#include "page.h"
#include "save_tree_model.h"

class QLineEdit;
class QSettings;
class QTimer;
class QTreeView;

namespace tessaric {

class DocumentHolder;
class GameNamesReader;
class SaveFlow;
class TabControl;
class TreeSearch;
class UserInterface;

class StructurePage : public Page {
    Q_OBJECT
  public:
    // The game's names show beside ids, and a search finds them, as `gameNames` reads them.
    StructurePage(TabControl* tabs, DocumentHolder& holder, SaveFlow& saveFlow,
                  UserInterface& userInterface, GameNamesReader& gameNames);
    ~StructurePage() override;

    // The tree's column widths, kept for the next run.
    void SaveColumnWidths(QSettings& settings) const;

  protected:
    // The dumps of the save, or nothing for a save without an index; a search that was shown is
    // run again.
    void ShowDocument() override;
    // The tree anew, the rows that were open opened again by their paths, the current row and
    // the scroll kept; a search shown is run again.
    void ShowEdits() override;
    // The edited row, in the whole tree.
    void ShowPlace(const EditPlace& place) override;
    // Insert adds an element or entry, Delete removes one (or takes back its add or removal).
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Goes to the row of a path, or starts the search of the box's text.
    // "游戏文件夹…": the folder chosen is read, and remembered for the saves beside the open one.
    void ChooseGameFolder(GameNamesReader& gameNames);
    // The button's tooltip says where the names shown came from, or that none were found.
    void ShowGameFolderTip(const GameNamesReader& gameNames);
    void Search();
    // Drops the search running or waiting for typing to pause.
    void StopSearch();
    // Runs the search for a slice of time, then lets the window's events through.
    void SearchSlice();
    void GoTo(const QModelIndex& row);
    // The row of a path as the user reads it; invalid when there is none.
    QModelIndex RowAt(const QString& path);
    // Adds the value, selects the new row and opens it for typing.
    void Add(const QModelIndex& at, SaveTreeModel::Placement placement,
             const StructureValue& value);
    // A click on a link's row goes to its target.
    void FollowLink(const QModelIndex& index);
    // The row's menu: copy its value or path, export it; add an element (at the end, or in front
    // of the row) of each type the editor writes, remove or restore the row.
    void ShowContextMenu(const QPoint& place);
    void ExportRow(const QModelIndex& row);

    UserInterface& userInterface_;
    SaveTreeModel* model_;
    QLineEdit* searchBox_;
    QPushButton* gameFolderButton_;
    QTreeView* tree_;
    QTimer* typingPause_;
    QTimer* nextSlice_;
    std::unique_ptr<TreeSearch> search_;  // the search running, if any
    // the names the model shows and the search running reads
    std::shared_ptr<const GameNames> names_;
};

}  // namespace tessaric
