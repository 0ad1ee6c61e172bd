#pragma once
// The page 六围: every general whose record is found in the save (列表框5), his six attributes
// and level in the seven value boxes, and the save button 按钮13.
//
// Every text change of a value box stores the box's (corrected) value into the document's entry
// the boxes show, so the document always holds what the user sees; what the user types or steps
// is an undo step, one per box while the keys go on.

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

    QPushButton* saveButton() const override { return saveButton_; }

    // The user selected an entry of 列表框5: its values are shown.
    void SelectGeneral();
    // 按钮13: the six attributes of every entry written into the file, which is then reloaded.
    void SaveAttributes();
    // The shown general's six attributes at the page's upper bound, as one step.
    void MaxShownGeneral();
    // Every listed general's, after the user agrees, as one step.
    void MaxAllGenerals();

  protected:
    // Lists every entry of the document and shows the first.
    void ShowDocument() override;
    // The shown entry's values again.
    void ShowEdits() override;

  private:
    // The user typed into a box or stepped it (columns 1 to 6): the value in range, as one step.
    void EditValue(int column, const QString& text);
    // The text-changed rule of a box (columns 1 to 7): the value kept in range, then stored in
    // the shown entry.
    void CorrectAndStore(int column);
    void ShowEntry(std::size_t entry);
    const GeneralEntry* ShownEntry() const;

    SaveFlow& saveFlow_;
    UserInterface& userInterface_;
    QListWidget* generalList_;
    // Columns 1 to 7: 编辑框7 武, 编辑框8 技, 编辑框9 智, 编辑框10 防, 编辑框11 速, 编辑框12 攻,
    // 编辑框13 LV.
    std::array<SpinEdit*, kAttributeColumnCount> valueBoxes_{};
    QLineEdit* generalCount_;
    QPushButton* saveButton_;
    // The entry the boxes show; none before the first load.
    std::optional<std::size_t> shown_;
    // While the page itself shows an unknown value as an empty box, the box's rule neither
    // corrects nor stores it.
    bool showingUnknown_ = false;
};

}  // namespace tessaric
