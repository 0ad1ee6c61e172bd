#pragma once
// The page 武器: the weapon stock (列表框3) read from the save's weapons hash, the weapon pool
// (列表框4), and the add, maximise and save commands behind the buttons the page lays out
// disabled.

#include <QObject>

#include "document/save_document.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace tessaric {

class SaveFlow;
class TabControl;

class WeaponsPage : public QObject {
  public:
    WeaponsPage(TabControl* tabs, SaveDocument& document, SaveFlow& saveFlow);

    // The last step of every load.
    void Show();
    QPushButton* saveButton() const { return saveButton_; }

    // One more of the pool's selected weapon (up to 99), or a new row of one.
    void AddWeapon();
    // The pool's selected weapon raised to 99, or a new row of 99.
    void MaxWeapon();
    // The rows written back as the save's weapons hash.
    void SaveWeapons();

  private:
    using RowChange = WeaponRowChange (*)(std::vector<WeaponRow>&, std::string_view, int);
    void ChangeRows(RowChange change);
    void ShowRows();

    SaveDocument& document_;
    SaveFlow& saveFlow_;
    QTreeWidget* weaponList_;
    QListWidget* weaponPool_;
    QLineEdit* weaponKinds_;
    QPushButton* saveButton_;
};

}  // namespace tessaric
