#include "members_page.h"

#include <QListWidget>

#include "document_holder.h"
#include "layout.h"
#include "load/roster.h"
#include "outcome_texts.h"
#include "user_interface.h"

namespace tessaric {
namespace {

QString NameOf(int rosterKey) {
    const std::string_view name = RosterName(rosterKey);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// A general's row: his name, with his RosterKey beside it for people and tests to see.
QListWidgetItem* ItemOf(int rosterKey) {
    auto* item = new QListWidgetItem(NameOf(rosterKey));
    item->setData(Qt::UserRole, rosterKey);
    return item;
}

// The pool's selected general, or none.
const PoolGeneral* Chosen(const QListWidget* pool) {
    const int row = pool->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= GeneralPool().size()) return nullptr;
    return &GeneralPool()[static_cast<std::size_t>(row)];
}

}  // namespace

const MembersPage::Design MembersPage::kParty = {
    .title = "队伍",
    .box = "分组框6",
    .heading = {"标签13", {9, 12, 167, 32}, "队伍武将"},
    .note = {"标签20", {136, 13, 158, 32}, "(编成所内的武将才有效)"},
    .members = "列表框9",
    .replace = "按钮9",
    .add = "按钮10",
    .save = "按钮2",
    .poolLabel = "标签12",
    .pool = "列表框10",
    .countLabel = "标签11",
    .count = "编辑框5",
    .subject = "队伍",
    .limit = 7,
    .editPage = EditPage::kParty,
    .list = &SaveDocument::party,
    .saveCommand = &SaveTeam,
};

const MembersPage::Design MembersPage::kOffice = {
    .title = "武将",
    .box = "分组框1",
    .heading = {"标签3", {9, 12, 80, 32}, "编成所武将"},
    .note = {"标签21", {120, 13, 168, 32}, "(部分武将需随剧情发展才有效)"},
    .members = "列表框1",
    .replace = "按钮3",
    .add = "按钮4",
    .save = "按钮8",
    .poolLabel = "标签4",
    .pool = "列表框2",
    .countLabel = "标签2",
    .count = "编辑框2",
    .subject = "编成所",
    .limit = 60,
    .editPage = EditPage::kOffice,
    .list = &SaveDocument::office,
    .saveCommand = &SaveOffice,
};

MembersPage::MembersPage(TabControl* tabs, const Design& design, DocumentHolder& holder,
                         SaveFlow& saveFlow, UserInterface& userInterface)
    : Page(holder, saveFlow, design.editPage), design_(design), userInterface_(userInterface) {
    const Design& d = design;
    QGroupBox* box = MakePageBox(tabs, this, QString::fromUtf8(d.title), d.box);
    const QString subject = QString::fromUtf8(d.subject);
    QLabel* heading =
        MakeLabel(box, d.heading.name, d.heading.place, QString::fromUtf8(d.heading.caption));
    MakeLabel(box, d.note.name, d.note.place, QString::fromUtf8(d.note.caption), true);
    members_ = Make<QListWidget>(box, d.members, {9, 46, 141, 241});
    Describe(heading, members_);
    replace_ = Make<QPushButton>(box, d.replace, {184, 71, 90, 34}, QStringLiteral("《 替  换   "));
    replace_->setAccessibleName(QStringLiteral("替换") + subject + QStringLiteral("武将"));
    add_ = Make<QPushButton>(box, d.add, {184, 134, 90, 34}, QStringLiteral("《 增  加   "));
    add_->setAccessibleName(QStringLiteral("增加") + subject + QStringLiteral("武将"));
    MakeSaveButton(box, d.save, {184, 200, 90, 34}, QStringLiteral("保存") + subject);
    QLabel* poolLabel = MakeLabel(box, d.poolLabel, {310, 12, 62, 32}, QStringLiteral("武将池"));
    pool_ = Make<QListWidget>(box, d.pool, {310, 46, 120, 241});
    Describe(poolLabel, pool_, subject + QStringLiteral(" 武将池"));
    for (const PoolGeneral& general : GeneralPool()) pool_->addItem(ItemOf(general.rosterKey));
    QLabel* countLabel = MakeLabel(box, d.countLabel, {8, 298, 56, 32}, QStringLiteral("武将总数"));
    count_ = MakeCountBox(box, d.count, {68, 302, 55, 24});
    Describe(countLabel, count_, subject + QStringLiteral(" 武将总数"));

    connect(replace_, &QPushButton::clicked, this, [this] { ReplaceMember(); });
    connect(add_, &QPushButton::clicked, this, [this] { AddMember(); });
    connect(members_, &QListWidget::currentRowChanged, this, [this] { ShowButtons(); });
    connect(pool_, &QListWidget::currentRowChanged, this, [this] { ShowButtons(); });
    ShowButtons();
}

void MembersPage::ShowButtons() {
    const QString subject = QString::fromUtf8(design_.subject);
    const bool open = document().IsOpen();
    const bool chosen = Chosen(pool_) != nullptr;
    const int row = members_->currentRow();
    const bool member = row >= 0 && static_cast<std::size_t>(row) < Members().members.size();
    const bool full = Members().count >= design_.limit;
    const QString noSave = QStringLiteral("请先打开存档");
    const QString noChoice = QStringLiteral("请先在武将池中选择武将");
    replace_->setEnabled(open && chosen && member);
    replace_->setToolTip(!open     ? noSave
                         : !member ? QStringLiteral("请先选择要替换的%1武将").arg(subject)
                         : !chosen
                             ? noChoice
                             : QStringLiteral("用武将池中选中的武将替换选中的%1武将").arg(subject));
    add_->setEnabled(open && chosen && !full);
    add_->setToolTip(!open     ? noSave
                     : full    ? QStringLiteral("%1最多 %2 人").arg(subject).arg(design_.limit)
                     : !chosen ? noChoice
                               : QStringLiteral("把武将池中选中的武将加入%1").arg(subject));
}

void MembersPage::ShowDocument() {
    members_->clear();
    for (const Member& member : Members().members)
        members_->addItem(ItemOf(RosterKeyOf(member.id)));
    ShowCount();
    ShowButtons();
}

void MembersPage::ShowEdits() {
    const int row = members_->currentRow();
    ShowDocument();
    if (row >= 0 && row < members_->count()) members_->setCurrentRow(row);
}

void MembersPage::ShowPlace(const EditPlace& place) {
    if (place.row >= 0 && place.row < members_->count()) members_->setCurrentRow(place.row);
}

void MembersPage::ShowCount() { count_->setText(QString::number(Members().count)); }

bool MembersPage::IsDuplicate() {
    const PoolGeneral* chosen = Chosen(pool_);
    const std::string_view name = chosen ? chosen->name : std::string_view();
    for (const Member& member : Members().members) {
        if (RosterName(RosterKeyOf(member.id)) == name) {
            userInterface_.ShowMessage(window(), MessageKind::kWarning,
                                       QStringLiteral("不能加入相同人物"));
            return true;
        }
    }
    return false;
}

void MembersPage::EditMembers(int row, const QString& text,
                              const std::function<void(MemberList&)>& change) {
    const Change made = holder_.Edit(
        EditPlace(design_.editPage, row),
        QString::fromUtf8(design_.subject) + QStringLiteral("：") + text,
        [list = design_.list, &change](SaveDocument& document) { change(document.*list); },
        design_.saveCommand);
    if (made.Refused()) {
        userInterface_.ShowMessage(window(), MessageKind::kWarning, RefusalText(*made.refusal));
        return;
    }
    if (row >= 0 && row < members_->count()) members_->setCurrentRow(row);
}

void MembersPage::ReplaceMember() {
    if (!document().IsOpen() || IsDuplicate()) return;
    const PoolGeneral* chosen = Chosen(pool_);
    const int row = members_->currentRow();
    if (chosen == nullptr || row < 0 || static_cast<std::size_t>(row) >= Members().members.size()) {
        return;
    }
    const QString replaced = members_->item(row)->text();
    EditMembers(row, replaced + QStringLiteral(" → ") + NameOf(chosen->rosterKey),
                [row, member = MemberOfRosterKey(chosen->rosterKey)](MemberList& members) {
                    members.members[static_cast<std::size_t>(row)] = member;
                });
}

void MembersPage::AddMember() {
    if (!document().IsOpen()) return;
    // a full list says nothing, so the limit is tested before the duplicate test
    if (Members().count >= design_.limit || IsDuplicate()) return;
    const PoolGeneral* chosen = Chosen(pool_);
    if (chosen == nullptr) return;
    EditMembers(Members().count, QStringLiteral("增加 ") + NameOf(chosen->rosterKey),
                [member = MemberOfRosterKey(chosen->rosterKey)](MemberList& members) {
                    members.members.push_back(member);
                    members.count = static_cast<int>(members.members.size());
                });
}

}  // namespace tessaric
