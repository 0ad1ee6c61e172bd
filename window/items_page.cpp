/*
 * Shows one kind of the party's entries as a table and turns what the user does there into edits
 * of the document. ShowDocument reads the stock and fills row n of the table from entry n, and the
 * handlers rely on that match to get from a row back to its entry. They work out a complete new
 * set of structure edits from the stock and the document's present edits and hand it to Apply, the
 * one place here that edits the document. While the page fills the table, showing_ keeps its own
 * changes from being taken for typing. ItemPicker only gathers an id and a count; the page makes
 * the edit once the dialog is accepted.
 */
#include "items_page.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>

#include "document/save_commands.h"
#include "document_holder.h"
#include "game_names_reader.h"
#include "outcome_texts.h"
#include "tab_control.h"
#include "tables/weapon_table.h"
#include "user_interface.h"

namespace tessaric {
namespace {

// The values 0, 1 and 2 are the table's column indices, so their order must match the header
// labels and the column count of 3 given in the ItemsPage constructor.
enum Column { kName, kCount, kDescription };

// The highest weapon id the weapon table could name.
constexpr std::int32_t kLastWeaponId = 999;

// The size is passed along because a string_view need not end in a zero byte.
QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Armors leave the switch for the return below it, so every path through the function returns a
// table.
GameTable TableOf(ItemKind kind) {
    switch (kind) {
        case ItemKind::kItems:
            return GameTable::kItems;
        case ItemKind::kWeapons:
            return GameTable::kWeapons;
        case ItemKind::kArmors:
            break;
    }
    return GameTable::kArmors;
}

// A count is typed into a spin box: 0 to 99, or up to a stored count above that.
class CountDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only the editor widget is made here: the base delegate moves the number between cell and box
    // through the spin box's value property.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* box = new QSpinBox(parent);
        box->setObjectName(QStringLiteral("数量框"));
        // A spin box clamps what it is given, so with a fixed limit of 99 a stored 150 would turn
        // into 99 merely by opening and closing the editor. Here a stored 150 gives the range 0 to
        // 150, and a stored 5 gives 0 to 99.
        box->setRange(0, std::max(kMaxItemCount, index.data(Qt::EditRole).toInt()));
        box->setToolTip(QStringLiteral("数量 0 到 99；0 表示移除"));
        return box;
    }
};

}  // namespace

QString ItemName(const GameNames& names, ItemKind kind, std::int32_t id) {
    const std::string_view own = names.Name(TableOf(kind), id);
    if (!own.empty()) return Utf8(own);
    if (kind == ItemKind::kWeapons) {
        const std::string name = WeaponName(id);
        if (!name.empty()) return Utf8(name);
    }
    // arg is applied to the " %1" literal alone, before the kind's name is joined on, so the
    // kind's name is not searched for placeholders.
    return ItemKindName(kind) + QStringLiteral(" %1").arg(id);
}

std::vector<std::int32_t> KnownItems(const GameNames& names, ItemKind kind) {
    std::vector<std::int32_t> ids;
    for (const GameEntry& entry : names.Entries(TableOf(kind))) {
        // The range is checked before the cast, so an id too large for 32 bits is left out instead
        // of wrapping to some other id. Entries with an empty name are left out too, as there is
        // nothing to show or search for.
        if (!entry.name.empty() && entry.id >= 0 && entry.id <= INT32_MAX) {
            ids.push_back(static_cast<std::int32_t>(entry.id));
        }
    }
    if (kind == ItemKind::kWeapons) {
        for (std::int32_t id = 1; id <= kLastWeaponId; ++id) {
            if (!WeaponName(id).empty()) ids.push_back(id);
        }
    }
    // unique removes only neighbouring duplicates, so the sort has to come first. A weapon named
    // by both the game and the weapon table was pushed twice and ends up listed once.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

ItemPicker::ItemPicker(const GameNames& names, ItemKind kind, const ItemStock& stock,
                       QWidget* parent)
    : QDialog(parent), names_(names), kind_(kind) {
    setObjectName(QStringLiteral("道具选择"));
    setWindowTitle(QStringLiteral("添加") + ItemKindName(kind));
    // An entry whose id could not be read as a number has no id to compare with the candidates, so
    // it does not count as owned.
    for (const StockEntry& entry : stock.entries) {
        if (entry.id) owned_.push_back(*entry.id);
    }
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("道具搜索"));
    // without the game's data an item has no name to search by: its id adds it all the same
    search_->setPlaceholderText(
        KnownItems(names_, kind_).empty()
            ? QStringLiteral("没有已知的%1名称：输入编号即可添加").arg(ItemKindName(kind))
            : QStringLiteral("按名称或编号搜索"));
    search_->setToolTip(QStringLiteral("输入名称的一部分或编号；输入编号可添加任何编号"));
    candidates_ = new QListWidget(this);
    candidates_->setObjectName(QStringLiteral("道具候选"));
    candidates_->setToolTip(QStringLiteral("未拥有的排在前面"));
    count_ = new QSpinBox(this);
    count_->setObjectName(QStringLiteral("添加数量"));
    count_->setRange(1, kMaxItemCount);
    count_->setValue(1);
    count_->setToolTip(QStringLiteral("添加的数量"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(QStringLiteral("添加"));
    ok_->setToolTip(QStringLiteral("把所选的加入列表"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("数量"), this));
    countRow->addWidget(count_);
    countRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search_);
    layout->addWidget(candidates_);
    layout->addLayout(countRow);
    layout->addWidget(buttons);

    connect(search_, &QLineEdit::textChanged, this, [this] { ShowCandidates(); });
    // The button follows the selection, so the dialog cannot be accepted through it while no row
    // is current.
    connect(candidates_, &QListWidget::currentRowChanged, this,
            [this](int row) { ok_->setEnabled(row >= 0); });
    connect(candidates_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first fill comes last because ShowCandidates uses the search box, the list and the OK
    // button, which must all exist by then.
    ShowCandidates();
}

// Rebuilds the whole list on each change of the search text: known ids, plus a typed id that is
// not among them, ordered by ownership and then filtered by the text.
void ItemPicker::ShowCandidates() {
    candidates_->clear();
    const QString typed = search_->text().trimmed();
    bool isNumber = false;
    // isNumber stays false for empty text, for words and for a number beyond the int range; such
    // text is then matched against names only.
    const int typedId = typed.toInt(&isNumber);
    std::vector<std::int32_t> ids = KnownItems(names_, kind_);
    if (isNumber && std::find(ids.begin(), ids.end(), typedId) == ids.end()) {
        ids.insert(ids.begin(), typedId);  // any id can be typed
    }
    const auto owned = [this](std::int32_t id) {
        return std::find(owned_.begin(), owned_.end(), id) != owned_.end();
    };
    // those not owned first, each part in id order
    std::stable_partition(ids.begin(), ids.end(), [&](std::int32_t id) { return !owned(id); });
    for (const std::int32_t id : ids) {
        const QString name = ItemName(names_, kind_, id);
        // A name matches on any part, an id only as a whole: typing 1 finds id 1, but finds id 12
        // only if its name contains a 1.
        if (!typed.isEmpty() && !name.contains(typed) && QString::number(id) != typed) continue;
        auto* item =
            new QListWidgetItem(QStringLiteral("%1  [%2]%3")
                                    .arg(name)
                                    .arg(id)
                                    .arg(owned(id) ? QStringLiteral("  已有") : QString()));
        // Chosen reads the id back from here, so the wording of the row can change without
        // affecting the choice.
        item->setData(Qt::UserRole, id);
        candidates_->addItem(item);
    }
    candidates_->setCurrentRow(candidates_->count() > 0 ? 0 : -1);
    // Set directly as well, because currentRowChanged is not sent when the row was -1 and stays
    // -1, as with a first listing that is empty.
    ok_->setEnabled(candidates_->currentRow() >= 0);
}

std::optional<std::int32_t> ItemPicker::Chosen() const {
    const QListWidgetItem* item = candidates_->currentItem();
    if (item == nullptr) return std::nullopt;
    return item->data(Qt::UserRole).toInt();
}

int ItemPicker::Count() const { return count_->value(); }

ItemsPage::ItemsPage(TabControl* tabs, DocumentHolder& holder, SaveFlow& saveFlow,
                     UserInterface& userInterface, GameNamesReader& gameNames)
    : Page(holder, saveFlow, EditPage::kItems),
      userInterface_(userInterface),
      names_(gameNames.names()) {
    tabs->addTab(this, QStringLiteral("道具"));
    kinds_ = new QComboBox(this);
    kinds_->setObjectName(QStringLiteral("道具种类"));
    for (const ItemKind kind : kItemKinds) kinds_->addItem(ItemKindName(kind));
    kinds_->setToolTip(QStringLiteral("选择显示物品、武器或防具"));
    lock_ = new QLabel(this);
    lock_->setObjectName(QStringLiteral("道具说明"));
    lock_->setStyleSheet(QStringLiteral("color: red"));
    lock_->setWordWrap(true);
    list_ = new QTableWidget(0, 3, this);
    list_->setObjectName(QStringLiteral("道具列表"));
    list_->setHorizontalHeaderLabels(
        {QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("说明")});
    list_->horizontalHeader()->setSectionResizeMode(kName, QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(kDescription, QHeaderView::Stretch);
    list_->verticalHeader()->hide();
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets a number typed on a count cell open its editor straight away.
    // ShowDocument takes the editable flag off the other columns, so keys open no editor there.
    list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // The table does not take ownership of a delegate set for a column; making the list its parent
    // is what gets it deleted.
    list_->setItemDelegateForColumn(kCount, new CountDelegate(list_));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setToolTip(QStringLiteral("双击数量可修改（0 表示移除）；Delete 移除所选"));
    // The filter sits on the list and not on the count editor, so Delete pressed while a count is
    // being typed goes to the spin box first.
    list_->installEventFilter(this);

    const auto button = [this](const char* name, const QString& caption, const QString& tip) {
        auto* made = new QPushButton(caption, this);
        made->setObjectName(QString::fromUtf8(name));
        made->setToolTip(tip);
        return made;
    };
    add_ =
        button("道具添加", QStringLiteral("添加…"), QStringLiteral("从全部已知的条目中选择并添加"));
    remove_ =
        button("道具移除", QStringLiteral("移除"), QStringLiteral("移除所选的条目（Delete）"));
    maxAll_ = button("道具全部最大", QStringLiteral("全部最大"),
                     QStringLiteral("把已有的每个条目的数量设为 99"));
    addAll_ = button("道具全部加入", QStringLiteral("全部加入"),
                     QStringLiteral("把这一类已知的每个条目都以 99 个加入（先询问）"));
    QPushButton* saveButton = MakeSaveButton(this, "道具保存", {}, QStringLiteral("保存道具"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("种类"), this));
    top->addWidget(kinds_);
    top->addStretch();
    auto* buttons = new QVBoxLayout;
    for (QPushButton* each : {add_, remove_, maxAll_, addAll_}) buttons->addWidget(each);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    auto* middle = new QHBoxLayout;
    middle->addWidget(list_, 1);
    middle->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lock_);
    layout->addLayout(middle, 1);

    // Connected only after the combo box was filled: its first addItem moves the index from -1 to
    // 0, which would have run ShowDocument before the table and buttons were made.
    connect(kinds_, &QComboBox::currentIndexChanged, this, [this] { ShowDocument(); });
    // taken up once the list's editor has closed: the edit shows the list anew
    connect(list_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (showing_) return;
        // The row number is captured instead of the item, since a refill deletes the items and the
        // queued call may run after one.
        QMetaObject::invokeMethod(
            this, [this, row = item->row()] { CountEdited(row); }, Qt::QueuedConnection);
    });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& place) { ShowContextMenu(place); });
    connect(add_, &QPushButton::clicked, this, [this] { OpenPicker(); });
    connect(remove_, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(maxAll_, &QPushButton::clicked, this, [this] { MaxAll(); });
    connect(addAll_, &QPushButton::clicked, this, [this] { AddAll(); });
    connect(&gameNames, &GameNamesReader::NamesChanged, this, [this, &gameNames] {
        names_ = gameNames.names();
        ShowDocument();
    });
}

// The combo box was filled from kItemKinds in order, so its index is the array's index. An index
// of -1, nothing selected, is read as the first kind.
ItemKind ItemsPage::Kind() const { return kItemKinds[std::max(0, kinds_->currentIndex())]; }

QString ItemsPage::Name(std::int32_t id) const { return ItemName(*names_, Kind(), id); }

// Refills the table from the document and sets which buttons work, with the reason for a disabled
// one in its tooltip. It runs on a change of kind and of the game's names as well. No path may
// return before showing_ is cleared at the end, or later typing in the list would be ignored.
void ItemsPage::ShowDocument() {
    showing_ = true;
    stock_ = ReadItemStock(document(), Kind());
    const bool open = document().IsOpen();
    const QString why = open ? StockLockText(stock_) : QStringLiteral("请先打开存档");
    // With no save open the label stays empty and hidden, and only the button tooltips say that a
    // save must be opened first.
    lock_->setText(open ? why : QString());
    lock_->setVisible(!lock_->text().isEmpty());
    // Remembered before the rows are cleared, as clearing them loses the current row. It is
    // restored below only if it still exists: row 4 of five rows is not selected again when four
    // remain.
    const int row = list_->currentRow();
    list_->setRowCount(0);
    for (const StockEntry& entry : stock_.entries) {
        const int at = list_->rowCount();
        list_->insertRow(at);
        // An entry without a numeric id is shown by its raw text, and neither CountEdited nor
        // RemoveSelected acts on it.
        auto* name = new QTableWidgetItem(entry.id ? Name(*entry.id) : Utf8(entry.idText));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        if (entry.id) name->setData(Qt::UserRole, *entry.id);
        auto* count = new QTableWidgetItem;
        // The count is stored as a number so that the spin box and CountEdited can read it as an
        // int. A count that is not a number, or any count in a locked stock, is shown as its raw
        // text and cannot be edited.
        if (entry.count && stock_.Editable()) {
            count->setData(Qt::EditRole, *entry.count);
        } else {
            count->setText(Utf8(entry.countText));
            count->setFlags(count->flags() & ~Qt::ItemIsEditable);
        }
        auto* description = new QTableWidgetItem(
            entry.id ? Utf8(names_->Description(TableOf(Kind()), *entry.id)) : QString());
        description->setFlags(description->flags() & ~Qt::ItemIsEditable);
        list_->setItem(at, kName, name);
        list_->setItem(at, kCount, count);
        list_->setItem(at, kDescription, description);
    }
    if (row >= 0 && row < list_->rowCount()) list_->setCurrentCell(row, kName);
    const bool editable = open && stock_.Editable();
    const bool known = !KnownItems(*names_, Kind()).empty();
    add_->setEnabled(editable);
    add_->setToolTip(editable ? QStringLiteral("从全部已知的条目中选择并添加") : why);
    remove_->setEnabled(editable && !stock_.entries.empty());
    remove_->setToolTip(!editable                ? why
                        : stock_.entries.empty() ? QStringLiteral("列表是空的")
                                                 : QStringLiteral("移除所选的条目（Delete）"));
    maxAll_->setEnabled(editable && !stock_.entries.empty());
    maxAll_->setToolTip(!editable                ? why
                        : stock_.entries.empty() ? QStringLiteral("列表是空的")
                                                 : QStringLiteral("把已有的每个条目的数量设为 99"));
    // Adding everything needs a list of known ids, whereas the picker button needs only an
    // editable stock, because any id can be typed there.
    addAll_->setEnabled(editable && known);
    addAll_->setToolTip(!editable ? why
                        : !known
                            ? QStringLiteral("不知道这一类有哪些条目（未找到游戏数据）")
                            : QStringLiteral("把这一类已知的每个条目都以 99 个加入（先询问）"));
    showing_ = false;
}

// Changing the combo box index runs ShowDocument before setCurrentIndex returns, so the table
// already holds the right kind when the row is selected. Selecting the row first would mark it in
// the old kind's list, and a row outside the list selects nothing.
void ItemsPage::ShowPlace(const EditPlace& place) {
    for (std::size_t k = 0; k < std::size(kItemKinds); ++k) {
        if (VariableOf(kItemKinds[k]) == place.path) kinds_->setCurrentIndex(static_cast<int>(k));
    }
    if (place.row >= 0 && place.row < list_->rowCount()) list_->setCurrentCell(place.row, kName);
}

// Entries without an id never match. With ids 1, 4 and 7, id 4 gives row 1 and id 9 gives 3, the
// row a newly appended entry would take.
int ItemsPage::RowOf(std::int32_t id) const {
    for (std::size_t row = 0; row < stock_.entries.size(); ++row) {
        if (stock_.entries[row].id == id) return static_cast<int>(row);
    }
    return static_cast<int>(stock_.entries.size());
}

// The given edits replace the document's whole set, so callers must build them from
// document().structureEdits; passing only the new change would drop the earlier ones. A refused
// edit is reported and the selection is left alone.
void ItemsPage::Apply(int row, const QString& text, StructureEdits edits) {
    const Change made = holder_.Edit(
        EditPlace(EditPage::kItems, row, std::string(VariableOf(Kind()))),
        ItemKindName(Kind()) + QStringLiteral("：") + text,
        [edits = std::move(edits)](SaveDocument& document) { document.structureEdits = edits; },
        &SaveStructure);
    if (made.Refused()) {
        userInterface_.ShowMessage(window(), MessageKind::kWarning, RefusalText(*made.refusal));
        return;
    }
    // Checked against the list as it is after the edit: a removal may have taken the last row
    // away, and callers pass -1 when nothing was selected.
    if (row >= 0 && row < list_->rowCount()) list_->setCurrentCell(row, kName);
}

// Runs from the event queue, later than the change itself, so the row and the stock are checked
// again here in case the list was refilled in between.
void ItemsPage::CountEdited(int row) {
    if (!stock_.Editable() || row < 0 || row >= list_->rowCount() ||
        static_cast<std::size_t>(row) >= stock_.entries.size()) {
        return;
    }
    const StockEntry& entry = stock_.entries[static_cast<std::size_t>(row)];
    const int count = list_->item(row, kCount)->data(Qt::EditRole).toInt();
    // A count equal to the stored one makes no edit, which keeps empty steps out of the undo
    // history. With 5 stored, a cell of 5 ends here and a cell of 7 goes on to Apply.
    if (!entry.id || entry.count == count) return;
    // entry refers into stock_, which a refill replaces, so it must not be used after Apply. The
    // text and the edits are finished values before Apply starts.
    Apply(row, QStringLiteral("%1 数量 → %2").arg(Name(*entry.id)).arg(count),
          SetItemCount(stock_, document().structureEdits, *entry.id, count));
}

void ItemsPage::OpenPicker() {
    if (!document().IsOpen() || !stock_.Editable()) return;
    auto* picker = new ItemPicker(*names_, Kind(), stock_, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so this runs later, when the dialog is accepted, and the stock is
    // checked again then. An id already owned goes through the same call as a count typed in its
    // row, so the picker's number is its new count and is not added to the old one.
    connect(picker, &QDialog::accepted, this, [this, picker] {
        const std::optional<std::int32_t> id = picker->Chosen();
        if (!id || !stock_.Editable()) return;
        Apply(RowOf(*id), QStringLiteral("添加 %1 × %2").arg(Name(*id)).arg(picker->Count()),
              SetItemCount(stock_, document().structureEdits, *id, picker->Count()));
    });
    picker->open();
}

// Reached from the button, the row menu and the Delete key. The key works regardless of the
// button's disabled state, so the checks are made here and not left to the button.
void ItemsPage::RemoveSelected() {
    const int row = list_->currentRow();
    if (!stock_.Editable() || row < 0 || static_cast<std::size_t>(row) >= stock_.entries.size()) {
        return;
    }
    const StockEntry& entry = stock_.entries[static_cast<std::size_t>(row)];
    if (!entry.id) return;
    Apply(row, QStringLiteral("移除 ") + Name(*entry.id),
          RemoveItem(stock_, document().structureEdits, *entry.id));
}

void ItemsPage::MaxAll() {
    if (!stock_.Editable()) return;
    Apply(list_->currentRow(), QStringLiteral("全部最大"),
          MaxAllItems(stock_, document().structureEdits));
}

void ItemsPage::AddAll() {
    const std::vector<std::int32_t> known = KnownItems(*names_, Kind());
    // The order of the conditions matters: the user is asked only when the stock can be edited and
    // something is known. The list counted in the question is the same one that is added
    // afterwards.
    if (!stock_.Editable() || known.empty() ||
        !userInterface_.Confirm(window(),
                                QStringLiteral("把已知的全部 %1 种%2都以 99 个加入？")
                                    .arg(known.size())
                                    .arg(ItemKindName(Kind())),
                                QStringLiteral("全部加入"))) {
        return;
    }
    Apply(list_->currentRow(), QStringLiteral("全部加入"),
          AddAllItems(stock_, document().structureEdits, known));
}

void ItemsPage::ShowContextMenu(const QPoint& place) {
    const QModelIndex row = list_->indexAt(place);
    if (!row.isValid()) return;
    // RemoveSelected acts on the current row, so the row under the pointer has to become current
    // before the menu opens.
    list_->setCurrentCell(row.row(), kName);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("道具菜单"));
    QAction* remove = menu->addAction(QStringLiteral("移除"), this, [this] { RemoveSelected(); });
    remove->setEnabled(stock_.Editable());
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    // The place is in the viewport's coordinates, so it is mapped from there; mapping from the
    // list would be off by the height of the header. popup returns at once, so the menu deletes
    // itself on closing.
    menu->popup(list_->viewport()->mapToGlobal(place));
}

bool ItemsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        RemoveSelected();
        // Delete is consumed even when nothing could be removed; passed on, it would reach the
        // table, where any key may start editing a cell.
        return true;
    }
    return Page::eventFilter(watched, event);
}

}  // namespace tessaric
