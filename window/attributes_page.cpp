/*
 * Lists the generals of the open document, shows one general's values in the boxes, and turns
 * typed values and the two maximise buttons into undoable edits. A refill goes through
 * ShowGenerals and a user's selection through SelectGeneral; when there is an entry to show, both
 * reach ShowEntry, which records it in shown_, the index that typing and the buttons act on. Edits
 * go to holder_.Edit with a function that changes the fields and SaveAttributes as the command
 * that yields the byte changes.
 */
#include "attributes_page.h"

#include <QListWidget>
#include <QSignalBlocker>

#include "box_text.h"
#include "document/save_commands.h"
#include "document_holder.h"
#include "fields/number_text.h"
#include "layout.h"
#include "number_text.h"
#include "spin_edit.h"
#include "user_interface.h"

namespace tessaric {
namespace {

constexpr int kLevelColumn = 7;

using ClampRule = std::string (*)(std::string_view);
ClampRule RuleOf(int column) { return column == kLevelColumn ? &ClampLevel : &ClampAttribute; }

// Applies the column's rule itself, because EditValue receives the text before the box has been
// corrected. The edit then records the same number the box ends up holding.
int ValueOf(const std::string& text, int column) {
    return static_cast<int>(NumberFromText(RuleOf(column)(text)));
}

}  // namespace

AttributesPage::AttributesPage(TabControl* tabs, DocumentHolder& holder, SaveFlow& saveFlow,
                               UserInterface& userInterface)
    : Page(holder, saveFlow, EditPage::kAttributes), userInterface_(userInterface) {
    QGroupBox* page = MakePageBox(tabs, this, QStringLiteral("六围"), "分组框5");
    QLabel* heading = MakeLabel(page, "标签10", {9, 12, 80, 32}, QStringLiteral("武将"));
    MakeLabel(page, "标签9", {165, 12, 211, 32},
              QStringLiteral("（增幅超过100消失<包括饰品属性>）"), true)
        ->setToolTip(QStringLiteral("能力连同饰品的加成超过 100 的部分在游戏中无效，"
                                    "所以这里的值最多为 100"));
    generalList_ = Make<QListWidget>(page, "列表框5", {9, 46, 141, 241});
    Describe(heading, generalList_, QStringLiteral("六围 武将"));
    generalList_->setToolTip(QStringLiteral("编成所的武将：选择一个，在右边修改他的能力"));

    // The boxes stand from top to bottom as 攻 防 武 技 智 速 LV.
    struct ValueBox {
        const char* label;
        const char* caption;
        int labelTop;
        const char* box;
        int boxTop;
        int column;
    };
    // Rows follow the screen, while `column` follows the document: 攻 stands first but is column 6,
    // so its box goes to valueBoxes_[5]. ShowEntry relies on that order to pair boxes with values.
    const ValueBox valueBoxes[] = {
        {"标签19", "攻", 52, "编辑框12", 48, 6},   {"标签17", "防", 84, "编辑框10", 80, 4},
        {"标签14", "武", 114, "编辑框7", 112, 1},  {"标签15", "技", 146, "编辑框8", 144, 2},
        {"标签16", "智", 178, "编辑框9", 176, 3},  {"标签18", "速", 210, "编辑框11", 208, 5},
        {"标签23", "LV", 242, "编辑框13", 240, 7},
    };
    for (const ValueBox& v : valueBoxes) {
        QLabel* label =
            MakeLabel(page, v.label, {213, v.labelTop, 20, 16}, QString::fromUtf8(v.caption));
        const bool level = v.column == kLevelColumn;
        auto* box = new SpinEdit(0, level ? 50 : 100, page);
        box->setObjectName(QString::fromUtf8(v.box));
        box->setGeometry(248, v.boxTop, 55, 24);
        box->setEnabled(!level);  // the level is shown, never typed
        box->setToolTip(level ? QStringLiteral("等级（只显示）")
                              : QString::fromUtf8(v.caption) +
                                    QStringLiteral("：0 到 100，输入即修改"));
        Describe(label, box);
        valueBoxes_[static_cast<std::size_t>(v.column) - 1] = box;
        // Copied so that the handlers capture a plain number; `v` refers to a local table that is
        // gone once the constructor returns.
        const int column = v.column;
        // a user's change is told before the text-changed rule runs
        connect(box, &QLineEdit::textEdited, this,
                [this, column](const QString& text) { EditValue(column, text); });
        connect(box, &QLineEdit::textChanged, this, [this, box, column] {
            if (!showingUnknown_) CorrectBoxText(box, RuleOf(column));
        });
    }
    maxShown_ = Make<QPushButton>(page, "本武将全部最大", {320, 112, 120, 30},
                                  QStringLiteral("本武将全部最大"));
    maxAll_ = Make<QPushButton>(page, "全部武将全部最大", {320, 152, 120, 30},
                                QStringLiteral("全部武将全部最大"));
    // No entry is shown yet, so both buttons start disabled with the reason as their tooltip.
    ShowMaxButtons();
    MakeSaveButton(page, "按钮13", {200, 280, 90, 34}, QStringLiteral("保存六围"));
    QLabel* countLabel = MakeLabel(page, "标签8", {8, 298, 56, 32}, QStringLiteral("武将总数"));
    generalCount_ = MakeCountBox(page, "编辑框6", {68, 302, 55, 24});
    Describe(countLabel, generalCount_, QStringLiteral("六围 武将总数"));
    // the list takes half of the width gained: the values and their buttons stay near it
    GrowLists(page, {generalList_}, 0.5);

    // currentRowChanged comes from the user's click or key only: the page's own selection is
    // made with the list's signals blocked.
    connect(generalList_, &QListWidget::currentRowChanged, this, [this] { SelectGeneral(); });
    connect(maxShown_, &QPushButton::clicked, this, [this] { MaxShownGeneral(); });
    connect(maxAll_, &QPushButton::clicked, this, [this] { MaxAllGenerals(); });
}

void AttributesPage::ShowDocument() { ShowGenerals(0); }

// The index is passed by value, which matters because ShowGenerals resets shown_ before it uses
// the row.
void AttributesPage::ShowEdits() { ShowGenerals(shown_ ? static_cast<int>(*shown_) : 0); }

void AttributesPage::ShowPlace(const EditPlace& place) { ShowGenerals(place.row); }

void AttributesPage::ShowGenerals(int row) {
    // Clearing and reselecting would otherwise raise currentRowChanged and run SelectGeneral in
    // the middle of the refill. ShowEntry is called directly below instead.
    const QSignalBlocker quiet(generalList_);
    generalList_->clear();
    shown_.reset();
    // Covers the early return below: with no generals, shown_ stays empty and the buttons must be
    // disabled.
    ShowMaxButtons();
    // Items are added in the document's order, so a list row is also an index into generals.
    // SelectGeneral and ShowEntry depend on this.
    for (const GeneralEntry& general : document().generals) {
        auto* item = new QListWidgetItem(QString::fromStdString(general.name));
        item->setData(Qt::UserRole, general.position);
        generalList_->addItem(item);
    }
    // A save without any general found leaves the boxes and the count as they were.
    if (document().generals.empty()) return;
    // A remembered row may no longer exist: with 10 generals, row 12 falls back to row 0.
    if (row < 0 || row >= generalList_->count()) row = 0;
    generalList_->setCurrentRow(row);
    ShowEntry(static_cast<std::size_t>(row));
    ShowMaxButtons();
    generalCount_->setText(QString::number(generalList_->count()));
}

void AttributesPage::SelectGeneral() {
    if (!document().IsOpen()) return;
    const int selected = generalList_->currentRow();
    // The list reports -1 when nothing is selected, so the sign is tested before the cast to an
    // unsigned type.
    if (selected < 0 || static_cast<std::size_t>(selected) >= document().generals.size()) return;
    ShowEntry(static_cast<std::size_t>(selected));
}

void AttributesPage::ShowEntry(std::size_t entry) {
    shown_ = entry;
    // A copy: each box's rule writes into the shown entry while the next box is still to come.
    const AttributeRow values = document().generals[entry].values;
    for (std::size_t k = 0; k < values.size(); ++k) {
        SpinEdit* box = valueBoxes_[k];
        if (values[k]) {
            // a box being typed into keeps its text (and its cursor) while it tells the value
            const int column = static_cast<int>(k) + 1;
            // The stored value is limited to the box's range before comparing: a stored 120 counts
            // as 100, so an attribute box reading 100 is left alone. An empty box never counts as
            // showing the value, since it may stand for an unknown one.
            const bool shows = !box->text().isEmpty() &&
                               ValueOf(box->text().toStdString(), column) ==
                                   std::clamp(*values[k], box->minimum(), box->maximum());
            // setText raises textChanged but not textEdited, so filling a box runs its rule
            // without making an edit.
            if (!shows) box->setText(QString::number(*values[k]));
            continue;
        }
        // The handler for textChanged runs inside clear(), so the flag needs to be set for this
        // one call only.
        showingUnknown_ = true;
        box->clear();
        showingUnknown_ = false;
    }
}

// The pointer leads into the document's own list, so use it before an edit, which may read the
// fields anew. Null means there is nothing to act on, and callers return early.
const GeneralEntry* AttributesPage::ShownEntry() const {
    if (!shown_ || *shown_ >= document().generals.size()) return nullptr;
    return &document().generals[*shown_];
}

void AttributesPage::EditValue(int column, const QString& text) {
    const GeneralEntry* general = ShownEntry();
    if (general == nullptr) return;
    const std::size_t entry = *shown_;
    const auto k = static_cast<std::size_t>(column) - 1;
    const int value = ValueOf(text.toStdString(), column);
    // In column order, not screen order. There is no name for column 7: the level's box is
    // disabled and sends no typed text here.
    static const char* const kColumnNames[] = {"武", "技", "智", "防", "速", "攻"};
    // The last argument is the merge key, distinct for each box of each general: entry 2 with k =
    // 5 gives 2 * 7 + 5 = 19. Successive keys in one box therefore merge into one undo step that
    // carries the latest text, while moving to another box or general starts a new one.
    holder_.Edit(
        EditPlace(EditPage::kAttributes, static_cast<int>(entry)),
        QStringLiteral("六围：%1 %2 → %3")
            .arg(QString::fromStdString(general->name), QString::fromUtf8(kColumnNames[k]))
            .arg(value),
        [entry, k, value](SaveDocument& document) { document.generals[entry].values[k] = value; },
        &tessaric::SaveAttributes, static_cast<int>(entry * kAttributeColumnCount + k));
}

// Depends on shown_, so it has to be called again whenever that goes from empty to set or back.
void AttributesPage::ShowMaxButtons() {
    const bool shown = ShownEntry() != nullptr;
    const QString why =
        document().IsOpen() ? QStringLiteral("存档中没有找到武将") : QStringLiteral("请先打开存档");
    maxShown_->setEnabled(shown);
    maxShown_->setToolTip(shown ? QStringLiteral("把所选武将的六项能力都设为 100") : why);
    maxAll_->setEnabled(shown);
    maxAll_->setToolTip(shown ? QStringLiteral("把列表中每个武将的六项能力都设为 100（先询问）")
                              : why);
}

void AttributesPage::MaxShownGeneral() {
    const GeneralEntry* general = ShownEntry();
    if (general == nullptr) return;
    const std::size_t entry = *shown_;
    // Without a merge key the step never merges with a neighbour; a click that alters no bytes
    // adds no step.
    holder_.Edit(
        EditPlace(EditPage::kAttributes, static_cast<int>(entry)),
        QStringLiteral("六围：%1 全部最大").arg(QString::fromStdString(general->name)),
        [entry](SaveDocument& document) { MaxAttributes(document.generals[entry].values); },
        &tessaric::SaveAttributes);
}

void AttributesPage::MaxAllGenerals() {
    // The entry is tested first, so the question is not asked when there is nothing to maximise.
    if (ShownEntry() == nullptr ||
        !userInterface_.Confirm(window(),
                                QStringLiteral("把全部 %1 个武将的六项能力都设为 100？")
                                    .arg(document().generals.size()),
                                QStringLiteral("全部最大"))) {
        return;
    }
    // One call for the whole list makes it one undo step. Its place is the shown general, so undo
    // and redo return there although all the generals changed.
    holder_.Edit(
        EditPlace(EditPage::kAttributes, static_cast<int>(*shown_)),
        QStringLiteral("六围：全部武将全部最大"),
        [](SaveDocument& document) {
            for (GeneralEntry& general : document.generals) MaxAttributes(general.values);
        },
        &tessaric::SaveAttributes);
}

}  // namespace tessaric
