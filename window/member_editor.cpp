/*
 * Carries out replace, add and save for a page that keeps its roster in list widgets. Replacing
 * and adding change only the list and its count box; nothing reaches the save until SaveTeam or
 * SaveOffice reads both back and has the save flow run the byte edit. Each row carries its roster
 * key beside its text, and that key is what gets saved. Party and Office choose the widgets and
 * the limit, and the rest of the code is the same for both.
 */
#include "window/member_editor.h"

#include <QLineEdit>
#include <QListWidget>
#include <vector>

#include "window/box_text.h"
#include "window/controls.h"
#include "window/editor_state.h"
#include "window/user_interface.h"
#include "edit/member_arrays.h"
#include "window/save_flow.h"

namespace tessaric {
namespace {

constexpr int kPartyLimit = 7;
constexpr int kOfficeLimit = 60;

// Keys in the order of the rows, which is the order they are saved in. Replace and add must
// therefore copy the key along with the text.
std::vector<int> RosterKeys(const QListWidget* list) {
    std::vector<int> keys;
    for (int i = 0; i < list->count(); ++i)
        keys.push_back(list->item(i)->data(Qt::UserRole).toInt());
    return keys;
}

}  // namespace

MemberEditor::Page MemberEditor::Party(const Controls& c) {
    return {c.teamList, c.teamPool, c.teamCount, kPartyLimit};
}

MemberEditor::Page MemberEditor::Office(const Controls& c) {
    return {c.officeList, c.officePool, c.officeCount, kOfficeLimit};
}

MemberEditor::MemberEditor(Page page, EditorState& state, UserInterface& userInterface,
                           SaveFlow& saveFlow, QWidget* window)
    : page_(page),
      state_(state),
      userInterface_(userInterface),
      saveFlow_(saveFlow),
      window_(window) {}

// Compares the shown names, not the keys. With nothing selected in the pool the name is empty, and
// the callers test for a missing selection themselves.
bool MemberEditor::IsDuplicate() {
    const QListWidgetItem* chosen = page_.pool->currentItem();
    const QString name = chosen ? chosen->text() : QString();
    for (int i = 0; i < page_.members->count(); ++i) {
        if (page_.members->item(i)->text() == name) {
            userInterface_.ShowMessage(window_, QStringLiteral("不能加入相同人物"));
            return true;
        }
    }
    return false;
}

void MemberEditor::ReplaceMember() {
    if (state_.fileName.isEmpty() || IsDuplicate()) return;
    const QListWidgetItem* chosen = page_.pool->currentItem();
    QListWidgetItem* member = page_.members->currentItem();
    if (chosen == nullptr || member == nullptr) return;
    member->setText(chosen->text());
    member->setData(Qt::UserRole, chosen->data(Qt::UserRole));
}

void MemberEditor::AddMember() {
    if (state_.fileName.isEmpty()) return;
    // a full list says nothing, so the limit is tested before the duplicate test
    if (NumberIn(page_.count) >= page_.limit || IsDuplicate()) return;
    const QListWidgetItem* chosen = page_.pool->currentItem();
    if (chosen == nullptr) return;
    auto* member = new QListWidgetItem(chosen->text());
    member->setData(Qt::UserRole, chosen->data(Qt::UserRole));
    page_.members->addItem(member);
    // Brings the box back in line with the rows, since the next add and both saves read it.
    page_.count->setText(QString::number(page_.members->count()));
}

void MemberEditor::SaveTeam() {
    const std::vector<int> keys = RosterKeys(page_.members);
    // Passed beside the keys because it comes from the count box and can differ from their number.
    const int count = static_cast<int>(NumberIn(page_.count));
    // The middle field is true when the text of the battle members' count is anything but "0".
    const PartyLayout layout{state_.teamWindowLength, state_.battleMembersCountText != "0",
                             state_.battleMembersLength};
    // The lambda borrows the locals by reference, so it is good only while this method runs. A
    // marker that was not found becomes the message of the Change; otherwise the message is empty.
    saveFlow_.Save([&](SaveImage& image) {
        const std::string_view missing = SaveTeamBytes(image, keys, count, layout);
        return Change{missing.empty() ? QString() : MissingMarker(missing), {}};
    });
}

void MemberEditor::SaveOffice() {
    const std::vector<int> keys = RosterKeys(page_.members);
    const int count = static_cast<int>(NumberIn(page_.count));
    // The office needs only its own window length, where the party also passes on the battle
    // members' layout.
    const int windowLength = state_.formationWindowLength;
    saveFlow_.Save([&](SaveImage& image) {
        const std::string_view missing = SaveOfficeBytes(image, keys, count, windowLength);
        return Change{missing.empty() ? QString() : MissingMarker(missing), {}};
    });
}

}  // namespace tessaric
