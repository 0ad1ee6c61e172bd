#pragma once
// The editor's one window: the tab control with its pages, the bottom bar with the path of the
// open save, and the document of the open save that the pages show and edit.

#include <QWidget>
#include <memory>

#include "document/save_document.h"
#include "text/text_codec.h"

class QLineEdit;

namespace tessaric {

class AttributesPage;
class HistoryPage;
class MembersPage;
class OtherPage;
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
    // The interface and the writer stay the caller's; tests pass their own.
    MainWindow(UserInterface& userInterface, SaveFileWriter& writer, QWidget* parent = nullptr);
    ~MainWindow() override;

    const SaveDocument& document() const { return document_; }
    SaveLoader& loader() { return *loader_; }
    TabControl* tabs() { return tabs_; }
    WeaponsPage& weaponsPage() { return *weaponsPage_; }

  protected:
    // Closing asks first when a page holds edits not yet saved.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildBottomBar();
    void AddShortcuts();
    void ShowDocument();
    // Every page change reloads the save; with edits not yet saved, only when the user agrees
    // to drop them, otherwise the page stays.
    void ChangePage(int index);
    // Ctrl+S: what the current page's save button does, when it has one that is enabled.
    void SaveCurrentPage();

    SaveDocument document_;
    // The one converter of the run; told to Destroy itself before it is released.
    TextCodec codec_;
    TabControl* tabs_;
    int shownPage_ = 0;
    QLineEdit* pathBox_ = nullptr;
    std::unique_ptr<StatusLine> statusLine_;
    std::unique_ptr<SaveLoader> loader_;
    std::unique_ptr<SaveFlow> saveFlow_;
    std::unique_ptr<MembersPage> partyPage_;
    std::unique_ptr<MembersPage> officePage_;
    std::unique_ptr<AttributesPage> attributesPage_;
    std::unique_ptr<WeaponsPage> weaponsPage_;
    std::unique_ptr<OtherPage> otherPage_;
    std::unique_ptr<StructurePage> structurePage_;
    HistoryPage* historyPage_;
};

}  // namespace tessaric
