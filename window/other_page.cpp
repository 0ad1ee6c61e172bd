#include "other_page.h"

#include <QSignalBlocker>

#include "box_text.h"
#include "document_holder.h"
#include "edit/money_field.h"
#include "fonts.h"
#include "layout.h"
#include "save/byte_text.h"
#include "save_flow.h"
#include "spin_edit.h"

namespace tessaric {
namespace {

std::int64_t MoneyOf(const QString& text) {
    return NumberFromText(ClampNumberText(text.toStdString(), 0, kMaxMoney));
}

}  // namespace

OtherPage::OtherPage(TabControl* tabs, DocumentHolder& holder, SaveFlow& saveFlow)
    : Page(holder, EditPage::kOther), saveFlow_(saveFlow) {
    QGroupBox* page = MakePageBox(tabs, this, QStringLiteral("其他"), "分组框3");
    auto* unlock =
        Make<QPushButton>(page, "按钮5", {22, 22, 122, 24}, QStringLiteral("解锁剧情限定武将"));
    moneyBox_ = Make<QLineEdit>(page, "编辑框3", {24, 65, 90, 24});
    AcceptIntegersOnly(moneyBox_);
    LeaveUndoToTheWindow(moneyBox_);
    moneyBox_->setFont(DesignFont(14));
    Describe(MakeLabel(page, "透明标签2", {128, 64, 24, 24}, QStringLiteral("钱"), true),
             moneyBox_);
    auto* maxMoney = Make<QPushButton>(page, "金钱最大", {160, 65, 60, 24}, QStringLiteral("最大"));
    maxMoney->setToolTip(QStringLiteral("把金钱设为最大值 999999"));
    saveButton_ = Make<QPushButton>(page, "按钮11", {40, 128, 90, 34}, QStringLiteral("保  存"));
    saveButton_->setAccessibleName(QStringLiteral("保存金钱"));

    // a user's change is told before the text-changed rule runs
    connect(moneyBox_, &QLineEdit::textEdited, this,
            [this](const QString& text) { EditMoney(text); });
    connect(moneyBox_, &QLineEdit::textChanged, this, [this] { CorrectAndStoreMoney(); });
    connect(maxMoney, &QPushButton::clicked, this, [this] { MaxMoney(); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { SaveMoney(); });
    connect(unlock, &QPushButton::clicked, this, [this] { UnlockStoryGenerals(); });
}

void OtherPage::ShowDocument() {
    const std::optional<std::int64_t> money = document().money;
    if (money) {
        moneyBox_->setText(QString::number(*money));
        return;
    }
    // unknown money stays an empty box: the box's rule would make it the 0 it is not
    const QSignalBlocker quiet(moneyBox_);
    moneyBox_->clear();
}

void OtherPage::EditMoney(const QString& text) {
    holder_.Edit(
        EditPage::kOther, QStringLiteral("修改金钱"),
        [money = MoneyOf(text)](SaveDocument& document) { document.money = money; }, 0);
}

void OtherPage::MaxMoney() {
    if (!document().IsOpen()) return;
    holder_.Edit(EditPage::kOther, QStringLiteral("金钱最大"),
                 [](SaveDocument& document) { document.money = kMaxMoney; });
    moneyBox_->setText(QString::number(kMaxMoney));
}

void OtherPage::CorrectAndStoreMoney() {
    CorrectBoxText(moneyBox_,
                   [](std::string_view text) { return ClampNumberText(text, 0, kMaxMoney); });
    const std::int64_t money = NumberFromText(moneyBox_->text().toStdString());
    // after the user's own edit the document holds the value already
    if (!document().IsOpen() || document().money == money) return;
    holder_.Adjust([money](SaveDocument& document) { document.money = money; });
}

void OtherPage::SaveMoney() { saveFlow_.Save(&tessaric::SaveMoney); }

void OtherPage::UnlockStoryGenerals() { saveFlow_.Save(&tessaric::UnlockStoryGenerals); }

}  // namespace tessaric
