#include "window/other_page.h"

#include <QSignalBlocker>

#include "edit/money_field.h"
#include "save/byte_text.h"
#include "window/box_text.h"
#include "window/layout.h"
#include "window/save_flow.h"
#include "window/spin_edit.h"

namespace tessaric {

OtherPage::OtherPage(TabControl* tabs, SaveDocument& document, SaveFlow& saveFlow)
    : document_(document), saveFlow_(saveFlow) {
    QGroupBox* page = MakePageBox(tabs, QStringLiteral("其他"), "分组框3");
    auto* unlock =
        Make<QPushButton>(page, "按钮5", {22, 22, 122, 24}, QStringLiteral("解锁剧情限定武将"));
    moneyBox_ = Make<QLineEdit>(page, "编辑框3", {24, 65, 90, 24});
    AcceptIntegersOnly(moneyBox_);
    QFont moneyFont(QStringLiteral("新宋体"));
    moneyFont.setPixelSize(14);
    moneyBox_->setFont(moneyFont);
    Describe(MakeLabel(page, "透明标签2", {128, 64, 24, 24}, QStringLiteral("钱"), true),
             moneyBox_);
    saveButton_ = Make<QPushButton>(page, "按钮11", {40, 128, 90, 34}, QStringLiteral("保  存"));
    saveButton_->setAccessibleName(QStringLiteral("保存金钱"));

    connect(moneyBox_, &QLineEdit::textChanged, this, [this] { CorrectAndStoreMoney(); });
    connect(moneyBox_, &QLineEdit::textEdited, this,
            [this] { document_.MarkModified(EditPage::kOther); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { SaveMoney(); });
    connect(unlock, &QPushButton::clicked, this, [this] { UnlockStoryGenerals(); });
}

void OtherPage::Show() {
    const std::optional<std::int64_t> money = document_.money;
    if (money) {
        moneyBox_->setText(QString::number(*money));
        return;
    }
    // unknown money stays an empty box: the box's rule would make it the 0 it is not
    const QSignalBlocker quiet(moneyBox_);
    moneyBox_->clear();
}

void OtherPage::CorrectAndStoreMoney() {
    CorrectBoxText(moneyBox_,
                   [](std::string_view text) { return ClampNumberText(text, 0, kMaxMoney); });
    if (document_.IsOpen()) document_.money = NumberFromText(moneyBox_->text().toStdString());
}

void OtherPage::SaveMoney() { saveFlow_.Save(&tessaric::SaveMoney); }

void OtherPage::UnlockStoryGenerals() { saveFlow_.Save(&tessaric::UnlockStoryGenerals); }

}  // namespace tessaric
