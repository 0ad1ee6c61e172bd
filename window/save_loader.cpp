#include "window/save_loader.h"

#include <QLineEdit>
#include <QListWidget>

#include "window/box_text.h"
#include "window/controls.h"
#include "window/editor_state.h"
#include "window/user_interface.h"
#include "load/member_window.h"
#include "load/roster.h"
#include "load/save_counters.h"
#include "save/marshal_structure.h"
#include "save/save_file.h"

namespace tessaric {
namespace {

// Lists the members of the array whose first element is at `firstElement`; returns the
// element bytes the list was read from.
int FillMemberList(QListWidget* list, ByteView image, int anchor, int elementOffset, int count) {
    const MemberWindow window =
        anchor > 0 ? ReadMemberWindow(image, anchor + elementOffset, count) : MemberWindow{};
    list->clear();
    for (const std::uint8_t key : window.keys) {
        const std::string_view name = RosterName(key);
        auto* item = new QListWidgetItem(QString::fromUtf8(name.data(), name.size()));
        item->setData(Qt::UserRole, key);
        list->addItem(item);
    }
    return window.length;
}

}  // namespace

SaveLoader::SaveLoader(const Controls& controls, EditorState& state, UserInterface& userInterface,
                       QWidget* window)
    : controls_(controls), state_(state), userInterface_(userInterface), window_(window) {}

void SaveLoader::SetPageFillers(PageFillers fillers) { fillers_ = std::move(fillers); }

void SaveLoader::OpenSave() {
    const std::optional<QString> chosen = userInterface_.ChooseSaveFile(window_, state_.fileName);
    if (chosen && !chosen->isEmpty()) OpenFile(*chosen);
}

void SaveLoader::OpenFile(const QString& path) {
    state_.fileName = path;
    LoadSave();
}

void SaveLoader::ReloadOnTabChange() {
    if (!state_.fileName.isEmpty()) LoadSave();
}

void SaveLoader::LoadSave() {
    // 1. The path box shows the file, and the file is read from what the box shows.
    controls_.pathBox->setText(state_.fileName);
    const QString path = controls_.pathBox->text();
    FileReadResult read = ReadSaveFile(path);
    state_.image = std::move(read.bytes);
    state_.imageWellFormed = CheckMarshalStructure(state_.image).ok;

    // 2. Anchors.
    state_.anchors = FindAnchors(state_.image);
    if (!read.ok) {
        userInterface_.ShowMessage(window_, QStringLiteral("无法读取文件：") + path);
    } else if (!state_.anchors.AnyFound()) {
        userInterface_.ShowMessage(window_,
                                   QStringLiteral("未找到存档数据，请确认选择的是游戏存档"));
    }

    // 3 to 7. Counters and the bookkeeping the save commands need.
    const SaveCounters counters = ReadCounters(state_.image, state_.anchors);
    controls_.teamCount->setText(QString::number(counters.partySize));
    state_.battleMembersCountText = counters.battleMembersCountText;
    state_.battleMembersLength = counters.battleMembersLength;
    controls_.officeCount->setText(QString::number(counters.formationSize));
    // Money in a form the editor cannot read leaves the box empty, never the last file's money.
    controls_.moneyBox->setText(counters.money ? QString::number(*counters.money) : QString());
    state_.weaponKindCount = counters.weaponKinds;
    controls_.weaponKinds->setText(QString::number(counters.weaponKinds));

    // 8 to 11. The lists, in this order.
    FillTeamList();
    FillFormationList();
    if (fillers_.fillAttributes) fillers_.fillAttributes();
    if (fillers_.fillWeapons) fillers_.fillWeapons();
}

void SaveLoader::FillTeamList() {
    state_.teamWindowLength =
        FillMemberList(controls_.teamList, state_.image, state_.anchors.party,
                       offset::kPartyElements, static_cast<int>(NumberIn(controls_.teamCount)));
}

void SaveLoader::FillFormationList() {
    state_.formationWindowLength = FillMemberList(
        controls_.officeList, state_.image, state_.anchors.formationOffice,
        offset::kFormationElements, static_cast<int>(NumberIn(controls_.officeCount)));
    if (fillers_.resetAttributes) fillers_.resetAttributes();
}

}  // namespace tessaric
