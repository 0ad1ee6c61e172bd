#pragma once
// The replace, add and save commands of the party page (队伍) and the formation-office page
// (武将): the same rules on each page's own list, pool and count box, with its own limit.

#include <QString>

class QLineEdit;
class QListWidget;
class QWidget;

namespace tessaric {

struct Controls;
struct EditorState;
class SaveFlow;
class UserInterface;

class MemberEditor {
  public:
    struct Page {
        QListWidget* members;
        QListWidget* pool;
        QLineEdit* count;
        int limit;  // the list cannot grow past this many members
    };
    static Page Party(const Controls& controls);   // 列表框9, 列表框10, 编辑框5, 7
    static Page Office(const Controls& controls);  // 列表框1, 列表框2, 编辑框2, 60

    MemberEditor(Page page, EditorState& state, UserInterface& userInterface, SaveFlow& saveFlow,
                 QWidget* window);

    // The pool's selected general takes the place of the selected member.
    void ReplaceMember();
    // The pool's selected general joins at the end, while the list is below its limit.
    void AddMember();
    // The party array, and the battle-member array after it, rebuilt from the list.
    void SaveTeam();
    // The formation-office array rebuilt from the list; nothing else is touched.
    void SaveOffice();

  private:
    // True when the pool's selected general is already in the list; says so.
    bool IsDuplicate();

    Page page_;
    EditorState& state_;
    UserInterface& userInterface_;
    SaveFlow& saveFlow_;
    QWidget* window_;
};

}  // namespace tessaric
