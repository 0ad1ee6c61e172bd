/*
 * Keeps the money box within 0 to kMaxMoney and writes its number into the save. ClampMoney
 * corrects the text the user sees, while SaveMoney reads the box again and hands the actual write
 * to the save flow as a function on the image.
 */
#include "edit/money_editor.h"

#include <QLineEdit>
#include <algorithm>

#include "app/controls.h"
#include "edit/money_field.h"
#include "edit/save_flow.h"
#include "save/byte_text.h"
#include "save/section_anchors.h"

namespace tessaric {
namespace {

std::int64_t NumberIn(const QLineEdit* box) { return NumberFromText(box->text().toStdString()); }

}  // namespace

MoneyEditor::MoneyEditor(const Controls& controls, SaveFlow& saveFlow)
    : controls_(controls), saveFlow_(saveFlow) {}

void MoneyEditor::ClampMoney() {
    QLineEdit* box = controls_.moneyBox;
    if (box->text().isEmpty() || NumberIn(box) < 0) box->setText(QStringLiteral("0"));
    // Reads the box again, since the line above may just have replaced its text.
    if (NumberIn(box) > kMaxMoney) box->setText(QString::number(kMaxMoney));
}

void MoneyEditor::SaveMoney() {
    // Clamped here too, so the written value is in range even if ClampMoney has not run; the box
    // keeps its text.
    const std::int64_t value = std::clamp<std::int64_t>(NumberIn(controls_.moneyBox), 0, kMaxMoney);
    saveFlow_.Save([value](SaveImage& image) {
        switch (SaveMoneyBytes(image, value)) {
            case MoneyWrite::Written:
                return Change{};
            case MoneyWrite::MissingMarker:
                return Change{MissingMarker(marker::kMoney), {}};
            case MoneyWrite::UnreadableForm:
                break;
        }
        return Change{QStringLiteral("存档中的金钱无法识别，未写入"), {}};
    });
}

}  // namespace tessaric
