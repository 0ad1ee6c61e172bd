/*
 * Keeps a money box within its range and hands its value to the save flow as a change to the
 * save's image; a refusal comes back as text inside the Change.
 */
#include "window/money_editor.h"

#include <QLineEdit>
#include <algorithm>

#include "window/box_text.h"
#include "window/controls.h"
#include "edit/money_field.h"
#include "window/save_flow.h"
#include "save/byte_text.h"
#include "save/section_anchors.h"

namespace tessaric {

MoneyEditor::MoneyEditor(const Controls& controls, SaveFlow& saveFlow)
    : controls_(controls), saveFlow_(saveFlow) {}

void MoneyEditor::ClampMoney() {
    CorrectBoxText(controls_.moneyBox,
                   [](std::string_view text) { return ClampNumberText(text, 0, kMaxMoney); });
}

void MoneyEditor::SaveMoney() {
    // Clamped here too, so the range does not depend on ClampMoney having run first. The lambda
    // then captures the number by value and does not read the box.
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
