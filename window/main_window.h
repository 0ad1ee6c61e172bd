#pragma once
// The editor's one window: the tab control with its pages, the bottom bar with the path of the
// open save, and the document of the open save that the pages show and edit.

#include <QWidget>
#include <memory>

#include "document/save_document.h"
#include "text/text_codec.h"

class QLabel;
class QLineEdit;

namespace tessaric {

class AttributesPage;
class MembersPage;
class OtherPage;
class SaveFileWriter;
class SaveFlow;
class SaveLoader;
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
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildBottomBar();
    void ShowDocument();

    SaveDocument document_;
    // The one converter of the run; told to Destroy itself before it is released.
    TextCodec codec_;
    TabControl* tabs_;
    QLineEdit* pathBox_ = nullptr;
    QLabel* statusLine_ = nullptr;
    std::unique_ptr<SaveLoader> loader_;
    std::unique_ptr<SaveFlow> saveFlow_;
    std::unique_ptr<MembersPage> partyPage_;
    std::unique_ptr<MembersPage> officePage_;
    std::unique_ptr<AttributesPage> attributesPage_;
    std::unique_ptr<WeaponsPage> weaponsPage_;
    std::unique_ptr<OtherPage> otherPage_;
};

}  // namespace tessaric
