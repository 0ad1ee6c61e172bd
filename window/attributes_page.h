#pragma once
// The page 六围: every general whose record is found in the save (列表框5), his six attributes
// and level in the seven value boxes, and the save button 按钮13.
//
// The edits live in the edit table, one row per entry of the list, until 按钮13 writes them:
// every text change of a value box stores the box's (corrected) text into the row the boxes
// show, so the table always holds what the user sees.

#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "generals/attribute_record.h"
#include "generals/record_locator.h"

namespace tessaric {

struct Controls;
struct EditorState;
class SaveFlow;

class AttributesPage {
  public:
    AttributesPage(const Controls& controls, EditorState& state, SaveFlow& saveFlow);
    ~AttributesPage();
    AttributesPage(const AttributesPage&) = delete;
    AttributesPage& operator=(const AttributesPage&) = delete;

    // Connects the list's selection, the value boxes' text changes and the save button.
    void WireEvents();

    // Part of every load, at the end of the formation-office list: the working names are the
    // roster again, and the shown row is the first.
    void Reset();
    // Part of every load: finds every general's records, lists them and shows the first.
    void LocateGeneralRecords();

    // The user selected an entry of 列表框5: the boxes are kept in the row they showed, and the
    // selected entry's row is shown.
    void SelectGeneral();
    // The text-changed rules of the boxes: the value kept in range, then stored in the shown row.
    void ClampAttribute(int column);  // columns 1 to 6
    void ClampLevel();
    // 按钮13: the six attributes of every entry written into the file, which is then reloaded.
    void SaveAttributes();

  private:
    // Shows the first entry and the number of entries, once the list holds any.
    void ShowFirstGeneral();
    // Sets the seven boxes to the row's values, column 1 to 7; each box's rule stores into the
    // row CurrentGeneralRow.
    void ShowRow(int row);
    void ShowValue(int column, const std::optional<std::string>& value);
    // The boxes' texts into the row, columns 1 to 7; an unknown value the page shows as an
    // empty box stays unknown.
    void StoreBoxes(int row);
    // The value into column `column` of row CurrentGeneralRow, when that row exists.
    void Store(int column, const std::string& text);

    const Controls& controls_;
    EditorState& state_;
    SaveFlow& saveFlow_;
    // The context of the page's connections: they end with the page.
    QObject connections_;

    // The roster's names as GBK texts, fresh from every load; the order of the list.
    std::vector<std::string> attributeNames_;
    // The row the boxes show, 1-based: 0 before the first load, 1 after every load.
    int currentGeneralRow_ = 0;
    // Entry r - 1 of each is row r: the list's item r - 1, where its record stands in the
    // loaded image, and its values as edited.
    std::vector<RecordEntry> entries_;
    std::vector<AttributeRow> attributeEditTable_;
    // While the page itself shows an unknown value as an empty box, the box's rule neither
    // corrects nor stores it.
    bool showingUnknown_ = false;
};

}  // namespace tessaric
