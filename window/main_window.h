#pragma once
// The editor's one window: the tab control with its pages, the bottom bar with the path of the
// open save, and the holder of the open save's document that the pages show and edit. It opens
// at the design's size and grows: the design's pages keep their controls where they are, the
// added pages fill the page area.

#include <QWidget>
#include <memory>

#include "document/save_document.h"
#include "document/save_history.h"
#include "recent_saves.h"
#include "text/text_codec.h"

class QLabel;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace tessaric {

class DocumentHolder;
struct EditPlace;
class GameNamesReader;
class HistoryPage;
class Page;
class SaveFileWriter;
class SaveFlow;
class SaveLoader;
class StatusLine;
class StructurePage;
class TabControl;
class UserInterface;
class WeaponsPage;

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // The design's size, and the least the window can be.
    static constexpr QSize kDesignSize{469, 446};

    // The interface and the writer stay the caller's; tests pass their own.
    // `historyBudget`: what the saves as they stood before each write may take in memory.
    MainWindow(UserInterface& userInterface, SaveFileWriter& writer,
               std::size_t historyBudget = SaveHistory::kDefaultBudget, QWidget* parent = nullptr);
    ~MainWindow() override;

    const SaveDocument& document() const;
    DocumentHolder& holder() { return *holder_; }
    SaveLoader& loader() { return *loader_; }
    GameNamesReader& gameNames() { return *gameNames_; }
    TabControl* tabs() { return tabs_; }
    WeaponsPage& weaponsPage() { return *weaponsPage_; }

  protected:
    // Closing asks first when the document holds edits not yet saved; a window that closes keeps
    // its size, place and the tree's column widths for the next run.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildBottomBar();
    void AddShortcuts();
    // "<file name>[*] — Tessaric-存档修改器2.0", or the program's name alone with no save open.
    void ShowTitle();
    // The page an edit was made on comes forward and selects what it changed.
    void ShowPlace(const EditPlace& place);
    // True when the document holds no unsaved edits, or when the user agrees to drop them.
    bool MayDropEdits();
    // The file on disk compared with the document (SaveLoader::CheckFileOnDisk); changed under
    // pending edits, the player chooses what to do.
    void CheckFileOnDisk();
    // The menu of the recent saves, filled as it opens; a save chosen from it that is gone is
    // dropped from the list with a word.
    void ListRecentSaves(QMenu* menu);
    void OpenRecentSave(const QString& path);

    // The one converter of the run; told to Destroy itself before it is released.
    TextCodec codec_;
    UserInterface& userInterface_;
    DocumentHolder* holder_;
    TabControl* tabs_;
    QGroupBox* bottomBar_ = nullptr;
    QLineEdit* pathBox_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QToolButton* recentButton_ = nullptr;
    RecentSaves recentSaves_;
    QLabel* statusLabel_ = nullptr;
    GameNamesReader* gameNames_;
    std::unique_ptr<StatusLine> statusLine_;
    std::unique_ptr<SaveLoader> loader_;
    std::unique_ptr<SaveFlow> saveFlow_;
    WeaponsPage* weaponsPage_;
    StructurePage* structurePage_;
    HistoryPage* historyPage_;
};

}  // namespace tessaric
