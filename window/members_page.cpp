/*
 * Shows one of the document's member lists beside the pool of generals and edits it; a Design
 * gives each of the two pages its texts, limits, list and save command. The document is what
 * counts: buttons, keys, menu and drags end in EditMembers, which changes the list through
 * holder_.Edit, and the widget is rebuilt from the document by ShowDocument. A row of members_ is
 * therefore an index into Members().members, and a row of pool_ an index into GeneralPool(); code
 * that reorders or drops rows of either widget alone breaks this. ShowMarks and ShowButtons then
 * bring colours, filter, buttons and tool tips in line.
 */
#include "members_page.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <algorithm>

#include "document/member_edits.h"
#include "document_holder.h"
#include "game_names_reader.h"
#include "layout.h"
#include "outcome_texts.h"
#include "tables/roster.h"
#include "user_interface.h"

namespace tessaric {
namespace {

// Names that begin with this count as placeholders: NameOf tries to replace them and ShowMarks
// hides them.
const QString kPlaceholder = QStringLiteral("未知");

// A general's row: his name, with his RosterKey beside it for people and tests to see.
QListWidgetItem* ItemOf(int rosterKey, const QString& name) {
    auto* item = new QListWidgetItem(name);
    // ShowMarks and ShowGameNames read the key back from here, so the text can change without
    // losing the general.
    item->setData(Qt::UserRole, rosterKey);
    return item;
}

// The pool's selected general, or none.
const PoolGeneral* Chosen(const QListWidget* pool) {
    // currentRow() is -1 with nothing selected. The row serves as the index because the pool is
    // filled once in GeneralPool's order and later only hides rows.
    const int row = pool->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= GeneralPool().size()) return nullptr;
    return &GeneralPool()[static_cast<std::size_t>(row)];
}

}  // namespace

// `leader` switches on what only the party has: the bold first row, the red rows for members
// outside the office, and the question before such a general joins. `list` points to the
// SaveDocument member the page shows and edits.
const MembersPage::Design MembersPage::kParty = {
    .title = "队伍",
    .box = "分组框6",
    .heading = {"标签13", {9, 12, 167, 32}, "队伍武将"},
    .note = {"标签20",
             {136, 13, 158, 32},
             "(编成所内的武将才有效)",
             "不在编成所里的武将在队伍中不起作用；这样的队员在列表中显示为红色"},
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

// With a minimum of 0 the last member may be removed too. Without `leader` no row is marked red
// and MayJoin never asks.
const MembersPage::Design MembersPage::kOffice = {
    .title = "武将",
    .box = "分组框1",
    .heading = {"标签3", {9, 12, 80, 32}, "编成所武将"},
    .note = {"标签21",
             {120, 13, 168, 32},
             "(部分武将需随剧情发展才有效)",
             "有些武将要等剧情发展到一定阶段才会在游戏中出现；“其他”页的“解锁剧情限定武将”"
             "可以提前解锁"},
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

// Builds the page at the design's fixed places and lets GrowLists take care of larger windows. The
// signals are connected after the controls are filled, so filling them sets nothing off; the two
// calls at the end bring marks and buttons up to date once.
MembersPage::MembersPage(TabControl* tabs, const Design& design, DocumentHolder& holder,
                         SaveFlow& saveFlow, UserInterface& userInterface,
                         GameNamesReader& gameNames)
    : Page(holder, saveFlow, design.editPage),
      design_(design),
      userInterface_(userInterface),
      names_(gameNames.names()) {
    connect(&gameNames, &GameNamesReader::NamesChanged, this, [this, &gameNames] {
        // The pointer is fetched again with each change, before the names are shown, as NameOf
        // reads names_.
        names_ = gameNames.names();
        ShowGameNames();
    });
    const Design& d = design;
    QGroupBox* box = MakePageBox(tabs, this, QString::fromUtf8(d.title), d.box);
    const QString subject = QString::fromUtf8(d.subject);
    QLabel* heading =
        MakeLabel(box, d.heading.name, d.heading.place, QString::fromUtf8(d.heading.caption));
    MakeLabel(box, d.note.name, d.note.place, QString::fromUtf8(d.note.caption), true)
        ->setToolTip(QString::fromUtf8(d.note.explained));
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
    pool_->setToolTip(QStringLiteral("可以加入%1的武将：选择一个，再点“替换”或“增加”；"
                                     "灰色的已在%1中")
                          .arg(subject));
    // NameOf already uses names_, so game names that are known by now show from the start; later
    // ones come through ShowGameNames.
    for (const PoolGeneral& general : GeneralPool()) {
        pool_->addItem(ItemOf(general.rosterKey, NameOf(general.rosterKey)));
    }
    QLabel* countLabel = MakeLabel(box, d.countLabel, {8, 298, 56, 32}, QStringLiteral("武将总数"));
    count_ = MakeCountBox(box, d.count, {68, 302, 55, 24});
    Describe(countLabel, count_, subject + QStringLiteral(" 武将总数"));

    filter_ = Make<QLineEdit>(box, d.filter, {374, 17, 56, 24});  // ends with the pool
    filter_->setPlaceholderText(QStringLiteral("筛选"));
    filter_->setToolTip(QStringLiteral("按名称或编号筛选武将池"));
    showUnknown_ = Make<QCheckBox>(box, d.unknown, {310, 292, 130, 24});
    showUnknown_->setText(QStringLiteral("显示未知武将"));
    showUnknown_->setToolTip(QStringLiteral("显示名为“未知N”的占位武将"));
    GrowLists(box, {members_, pool_});
    members_->setContextMenuPolicy(Qt::CustomContextMenu);
    // a member dragged to another place in the list moves there: one edit of the document
    members_->setDragDropMode(QAbstractItemView::InternalMove);
    members_->setDefaultDropAction(Qt::MoveAction);
    // Qt gives the target as the row it is inserted before, counted while the dragged row is still
    // in its old place. Dragging row 1 below row 3 gives before = 4, hence to = 3; dragging row 3
    // up above row 1 gives before = 1 and to = 1. The call is queued because DragMember may
    // rebuild the list, which must not happen while the model is still reporting its move.
    connect(
        members_->model(), &QAbstractItemModel::rowsMoved, this,
        [this](const QModelIndex&, int from, int, const QModelIndex&, int before) {
            // the list shows the document again in either case, as the edit is made or not
            QMetaObject::invokeMethod(
                this,
                [this, from, to = before > from ? before - 1 : before] { DragMember(from, to); },
                Qt::QueuedConnection);
        });
    // Delete and Alt with an arrow reach eventFilter before the list acts on them itself.
    members_->installEventFilter(this);

    connect(filter_, &QLineEdit::textChanged, this, [this] { ShowMarks(); });
    connect(showUnknown_, &QCheckBox::toggled, this, [this] { ShowMarks(); });
    connect(members_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& place) { ShowContextMenu(place); });
    connect(replace_, &QPushButton::clicked, this, [this] { ReplaceMember(); });
    connect(add_, &QPushButton::clicked, this, [this] { AddMember(); });
    connect(members_, &QListWidget::currentRowChanged, this, [this] { ShowButtons(); });
    connect(pool_, &QListWidget::currentRowChanged, this, [this] { ShowButtons(); });
    // Hides the pool's placeholders from the start, as the check box begins unticked.
    ShowMarks();
    ShowButtons();
}

// Each button's tool tip names the first thing that is missing, tested from the save down to the
// choice in the pool, and tells what the button does once nothing is missing.
void MembersPage::ShowButtons() {
    const QString subject = QString::fromUtf8(design_.subject);
    const bool open = document().IsOpen();
    const bool chosen = Chosen(pool_) != nullptr;
    const int row = members_->currentRow();
    // Tested against the document and not the widget, as Members().members is what a replacement
    // writes into.
    const bool member = row >= 0 && static_cast<std::size_t>(row) < Members().members.size();
    // `count` is a number the list keeps beside its vector; this test and AddMember both go by it,
    // so button and command agree.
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
    // A full list is named before a missing choice, since choosing a general would not help.
    add_->setToolTip(!open     ? noSave
                     : full    ? QStringLiteral("%1最多 %2 人").arg(subject).arg(design_.limit)
                     : !chosen ? noChoice
                               : QStringLiteral("把武将池中选中的武将加入%1").arg(subject));
    const QString locked = Locked();
    members_->setToolTip(
        locked.isEmpty()
            ? QStringLiteral("右键或 Delete %1；拖动或 Alt+↑/Alt+↓ 移动").arg(RemoveCaption())
            : locked);
}

// clear() also drops the selection; callers that want to keep it go through ShowEdits. The rows
// must stand before ShowMarks, which pairs each of them with a member.
void MembersPage::ShowDocument() {
    members_->clear();
    for (const Member& member : Members().members)
        members_->addItem(ItemOf(RosterKeyOf(member.id), NameOf(RosterKeyOf(member.id))));
    ShowCount();
    ShowMarks();
    ShowButtons();
}

void MembersPage::ShowMarks() {
    const std::vector<Member>& members = Members().members;
    // Bounded by both lengths, so that a widget not yet rebuilt after a change of the document
    // cannot lead past the end of the vector.
    for (int row = 0; row < members_->count() && static_cast<std::size_t>(row) < members.size();
         ++row) {
        QListWidgetItem* item = members_->item(row);
        QFont font = item->font();
        font.setBold(design_.leader && row == 0);
        item->setFont(font);
        const bool outside = design_.leader && !InOffice(document(), members[row].id);
        // An empty brush gives the row its normal colour back; without it a row once red would
        // stay red after the general joins the office.
        item->setForeground(outside ? QBrush(Qt::red) : QBrush());
        QStringList notes;
        if (design_.leader && row == 0) notes << QStringLiteral("队长");
        if (outside) notes << QStringLiteral("不在编成所，不会生效");
        item->setToolTip(notes.join(QStringLiteral("；")));
    }
    // the pool keeps a row for every general, hidden or not, so a row is still his place
    const QString typed = filter_->text().trimmed();
    for (int row = 0; row < pool_->count(); ++row) {
        QListWidgetItem* item = pool_->item(row);
        const int key = item->data(Qt::UserRole).toInt();
        // Compared by roster key, the pool's own number, so the member's id is converted first.
        const bool member = std::any_of(members.begin(), members.end(), [key](const Member& m) {
            return RosterKeyOf(m.id) == key;
        });
        item->setForeground(member ? QBrush(Qt::gray) : QBrush());
        item->setToolTip(member ? QStringLiteral("已在") + QString::fromUtf8(design_.subject) +
                                      QStringLiteral("中")
                                : QString());
        // Goes by the text shown: a general whose placeholder was replaced by the game's name is
        // listed without the check box.
        const bool placeholder = item->text().startsWith(kPlaceholder);
        // A name matches by any part, a number only as a whole: "12" finds key 12 but not key 112
        // by its number.
        const bool matches =
            typed.isEmpty() || item->text().contains(typed) || QString::number(key) == typed;
        // A placeholder stays hidden even when it matches the filter, until the check box is
        // ticked.
        item->setHidden(!matches || (placeholder && !showUnknown_->isChecked()));
    }
}

// The fixed table comes first. Only a placeholder there is looked up in the game's names, by the
// member id and not the roster key; with no names loaded, or an empty one, the placeholder stays.
QString MembersPage::NameOf(int rosterKey) const {
    const std::string_view fixed = RosterName(rosterKey);
    // The size is passed along because a string_view need not end in a zero.
    QString name = QString::fromUtf8(fixed.data(), static_cast<qsizetype>(fixed.size()));
    // the fixed table's placeholders take the game's own name of the general
    if (!name.startsWith(kPlaceholder) || names_ == nullptr) return name;
    const std::string_view game = names_->Name(GameTable::kActors, MemberOfRosterKey(rosterKey).id);
    return game.empty() ? name
                        : QString::fromUtf8(game.data(), static_cast<qsizetype>(game.size()));
}

// The pool's texts change in place, which keeps its selection. They come before ShowEdits, whose
// ShowMarks decides by the new texts which rows are placeholders.
void MembersPage::ShowGameNames() {
    for (int row = 0; row < pool_->count(); ++row) {
        QListWidgetItem* item = pool_->item(row);
        item->setText(NameOf(item->data(Qt::UserRole).toInt()));
    }
    ShowEdits();
}

QString MembersPage::RemoveCaption() const { return QString::fromUtf8(design_.remove); }

// An empty text means the members may be removed and moved; WhyNot, DragMember and the list's tool
// tip all go by that.
QString MembersPage::Locked() const {
    if (!document().IsOpen()) return QStringLiteral("请先打开存档");
    return MembersLockText(MembersLockOf(document(), Members()));
}

// The one test for removing (step 0) and moving (-1 up, 1 down); empty when the step may be taken.
// Keys, menu and the commands themselves share it, so they cannot disagree. With three members and
// row 2 selected, step 1 gives 3 >= 3, the end of the list, while step -1 gives row 1 and passes.
QString MembersPage::WhyNot(int step) const {
    QString locked = Locked();
    if (!locked.isEmpty()) return locked;
    const int row = members_->currentRow();
    const auto size = static_cast<int>(Members().members.size());
    if (row < 0 || row >= size) return QStringLiteral("请先选择武将");
    if (step == 0) {
        // Reached only with a member selected, so with the office's minimum of 0 this never holds,
        // and the text can speak of the party.
        return static_cast<std::size_t>(size) <= design_.minimum
                   ? QStringLiteral("队伍至少要有一名武将")
                   : QString();
    }
    if (row + step < 0) return QStringLiteral("已是第一位");
    if (row + step >= size) return QStringLiteral("已是最后一位");
    return {};
}

void MembersPage::RemoveMember() {
    if (!WhyNot(0).isEmpty()) return;
    const int row = members_->currentRow();
    // The name is read before the edit, while the row still shows the general. The free function
    // needs its namespace inside the lambda, as the method of the same name hides it.
    EditMembers(row, QStringLiteral("移出 ") + members_->item(row)->text(),
                [row, minimum = design_.minimum](MemberList& members) {
                    tessaric::RemoveMember(members, static_cast<std::size_t>(row), minimum);
                });
    // Selects whoever moved up into the row, or the new last one: removing row 4 of five leaves
    // four rows, and min(4, 3) = 3. An emptied list gives -1, no selection.
    members_->setCurrentRow(std::min(row, members_->count() - 1));
}

void MembersPage::MoveMember(int step) {
    if (!WhyNot(step).isEmpty()) return;
    const int row = members_->currentRow();
    // The target row goes along as the edit's place, so the selection follows the general and
    // repeated key presses carry him on.
    EditMembers(row + step,
                members_->item(row)->text() +
                    (step < 0 ? QStringLiteral(" 上移") : QStringLiteral(" 下移")),
                [row, step](MemberList& members) {
                    tessaric::MoveMember(members, static_cast<std::size_t>(row), step);
                });
}

// Runs after the drag has ended, when the widget already shows the new order and the document
// still the old one. Everything is therefore checked against the document again.
void MembersPage::DragMember(int from, int to) {
    const auto size = static_cast<int>(Members().members.size());
    if (!Locked().isEmpty() || from == to || from < 0 || from >= size || to < 0 || to >= size) {
        // Rebuilds the list from the document and so undoes the drag on screen.
        ShowEdits();
        return;
    }
    // The name comes from the document, as the widget's row `from` may now hold somebody else. The
    // text counts places from 1, and the move is given as a distance: from row 1 to row 3 is a
    // step of 2.
    EditMembers(to,
                NameOf(RosterKeyOf(Members().members[static_cast<std::size_t>(from)].id)) +
                    QStringLiteral(" 移到第 %1 位").arg(to + 1),
                [from, to](MemberList& members) {
                    tessaric::MoveMember(members, static_cast<std::size_t>(from), to - from);
                });
}

// Delete explains itself whenever it cannot act. A move speaks up only when the list is locked; at
// the list's end, or with nothing selected, it stays silent.
void MembersPage::ActOnKey(int step) {
    const QString why = WhyNot(step);
    if (why.isEmpty()) return step == 0 ? RemoveMember() : MoveMember(step);
    // an arrow at the list's end does nothing, as in any list
    if (step == 0 || !Locked().isEmpty()) {
        userInterface_.ShowMessage(window(), MessageKind::kWarning, why);
    }
}

void MembersPage::ShowContextMenu(const QPoint& place) {
    QListWidgetItem* item = members_->itemAt(place);
    if (item == nullptr) return;
    // WhyNot and the commands work on the current row, so the row clicked must become it before
    // the entries are made.
    members_->setCurrentItem(item);
    auto* menu = new QMenu(this);
    // popup() below returns at once, so the menu has to outlive this method; it deletes itself
    // when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("武将菜单"));
    menu->setToolTipsVisible(true);
    // Adds one entry. WhyNot is asked here to enable it and to give a disabled one its reason as
    // tool tip; the command asks again when it runs.
    const auto add = [this, menu](const QString& caption, int step, const QString& does,
                                  const QKeySequence& keys) {
        QAction* action = menu->addAction(caption, this, [this, step] {
            if (step == 0) return RemoveMember();
            MoveMember(step);
        });
        const QString why = WhyNot(step);
        action->setEnabled(why.isEmpty());
        action->setToolTip(why.isEmpty() ? does : why);
        // Shows the key beside the entry. The menu is gone once closed, and in the list itself the
        // keys are handled by eventFilter.
        action->setShortcut(keys);
    };
    add(RemoveCaption(), 0,
        QStringLiteral("把这名武将移出%1").arg(QString::fromUtf8(design_.subject)),
        QKeySequence(Qt::Key_Delete));
    add(QStringLiteral("上移"), -1, QStringLiteral("把这名武将向前移一位"),
        QKeySequence(Qt::ALT | Qt::Key_Up));
    add(QStringLiteral("下移"), 1, QStringLiteral("把这名武将向后移一位"),
        QKeySequence(Qt::ALT | Qt::Key_Down));
    // For a scrolling list Qt gives the place in the viewport's coordinates, so it is mapped from
    // there and not from the list.
    menu->popup(members_->viewport()->mapToGlobal(place));
}

bool MembersPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == members_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            ActOnKey(0);
            // Ends the event here. For the arrows below this also keeps the list from moving its
            // selection on top of the general's move.
            return true;
        }
        if (key->modifiers() == Qt::AltModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            ActOnKey(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return Page::eventFilter(watched, event);
}

// May open a question, so callers ask it last, when nothing else can stop the edit. A general
// already in the office joins without one.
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

// Keeps the row number, not the general: after a change of order the same row is selected, whoever
// stands there now.
void MembersPage::ShowEdits() {
    const int row = members_->currentRow();
    ShowDocument();
    if (row >= 0 && row < members_->count()) members_->setCurrentRow(row);
}

void MembersPage::ShowPlace(const EditPlace& place) {
    // The row may be gone by now: an addition to five members has row 5 as its place, and once it
    // is undone only rows 0 to 4 are left. The selection then stays as it is.
    if (place.row >= 0 && place.row < members_->count()) members_->setCurrentRow(place.row);
}

void MembersPage::ShowCount() { count_->setText(QString::number(Members().count)); }

// Compares names of the fixed table, not ids and not the names shown, so two ids under one name
// count as the same person. The selected member is not left out, so replacing him by himself is
// refused as well.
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

// The one way from this page into the document. `row` is both the place kept with the edit and the
// row selected afterwards; `text` gets the page's subject in front.
void MembersPage::EditMembers(int row, const QString& text,
                              const std::function<void(MemberList&)>& change) {
    // `change` is captured by reference and lives only as long as this call, so the edit counts on
    // Edit running it before it returns. The pointer to the list is a copy.
    const Change made = holder_.Edit(
        EditPlace(design_.editPage, row),
        QString::fromUtf8(design_.subject) + QStringLiteral("：") + text,
        [list = design_.list, &change](SaveDocument& document) { change(document.*list); },
        design_.saveCommand);
    // A refused edit shows its reason and leaves the selection alone.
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
    // The order matters: MayJoin takes a general that exists and may put a question, so it comes
    // after the tests of choice and row.
    if (chosen == nullptr || row < 0 || static_cast<std::size_t>(row) >= Members().members.size() ||
        !MayJoin(*chosen)) {
        return;
    }
    // Read before the edit, as the text names both the old and the new general.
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
    if (chosen == nullptr || !MayJoin(*chosen)) return;
    // The count before the addition is the row the new member gets, so he is selected once he is
    // in.
    EditMembers(Members().count, QStringLiteral("增加 ") + NameOf(chosen->rosterKey),
                [member = MemberOfRosterKey(chosen->rosterKey)](MemberList& members) {
                    members.members.push_back(member);
                    // Keeps the list's own number in step with the vector; the count box and the
                    // test of the limit read that number.
                    members.count = static_cast<int>(members.members.size());
                });
}

}  // namespace tessaric
