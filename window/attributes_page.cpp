#include "attributes_page.h"

#include <QListWidget>
#include <QSignalBlocker>

#include "box_text.h"
#include "document_holder.h"
#include "layout.h"
#include "save/byte_text.h"
#include "save_flow.h"
#include "spin_edit.h"
#include "user_interface.h"

namespace tessaric {
namespace {

constexpr int kLevelColumn = 7;

using ClampRule = std::string (*)(std::string_view);
ClampRule RuleOf(int column) { return column == kLevelColumn ? &ClampLevel : &ClampAttribute; }

int ValueOf(const std::string& text, int column) {
    return static_cast<int>(NumberFromText(RuleOf(column)(text)));
}

}  // namespace

AttributesPage::AttributesPage(TabControl* tabs, DocumentHolder& holder, SaveFlow& saveFlow,
                               UserInterface& userInterface)
    : Page(holder, EditPage::kAttributes), saveFlow_(saveFlow), userInterface_(userInterface) {
    QGroupBox* page = MakePageBox(tabs, this, QStringLiteral("六围"), "分组框5");
    QLabel* heading = MakeLabel(page, "标签10", {9, 12, 80, 32}, QStringLiteral("武将"));
    MakeLabel(page, "标签9", {165, 12, 211, 32},
              QStringLiteral("（增幅超过100消失<包括饰品属性>）"), true);
    generalList_ = Make<QListWidget>(page, "列表框5", {9, 46, 141, 241});
    Describe(heading, generalList_, QStringLiteral("六围 武将"));

    // The boxes stand from top to bottom as 攻 防 武 技 智 速 LV.
    struct ValueBox {
        const char* label;
        const char* caption;
        int labelTop;
        const char* box;
        int boxTop;
        int column;
    };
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
        Describe(label, box);
        valueBoxes_[static_cast<std::size_t>(v.column) - 1] = box;
        const int column = v.column;
        // a user's change is told before the text-changed rule runs
        connect(box, &QLineEdit::textEdited, this,
                [this, column](const QString& text) { EditValue(column, text); });
        connect(box, &QLineEdit::textChanged, this, [this, column] { CorrectAndStore(column); });
    }
    auto* maxShown = Make<QPushButton>(page, "本武将全部最大", {320, 112, 120, 30},
                                       QStringLiteral("本武将全部最大"));
    maxShown->setToolTip(QStringLiteral("把所选武将的六项能力都设为 100"));
    auto* maxAll = Make<QPushButton>(page, "全部武将全部最大", {320, 152, 120, 30},
                                     QStringLiteral("全部武将全部最大"));
    maxAll->setToolTip(QStringLiteral("把列表中每个武将的六项能力都设为 100（先询问）"));
    saveButton_ = Make<QPushButton>(page, "按钮13", {200, 280, 90, 34}, QStringLiteral("保  存"));
    saveButton_->setAccessibleName(QStringLiteral("保存六围"));
    QLabel* countLabel = MakeLabel(page, "标签8", {8, 298, 56, 32}, QStringLiteral("武将总数"));
    generalCount_ = MakeCountBox(page, "编辑框6", {68, 302, 55, 24});
    Describe(countLabel, generalCount_, QStringLiteral("六围 武将总数"));

    // currentRowChanged comes from the user's click or key only: the page's own selection is
    // made with the list's signals blocked.
    connect(generalList_, &QListWidget::currentRowChanged, this, [this] { SelectGeneral(); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { SaveAttributes(); });
    connect(maxShown, &QPushButton::clicked, this, [this] { MaxShownGeneral(); });
    connect(maxAll, &QPushButton::clicked, this, [this] { MaxAllGenerals(); });
}

void AttributesPage::ShowDocument() {
    const QSignalBlocker quiet(generalList_);
    generalList_->clear();
    shown_.reset();
    for (const GeneralEntry& general : document().generals) {
        auto* item = new QListWidgetItem(QString::fromStdString(general.name));
        item->setData(Qt::UserRole, general.record.position);
        generalList_->addItem(item);
    }
    // A save without any general found leaves the boxes and the count as they were.
    if (document().generals.empty()) return;
    generalList_->setCurrentRow(0);
    ShowEntry(0);
    generalCount_->setText(QString::number(generalList_->count()));
}

void AttributesPage::ShowEdits() {
    if (ShownEntry() != nullptr) ShowEntry(*shown_);
}

void AttributesPage::SelectGeneral() {
    if (!document().IsOpen()) return;
    const int selected = generalList_->currentRow();
    if (selected < 0 || static_cast<std::size_t>(selected) >= document().generals.size()) return;
    ShowEntry(static_cast<std::size_t>(selected));
}

void AttributesPage::ShowEntry(std::size_t entry) {
    shown_ = entry;
    // A copy: each box's rule writes into the shown entry while the next box is still to come.
    const AttributeRow values = document().generals[entry].values;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (values[k]) {
            valueBoxes_[k]->setText(QString::number(*values[k]));
            continue;
        }
        showingUnknown_ = true;
        valueBoxes_[k]->clear();
        showingUnknown_ = false;
    }
}

const GeneralEntry* AttributesPage::ShownEntry() const {
    if (!shown_ || *shown_ >= document().generals.size()) return nullptr;
    return &document().generals[*shown_];
}

void AttributesPage::EditValue(int column, const QString& text) {
    if (ShownEntry() == nullptr) return;
    const std::size_t entry = *shown_;
    const auto k = static_cast<std::size_t>(column) - 1;
    holder_.Edit(
        EditPage::kAttributes, QStringLiteral("修改六围"),
        [entry, k, value = ValueOf(text.toStdString(), column)](SaveDocument& document) {
            document.generals[entry].values[k] = value;
        },
        static_cast<int>(entry * kAttributeColumnCount + k));
}

void AttributesPage::CorrectAndStore(int column) {
    if (showingUnknown_) return;
    SpinEdit* box = valueBoxes_[static_cast<std::size_t>(column) - 1];
    // a correction runs this rule again, nested, before this run stores the value
    CorrectBoxText(box, RuleOf(column));
    if (ShownEntry() == nullptr) return;
    const std::size_t entry = *shown_;
    const auto k = static_cast<std::size_t>(column) - 1;
    const int value = static_cast<int>(NumberFromText(box->text().toStdString()));
    // after the user's own edit the entry holds the value already
    if (document().generals[entry].values[k] == value) return;
    holder_.Adjust(
        [entry, k, value](SaveDocument& document) { document.generals[entry].values[k] = value; });
}

void AttributesPage::MaxShownGeneral() {
    if (ShownEntry() == nullptr) return;
    holder_.Edit(EditPage::kAttributes, QStringLiteral("本武将全部最大"),
                 [entry = *shown_](SaveDocument& document) {
                     MaxAttributes(document.generals[entry].values);
                 });
    ShowEntry(*shown_);
}

void AttributesPage::MaxAllGenerals() {
    if (ShownEntry() == nullptr ||
        !userInterface_.Confirm(window(),
                                QStringLiteral("把全部 %1 个武将的六项能力都设为 100？")
                                    .arg(document().generals.size()),
                                QStringLiteral("全部最大"))) {
        return;
    }
    holder_.Edit(EditPage::kAttributes, QStringLiteral("全部武将全部最大"),
                 [](SaveDocument& document) {
                     for (GeneralEntry& general : document.generals) MaxAttributes(general.values);
                 });
    ShowEntry(*shown_);
}

void AttributesPage::SaveAttributes() { saveFlow_.Save(&tessaric::SaveAttributes); }

}  // namespace tessaric
