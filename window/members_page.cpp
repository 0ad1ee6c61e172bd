#include "members_page.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <algorithm>

#include "document/member_edits.h"
#include "document_holder.h"
#include "layout.h"
#include "outcome_texts.h"
#include "save_flow.h"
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
    .minimum = kPartyMinimum,
    .remove = "移出队伍",
    .filter = "队伍武将池筛选",
    .unknown = "队伍显示未知",
    .leader = true,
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
    .minimum = 0,
    .remove = "移出编成所",
    .filter = "编成所武将池筛选",
    .unknown = "编成所显示未知",
    .leader = false,
    .editPage = EditPage::kOffice,
    .list = &SaveDocument::office,
    .saveCommand = &SaveOffice,
};

MembersPage::MembersPage(TabControl* tabs, const Design& design, DocumentHolder& holder,
                         SaveFlow& saveFlow, UserInterface& userInterface)
    : Page(holder, design.editPage),
      design_(design),
      saveFlow_(saveFlow),
      userInterface_(userInterface) {
    const Design& d = design;
    QGroupBox* box = MakePageBox(tabs, this, QString::fromUtf8(d.title), d.box);
    const QString subject = QString::fromUtf8(d.subject);
    QLabel* heading =
        MakeLabel(box, d.heading.name, d.heading.place, QString::fromUtf8(d.heading.caption));
    MakeLabel(box, d.note.name, d.note.place, QString::fromUtf8(d.note.caption), true);
    members_ = Make<QListWidget>(box, d.members, {9, 46, 141, 241});
    Describe(heading, members_);
    auto* replace =
        Make<QPushButton>(box, d.replace, {184, 71, 90, 34}, QStringLiteral("《 替  换   "));
    replace->setAccessibleName(QStringLiteral("替换") + subject + QStringLiteral("武将"));
    auto* add = Make<QPushButton>(box, d.add, {184, 134, 90, 34}, QStringLiteral("《 增  加   "));
    add->setAccessibleName(QStringLiteral("增加") + subject + QStringLiteral("武将"));
    saveButton_ = Make<QPushButton>(box, d.save, {184, 200, 90, 34}, QStringLiteral("保  存"));
    saveButton_->setAccessibleName(QStringLiteral("保存") + subject);
    QLabel* poolLabel = MakeLabel(box, d.poolLabel, {310, 12, 62, 32}, QStringLiteral("武将池"));
    pool_ = Make<QListWidget>(box, d.pool, {310, 46, 120, 241});
    Describe(poolLabel, pool_, subject + QStringLiteral(" 武将池"));
    for (const PoolGeneral& general : GeneralPool()) pool_->addItem(ItemOf(general.rosterKey));
    QLabel* countLabel = MakeLabel(box, d.countLabel, {8, 298, 56, 32}, QStringLiteral("武将总数"));
    count_ = MakeCountBox(box, d.count, {68, 302, 55, 24});
    Describe(countLabel, count_, subject + QStringLiteral(" 武将总数"));

    filter_ = Make<QLineEdit>(box, d.filter, {376, 17, 76, 24});
    filter_->setPlaceholderText(QStringLiteral("筛选"));
    filter_->setToolTip(QStringLiteral("按名称或编号筛选武将池"));
    showUnknown_ = Make<QCheckBox>(box, d.unknown, {310, 292, 130, 24});
    showUnknown_->setText(QStringLiteral("显示未知武将"));
    showUnknown_->setToolTip(QStringLiteral("显示名为“未知N”的占位武将"));
    members_->setContextMenuPolicy(Qt::CustomContextMenu);
    members_->setToolTip(QStringLiteral("右键或 Delete 移出，Alt+↑/Alt+↓ 移动"));
    members_->installEventFilter(this);
    ShowMarks();

    connect(filter_, &QLineEdit::textChanged, this, [this] { ShowMarks(); });
    connect(showUnknown_, &QCheckBox::toggled, this, [this] { ShowMarks(); });
    connect(members_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& place) { ShowContextMenu(place); });
    connect(replace, &QPushButton::clicked, this, [this] { ReplaceMember(); });
    connect(add, &QPushButton::clicked, this, [this] { AddMember(); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { Save(); });
}

void MembersPage::ShowDocument() {
    members_->clear();
    for (const Member& member : Members().members)
        members_->addItem(ItemOf(RosterKeyOf(member.id)));
    ShowCount();
    ShowMarks();
}

void MembersPage::ShowMarks() {
    const std::vector<Member>& members = Members().members;
    for (int row = 0; row < members_->count() && static_cast<std::size_t>(row) < members.size();
         ++row) {
        QListWidgetItem* item = members_->item(row);
        QFont font = item->font();
        font.setBold(design_.leader && row == 0);
        item->setFont(font);
        const bool outside = design_.leader && !InOffice(document(), members[row].id);
        item->setForeground(outside ? QBrush(Qt::red) : QBrush());
        QStringList notes;
        if (design_.leader && row == 0) notes << QStringLiteral("队长");
        if (outside) notes << QStringLiteral("不在编成所，不会生效");
        item->setToolTip(notes.join(QStringLiteral("；")));
    }
    const QString typed = filter_->text().trimmed();
    for (int row = 0; row < pool_->count(); ++row) {
        QListWidgetItem* item = pool_->item(row);
        const int key = item->data(Qt::UserRole).toInt();
        const bool member = std::any_of(members.begin(), members.end(), [key](const Member& m) {
            return RosterKeyOf(m.id) == key;
        });
        item->setForeground(member ? QBrush(Qt::gray) : QBrush());
        item->setToolTip(member ? QStringLiteral("已在") + QString::fromUtf8(design_.subject) +
                                      QStringLiteral("中")
                                : QString());
        const bool placeholder = item->text().startsWith(QStringLiteral("未知"));
        const bool matches =
            typed.isEmpty() || item->text().contains(typed) || QString::number(key) == typed;
        item->setHidden(!matches || (placeholder && !showUnknown_->isChecked()));
    }
}

bool MembersPage::MayReorder() {
    const QString why = MembersLockText(MembersLockOf(document(), Members()));
    if (why.isEmpty()) return document().IsOpen();
    userInterface_.ShowMessage(window(), MessageKind::kWarning, why);
    return false;
}

void MembersPage::RemoveMember() {
    const int row = members_->currentRow();
    if (row < 0 || !MayReorder()) return;
    if (Members().members.size() <= design_.minimum) {
        userInterface_.ShowMessage(window(), MessageKind::kWarning,
                                   QStringLiteral("队伍至少要有一名武将"));
        return;
    }
    holder_.Edit(design_.editPage, QString::fromUtf8(design_.remove),
                 [list = design_.list, row, minimum = design_.minimum](SaveDocument& document) {
                     tessaric::RemoveMember(document.*list, static_cast<std::size_t>(row), minimum);
                 });
    ShowDocument();
    members_->setCurrentRow(std::min(row, members_->count() - 1));
}

void MembersPage::MoveMember(int step) {
    const int row = members_->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= members_->count() || !MayReorder()) return;
    holder_.Edit(design_.editPage, step < 0 ? QStringLiteral("上移") : QStringLiteral("下移"),
                 [list = design_.list, row, step](SaveDocument& document) {
                     tessaric::MoveMember(document.*list, static_cast<std::size_t>(row), step);
                 });
    ShowDocument();
    members_->setCurrentRow(to);
}

void MembersPage::ShowContextMenu(const QPoint& place) {
    QListWidgetItem* item = members_->itemAt(place);
    if (item == nullptr) return;
    members_->setCurrentItem(item);
    const int row = members_->row(item);
    const QString why = MembersLockText(MembersLockOf(document(), Members()));
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("武将菜单"));
    menu->setToolTipsVisible(true);
    QAction* remove =
        menu->addAction(QString::fromUtf8(design_.remove), this, [this] { RemoveMember(); });
    QAction* up = menu->addAction(QStringLiteral("上移"), this, [this] { MoveMember(-1); });
    QAction* down = menu->addAction(QStringLiteral("下移"), this, [this] { MoveMember(1); });
    remove->setEnabled(why.isEmpty() && Members().members.size() > design_.minimum);
    up->setEnabled(why.isEmpty() && row > 0);
    down->setEnabled(why.isEmpty() && row + 1 < members_->count());
    for (QAction* action : {remove, up, down}) action->setToolTip(why);
    up->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    down->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    menu->popup(members_->viewport()->mapToGlobal(place));
}

bool MembersPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == members_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            RemoveMember();
            return true;
        }
        if (key->modifiers() == Qt::AltModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            MoveMember(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return Page::eventFilter(watched, event);
}

bool MembersPage::MayJoin(const PoolGeneral& general) {
    if (!design_.leader) return true;
    const Member joining = MemberOfRosterKey(general.rosterKey);
    return InOffice(document(), joining.id) ||
           userInterface_.Confirm(
               window(),
               QString::fromUtf8(general.name.data(), static_cast<qsizetype>(general.name.size())) +
                   QStringLiteral(" 不在编成所，加入队伍也不会生效。仍要加入？"),
               QStringLiteral("仍要加入"));
}

void MembersPage::ShowEdits() {
    const int row = members_->currentRow();
    ShowDocument();
    if (row >= 0 && row < members_->count()) members_->setCurrentRow(row);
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

void MembersPage::ReplaceMember() {
    if (!document().IsOpen() || IsDuplicate()) return;
    const PoolGeneral* chosen = Chosen(pool_);
    const int row = members_->currentRow();
    if (chosen == nullptr || row < 0 || static_cast<std::size_t>(row) >= Members().members.size() ||
        !MayJoin(*chosen)) {
        return;
    }
    holder_.Edit(design_.editPage, QStringLiteral("替换武将"),
                 [list = design_.list, row,
                  member = MemberOfRosterKey(chosen->rosterKey)](SaveDocument& document) {
                     (document.*list).members[static_cast<std::size_t>(row)] = member;
                 });
    QListWidgetItem* member = members_->item(row);
    member->setText(NameOf(chosen->rosterKey));
    member->setData(Qt::UserRole, chosen->rosterKey);
    ShowMarks();
}

void MembersPage::AddMember() {
    if (!document().IsOpen()) return;
    // a full list says nothing, so the limit is tested before the duplicate test
    if (Members().count >= design_.limit || IsDuplicate()) return;
    const PoolGeneral* chosen = Chosen(pool_);
    if (chosen == nullptr || !MayJoin(*chosen)) return;
    holder_.Edit(design_.editPage, QStringLiteral("增加武将"),
                 [list = design_.list,
                  member = MemberOfRosterKey(chosen->rosterKey)](SaveDocument& document) {
                     MemberList& members = document.*list;
                     members.members.push_back(member);
                     members.count = static_cast<int>(members.members.size());
                 });
    members_->addItem(ItemOf(chosen->rosterKey));
    ShowCount();
    ShowMarks();
}

void MembersPage::Save() { saveFlow_.Save(design_.saveCommand); }

}  // namespace tessaric
