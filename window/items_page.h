#pragma once
// The page 道具: the party's items, weapons and armour (one kind at a time, chosen above the
// list), each entry's name and count. A count is changed in place (0 takes the entry out),
// entries are added from a picker that searches every known one by name or id, and taken out by
// Delete or the row's menu; "全部最大" raises every count to 99 and "全部加入" adds every known
// entry of the kind at 99. The changes are structure edits of the document, each one undo step,
// saved by the one writer of the structure page. Laid out to fill the page area.

#include <QDialog>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "document/item_stock.h"
#include "page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tessaric {

class DocumentHolder;
class GameNames;
class GameNamesReader;
class SaveFlow;
class TabControl;
class UserInterface;

// The name the page shows for an id of the kind: the game's own, else the weapon table's for a
// weapon it names, else the kind and the id ("物品 12").
QString ItemName(const GameNames& names, ItemKind kind, std::int32_t id);
// The ids of the kind the editor knows a name of (the game's or the weapon table's), in order.
std::vector<std::int32_t> KnownItems(const GameNames& names, ItemKind kind);

// Chooses an id of the kind and a count: a search box (name or id), the candidates (those not
// owned first) and the count.
class ItemPicker : public QDialog {
    Q_OBJECT
  public:
    ItemPicker(const GameNames& names, ItemKind kind, const ItemStock& stock, QWidget* parent);

    // The chosen id; none while no candidate is selected.
    std::optional<std::int32_t> Chosen() const;
    int Count() const;

  private:
    void ShowCandidates();

    const GameNames& names_;
    const ItemKind kind_;
    std::vector<std::int32_t> owned_;
    QLineEdit* search_;
    QListWidget* candidates_;
    QSpinBox* count_;
    QPushButton* ok_;
};

class ItemsPage : public Page {
    Q_OBJECT
  public:
    // Names come from `gameNames` as it reads them.
    ItemsPage(TabControl* tabs, DocumentHolder& holder, SaveFlow& saveFlow,
              UserInterface& userInterface, GameNamesReader& gameNames);

    // Opens the picker; its choice is added when the user accepts it.
    void OpenPicker();
    // The selected entry taken out.
    void RemoveSelected();
    void MaxAll();
    // Every known entry of the kind at 99, after the user agrees.
    void AddAll();
    // The kind of the edit shown, its row selected.
    void ShowPlace(const EditPlace& place) override;

  protected:
    void ShowDocument() override;
    // Delete takes the selected entry out.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ItemKind Kind() const;
    // The stock's new edits as one edit of the document, made at `row` of the list.
    void Apply(int row, const QString& text, StructureEdits edits);
    // The row of the entry of `id`; the end of the list when it has none.
    int RowOf(std::int32_t id) const;
    QString Name(std::int32_t id) const;
    // The user changed a count in the list.
    void CountEdited(int row);
    void ShowContextMenu(const QPoint& place);

    UserInterface& userInterface_;
    std::shared_ptr<const GameNames> names_;
    ItemStock stock_;
    QComboBox* kinds_;
    QLabel* lock_;
    QTableWidget* list_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* maxAll_;
    QPushButton* addAll_;
    bool showing_ = false;  // the page itself fills the list: no edit
};

}  // namespace tessaric
