#include "window/attributes_page.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "window/box_text.h"
#include "window/controls.h"
#include "window/editor_state.h"
#include "window/spin_edit.h"
#include "window/save_flow.h"
#include "load/roster.h"

namespace tessaric {
namespace {

constexpr int kLevelColumn = 7;

}  // namespace

AttributesPage::AttributesPage(const Controls& controls, EditorState& state, SaveFlow& saveFlow)
    : controls_(controls), state_(state), saveFlow_(saveFlow) {}

AttributesPage::~AttributesPage() = default;

void AttributesPage::WireEvents() {
    // currentRowChanged comes from the user's click or key only: the page's own selection is
    // made with the list's signals blocked.
    QObject::connect(controls_.generalList, &QListWidget::currentRowChanged, &connections_,
                     [this] { SelectGeneral(); });
    for (int column = 1; column <= kAttributeColumnCount; ++column) {
        QObject::connect(controls_.valueBoxes[column - 1], &QLineEdit::textChanged, &connections_,
                         [this, column] {
                             if (column == kLevelColumn) {
                                 ClampLevel();
                             } else {
                                 ClampAttribute(column);
                             }
                         });
    }
    QObject::connect(controls_.attributesSave, &QPushButton::clicked, &connections_,
                     [this] { SaveAttributes(); });
}

void AttributesPage::Reset() {
    currentGeneralRow_ = 1;
    attributeNames_.clear();
    for (const std::string_view name : AttributeRoster()) {
        attributeNames_.push_back(state_.codec->Utf8ToGbk(AsBytes(name)));
    }
}

void AttributesPage::LocateGeneralRecords() {
    QListWidget* list = controls_.generalList;
    {
        const QSignalBlocker quiet(list);
        list->clear();
    }
    entries_.clear();
    attributeEditTable_.clear();

    const ByteView image = state_.image;
    for (const std::string& name : attributeNames_) {
        // The name's UTF-8 bytes, without the zero the codec ends them with.
        Bytes searched = state_.codec->GbkToUtf8(name);
        if (!searched.empty() && searched.back() == 0) searched.pop_back();
        const QString shown = QString::fromUtf8(reinterpret_cast<const char*>(searched.data()),
                                                static_cast<qsizetype>(searched.size()));
        for (const RecordEntry& entry : LocateRecords(image, searched)) {
            auto* item = new QListWidgetItem(shown);
            item->setData(Qt::UserRole, entry.position);
            {
                const QSignalBlocker quiet(list);
                list->addItem(item);
            }
            entries_.push_back(entry);
            attributeEditTable_.push_back(ReadAttributes(image, entry));
        }
        ShowFirstGeneral();
    }
}

void AttributesPage::ShowFirstGeneral() {
    QListWidget* list = controls_.generalList;
    // A save without any general found leaves the boxes and the count as they were.
    if (list->count() == 0) return;
    {
        const QSignalBlocker quiet(list);
        list->setCurrentRow(0);
    }
    ShowRow(1);
    controls_.generalCount->setText(QString::number(list->count()));
}

void AttributesPage::SelectGeneral() {
    if (state_.fileName.isEmpty()) return;
    const int selected = controls_.generalList->currentRow();
    if (selected < 0 || static_cast<std::size_t>(selected) >= attributeEditTable_.size()) return;
    StoreBoxes(currentGeneralRow_);
    currentGeneralRow_ = selected + 1;
    ShowRow(currentGeneralRow_);
}

void AttributesPage::ShowRow(int row) {
    if (row < 1 || static_cast<std::size_t>(row) > attributeEditTable_.size()) return;
    // A copy: each box's rule writes into the current row while the next box is still to come.
    const AttributeRow values = attributeEditTable_[static_cast<std::size_t>(row) - 1];
    for (int column = 1; column <= kAttributeColumnCount; ++column) {
        ShowValue(column, values[static_cast<std::size_t>(column) - 1]);
    }
}

void AttributesPage::ShowValue(int column, const std::optional<std::string>& value) {
    SpinEdit* box = controls_.valueBoxes[static_cast<std::size_t>(column) - 1];
    if (value) {
        box->setText(QString::fromStdString(*value));
        return;
    }
    showingUnknown_ = true;
    box->clear();
    showingUnknown_ = false;
}

void AttributesPage::StoreBoxes(int row) {
    if (row < 1 || static_cast<std::size_t>(row) > attributeEditTable_.size()) return;
    AttributeRow& values = attributeEditTable_[static_cast<std::size_t>(row) - 1];
    for (int column = 1; column <= kAttributeColumnCount; ++column) {
        std::optional<std::string>& value = values[static_cast<std::size_t>(column) - 1];
        const std::string text =
            controls_.valueBoxes[static_cast<std::size_t>(column) - 1]->text().toStdString();
        if (text.empty() && !value) continue;
        value = text;
    }
}

void AttributesPage::Store(int column, const std::string& text) {
    // Before the first load there is no row; after a load without generals, none either.
    if (currentGeneralRow_ < 1 ||
        static_cast<std::size_t>(currentGeneralRow_) > attributeEditTable_.size()) {
        return;
    }
    attributeEditTable_[static_cast<std::size_t>(currentGeneralRow_) - 1]
                       [static_cast<std::size_t>(column) - 1] = text;
}

void AttributesPage::ClampAttribute(int column) {
    if (column < 1 || column > kAttributeCount || showingUnknown_) return;
    SpinEdit* box = controls_.valueBoxes[static_cast<std::size_t>(column) - 1];
    // a correction runs this rule again, nested, before this run stores the text
    CorrectBoxText(box, tessaric::ClampAttribute);
    Store(column, box->text().toStdString());
}

void AttributesPage::ClampLevel() {
    if (showingUnknown_) return;
    SpinEdit* box = controls_.valueBoxes[kLevelIndex];
    CorrectBoxText(box, tessaric::ClampLevel);
    Store(kLevelColumn, box->text().toStdString());
}

void AttributesPage::SaveAttributes() {
    // Every entry is written, changed or not; each at its own 11 bytes, so records whose
    // windows overlap keep each other's edits. The level is never written.
    saveFlow_.Save([this](SaveImage& image) {
        image = PatchAttributes(image, entries_, attributeEditTable_);
        return Change{};
    });
}

}  // namespace tessaric
