#pragma once
// The page 武器: the weapon stock (列表框3) read from the save's weapons hash, the weapon pool
// (列表框4), and the add and maximise commands (edits of the document) behind the buttons the
// page lays out disabled.

#include <memory>

#include "gamedata/game_names.h"
#include "page.h"

class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace tessaric {

class DocumentHolder;
class GameNamesReader;
class SaveFlow;
class TabControl;
class UserInterface;

class WeaponsPage : public Page {
    Q_OBJECT
  public:
    WeaponsPage(TabControl* tabs, DocumentHolder& holder, SaveFlow& saveFlow,
                UserInterface& userInterface, GameNamesReader& gameNames);

    // One more of the pool's selected weapon (up to 99), or a new row of one.
    void AddWeapon();
    // The pool's selected weapon raised to 99, or a new row of 99.
    void MaxWeapon();

  protected:
    // The rows and the number of kinds.
    void ShowDocument() override;

  private:
    using RowChange = WeaponRowChange (*)(std::vector<WeaponRow>&, std::string_view, int);
    void ChangeRows(RowChange change, const QString& what);
    void ShowRows();
    // The row's name: the weapon table's, or where it has none ("", "未知") the game's own.
    QString NameOf(const WeaponRow& row) const;

    UserInterface& userInterface_;
    std::shared_ptr<const GameNames> names_;
    QTreeWidget* weaponList_;
    QListWidget* weaponPool_;
    QLineEdit* weaponKinds_;
};

}  // namespace tessaric
