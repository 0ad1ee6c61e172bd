#pragma once
// The page 六围: every general whose record is found in the save (列表框5), his six attributes
// and level in the seven value boxes, and the save button 按钮13.

namespace tessaric {

struct Controls;
struct EditorState;
class SaveFlow;

class AttributesPage {
  public:
    AttributesPage(const Controls& controls, EditorState& state, SaveFlow& saveFlow);
    ~AttributesPage();

    // Connects the list's selection, the value boxes' text changes and the save button.
    void WireEvents();

    // Part of every load, at the end of the formation-office list: the working names are the
    // roster again, and the shown row is the first.
    void Reset();
    // Part of every load: finds every general's records, lists them and shows the first.
    void LocateGeneralRecords();

    void SelectGeneral();
    void ClampAttribute(int column);  // columns 1 to 6
    void ClampLevel();
    void SaveAttributes();
};

}  // namespace tessaric
