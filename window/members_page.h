#pragma once
// The party page (队伍) and the office page (武将): the members, the pool of generals, the replace
// and add commands, the save button and the member count. Both pages follow the same rules, each
// on its own member list of the document and with its own limit; each replace or add is an edit
// of the document at once.

#include <QRect>
#include <functional>
#include <memory>

#include "document/save_commands.h"
#include "gamedata/game_names.h"
#include "page.h"
#include "tables/roster.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tessaric {

class DocumentHolder;
class GameNamesReader;
class SaveFlow;
class TabControl;
class UserInterface;

class MembersPage : public Page {
    Q_OBJECT
  public:
    struct Label {
        const char* name;
        QRect place;
        const char* caption;
        const char* explained = nullptr;  // a red note's tooltip
    };
    // The names and captions of a page's controls, and what the page edits.
    struct Design {
        const char* title;
        const char* box;
        Label heading;
        Label note;  // red
        const char* members;
        const char* replace;
        const char* add;
        const char* save;
        const char* poolLabel;
        const char* pool;
        const char* countLabel;
        const char* count;
        const char* subject;  // what the page's accessible names call its members
        int limit;            // the list cannot grow past this many members
        std::size_t minimum;  // nor shrink below this many
        const char* remove;   // the menu's caption that takes a member out
        const char* filter;   // the pool's filter box
        const char* unknown;  // the pool's box that shows the placeholder names
        bool leader;          // the first member leads, and a member outside the office is marked
        EditPage editPage;
        MemberList SaveDocument::*list;
        Change (*saveCommand)(const SaveDocument&);
    };
    static const Design kParty;   // 列表框9, 列表框10, 编辑框5; at most 7
    static const Design kOffice;  // 列表框1, 列表框2, 编辑框2; at most 60

    MembersPage(TabControl* tabs, const Design& design, DocumentHolder& holder, SaveFlow& saveFlow,
                UserInterface& userInterface, GameNamesReader& gameNames);

    // The pool's selected general takes the place of the selected member.
    void ReplaceMember();
    // The pool's selected general joins at the end, while the list is below its limit.
    void AddMember();
    // The selected member taken out (the list keeps its minimum).
    void RemoveMember();
    // The selected member moved one place up (-1) or down (+1).
    void MoveMember(int step);
    // The edited member selected.
    void ShowPlace(const EditPlace& place) override;

  protected:
    // The members and their count.
    void ShowDocument() override;
    // Delete takes the selected member out; Alt+Up and Alt+Down move him.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The members again, the selected row kept where it still exists.
    void ShowEdits() override;

  private:
    const MemberList& Members() const { return document().*(design_.list); }
    // The general's name: the fixed table's, or for its placeholders ("未知N") the game's own
    // when the game's data names him.
    QString NameOf(int rosterKey) const;
    // The pool and the members named again, with the game's names read now.
    void ShowGameNames();
    // True when the pool's selected general is already a member; says so.
    bool IsDuplicate();
    void ShowCount();
    // Marks the leader and members outside the office, and in the pool who is a member; hides
    // the pool rows the filter leaves out.
    void ShowMarks();
    // 移出队伍 or 移出编成所.
    QString RemoveCaption() const;
    // Why no member can be taken out or moved now (no save, a broken structure, an unreadable
    // list); empty when they can.
    QString Locked() const;
    // Why the selected member cannot be taken out (`step` 0) or moved by `step`; empty when he can.
    QString WhyNot(int step) const;
    // The member dragged from row `from` to row `to` moves there (a locked list goes back).
    void DragMember(int from, int to);
    // Delete (`step` 0) or Alt+↑/↓ pressed: done, or the reason told.
    void ActOnKey(int step);
    void ShowContextMenu(const QPoint& place);
    // The user agrees that a general outside the office joins the party.
    bool MayJoin(const PoolGeneral& general);
    // 替换 and 增加 enabled when they can act now; each tooltip says what it does, or why not.
    void ShowButtons();
    // The members' list changed through the document: `fields` sets it, the page's command
    // writes it.
    void EditMembers(int row, const QString& text, const std::function<void(MemberList&)>& change);

    const Design& design_;
    QPushButton* replace_;
    QPushButton* add_;
    UserInterface& userInterface_;
    std::shared_ptr<const GameNames> names_;
    QListWidget* members_;
    QListWidget* pool_;
    QLineEdit* filter_;
    QCheckBox* showUnknown_;
    QLineEdit* count_;
};

}  // namespace tessaric
