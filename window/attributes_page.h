#pragma once
// The page 六围: every general whose record is found in the save (列表框5), his six attributes
// and level in the seven value boxes, and the save button 按钮13.
//
// What the user types or steps into a box (brought into range) is an edit of the document at
// once, one undo step per box while the keys go on.

#include <array>

#include "document/save_document.h"
#include "page.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tessaric {

class DocumentHolder;
class SaveFlow;
class SpinEdit;
class TabControl;
class UserInterface;

class AttributesPage : public Page {
    Q_OBJECT
  public:
    AttributesPage(TabControl* tabs, DocumentHolder& holder, SaveFlow& saveFlow,
                   UserInterface& userInterface);

    // The user selected an entry of 列表框5: its values are shown.
    void SelectGeneral();
    // The shown general's six attributes at the page's upper bound, as one step.
    void MaxShownGeneral();
    // Every listed general's, after the user agrees, as one step.
    void MaxAllGenerals();
    // The edited general selected and shown.
    void ShowPlace(const EditPlace& place) override;

  protected:
    // Lists every entry of the document and shows the first.
    void ShowDocument() override;
    // The entries again, the shown one kept.
    void ShowEdits() override;

  private:
    // The user typed into a box or stepped it (columns 1 to 6): the value in range, as one step.
    void EditValue(int column, const QString& text);
    // Lists the entries and shows the one at `row` (the first when there is no such row).
    void ShowGenerals(int row);
    void ShowEntry(std::size_t entry);
    const GeneralEntry* ShownEntry() const;
    // The maxima act on a shown general; without one they say why not.
    void ShowMaxButtons();

    UserInterface& userInterface_;
    QListWidget* generalList_;
    QPushButton* maxShown_;
    QPushButton* maxAll_;
    // Columns 1 to 7: 编辑框7 武, 编辑框8 技, 编辑框9 智, 编辑框10 防, 编辑框11 速, 编辑框12 攻,
    // 编辑框13 LV.
    std::array<SpinEdit*, kAttributeColumnCount> valueBoxes_{};
    QLineEdit* generalCount_;
    // The entry the boxes show; none before the first load.
    std::optional<std::size_t> shown_;
    // While the page itself shows an unknown value as an empty box, the box's rule does not
    // correct it.
    bool showingUnknown_ = false;
};

}  // namespace tessaric
