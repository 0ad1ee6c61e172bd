/*
 * Builds the money page and turns its controls into edits of the document. Typed text is recorded
 * through EditMoney and SetMoney first, and only then does the text-changed rule correct the box.
 * ShowDocument carries the document's money the other way, back into the box. Money edits and the
 * unlock both go through the holder, and a refusal is shown as a warning.
 */
#include "other_page.h"

#include <QSignalBlocker>

#include "box_text.h"
#include "document/save_commands.h"
#include "document_holder.h"
#include "fields/number_text.h"
#include "fields/save_fields.h"
#include "fonts.h"
#include "layout.h"
#include "number_text.h"
#include "outcome_texts.h"
#include "spin_edit.h"
#include "user_interface.h"

namespace tessaric {
namespace {

std::string ClampMoney(std::string_view text) { return ClampNumberText(text, 0, kMaxMoney); }

// Clamps before parsing, so an empty text counts as 0 and a number above kMaxMoney counts as
// kMaxMoney.
std::int64_t MoneyOf(const QString& text) { return NumberFromText(ClampMoney(text.toStdString())); }

}  // namespace

OtherPage::OtherPage(TabControl* tabs, DocumentHolder& holder, SaveFlow& saveFlow,
                     UserInterface& userInterface)
    : Page(holder, saveFlow, EditPage::kOther), userInterface_(userInterface) {
    QGroupBox* page = MakePageBox(tabs, this, QStringLiteral("其他"), "分组框3");
    unlock_ =
        Make<QPushButton>(page, "按钮5", {22, 22, 122, 24}, QStringLiteral("解锁剧情限定武将"));
    moneyBox_ = Make<QLineEdit>(page, "编辑框3", {24, 65, 90, 24});
    AcceptIntegersOnly(moneyBox_);
    LeaveUndoToTheWindow(moneyBox_);
    moneyBox_->setFont(DesignFont(14));
    QLabel* moneyLabel =
        MakeLabel(page, "透明标签2", {128, 64, 24, 24}, QStringLiteral("钱"), true);
    moneyLabel->setToolTip(QStringLiteral("左边的框是队伍的金钱"));
    Describe(moneyLabel, moneyBox_);
    maxMoney_ = Make<QPushButton>(page, "金钱最大", {160, 65, 60, 24}, QStringLiteral("最大"));
    MakeSaveButton(page, "按钮11", {40, 128, 90, 34}, QStringLiteral("保存金钱"));

    // a user's change is told before the text-changed rule runs
    connect(moneyBox_, &QLineEdit::textEdited, this,
            [this](const QString& text) { EditMoney(text); });
    connect(moneyBox_, &QLineEdit::textChanged, this,
            [this] { CorrectBoxText(moneyBox_, &ClampMoney); });
    connect(maxMoney_, &QPushButton::clicked, this, [this] { MaxMoney(); });
    connect(unlock_, &QPushButton::clicked, this, [this] { UnlockStoryGenerals(); });
    // Must come after the controls are made, because it sets the state of the box and of both
    // buttons.
    ShowCommands();
}

void OtherPage::ShowCommands() {
    const std::optional<std::int64_t> money = document().money;
    const bool canMax = document().IsOpen() && money;
    // Used only when the money is absent: either no save is open, or the open one holds money that
    // could not be read.
    const QString why = document().IsOpen() ? QStringLiteral("存档中的金钱无法识别，不能修改")
                                            : QStringLiteral("请先打开存档");
    maxMoney_->setEnabled(canMax);
    maxMoney_->setToolTip(canMax ? QStringLiteral("把金钱设为最大值 999999") : why);
    moneyBox_->setToolTip(money ? QStringLiteral("存档中的金钱（0 到 999999），输入即修改") : why);
    unlock_->setEnabled(document().IsOpen());
    unlock_->setToolTip(
        document().IsOpen()
            ? QStringLiteral("让剧情限定的武将现在就可以加入队伍和编成所（一次修改，可以撤销）")
            : QStringLiteral("请先打开存档"));
}

void OtherPage::ShowDocument() {
    ShowCommands();
    const std::optional<std::int64_t> money = document().money;
    moneyBox_->setEnabled(money.has_value());
    if (money) {
        // a box being typed into keeps its text (and its cursor) while it tells the value
        if (moneyBox_->text().isEmpty() || MoneyOf(moneyBox_->text()) != *money) {
            // setText raises textChanged but not textEdited, so showing a value does not record an
            // edit.
            moneyBox_->setText(QString::number(*money));
        }
        return;
    }
    // unknown money stays an empty box: the box's rule would make it the 0 it is not
    const QSignalBlocker quiet(moneyBox_);
    moneyBox_->clear();
}

// The text arrives here uncorrected, so MoneyOf has to bring it into range. The constant key 0
// joins successive keystrokes into one step.
void OtherPage::EditMoney(const QString& text) { SetMoney(MoneyOf(text), 0); }

void OtherPage::SetMoney(std::int64_t money, std::optional<int> mergeKey) {
    // The lambda sets the document's field, and the command passed after it writes that value to
    // the save.
    const Change made = holder_.Edit(
        EditPlace(EditPage::kOther), QStringLiteral("金钱：%1").arg(money),
        [money](SaveDocument& document) { document.money = money; }, &tessaric::SaveMoney,
        mergeKey);
    if (made.Refused()) {
        userInterface_.ShowMessage(window(), MessageKind::kWarning, RefusalText(*made.refusal));
    }
}

void OtherPage::MaxMoney() {
    // The method is public, so it repeats the conditions under which its button is enabled.
    if (!document().IsOpen() || !document().money) return;
    SetMoney(kMaxMoney, std::nullopt);
}

void OtherPage::UnlockStoryGenerals() {
    if (!document().IsOpen()) return;
    // No field is set here, hence the empty lambda; the command does all the work. Its name is
    // qualified because this method's own name would hide it.
    const Change made = holder_.Edit(
        EditPlace(EditPage::kOther), QStringLiteral("解锁剧情限定武将"), [](SaveDocument&) {},
        &tessaric::UnlockStoryGenerals);
    if (made.Refused()) {
        userInterface_.ShowMessage(window(), MessageKind::kWarning, RefusalText(*made.refusal));
        return;
    }
    // Arrays left alone do not make the edit a refusal, so each gets its own message before the
    // total is told.
    for (const StoryArrayLeft& note : made.notes) {
        userInterface_.ShowMessage(window(), MessageKind::kInformation, NoteText(note));
    }
    userInterface_.ShowMessage(window(), MessageKind::kInformation,
                               made.unlocked > 0
                                   ? QStringLiteral("已解锁 %1 名武将").arg(made.unlocked)
                                   : QStringLiteral("没有需要解锁的武将"));
}

}  // namespace tessaric
