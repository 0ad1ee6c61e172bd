#pragma once
// Every control of the window that a handler reads or writes. Each control's objectName is its
// name in the window's design (given beside it), so tests and people can find it by name.

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace tessaric {

class SpinEdit;
class TabControl;

struct Controls {
    // Whole window.
    TabControl* tabs = nullptr;         // 选择夹1
    QLineEdit* pathBox = nullptr;       // 编辑框1: path of the open save
    QPushButton* openButton = nullptr;  // 按钮1 "打开存档"
    QLabel* statusLine = nullptr;       // 状态栏: where a backup went, without a modal box

    // 队伍: the party.
    QListWidget* teamList = nullptr;     // 列表框9
    QPushButton* teamReplace = nullptr;  // 按钮9
    QPushButton* teamAdd = nullptr;      // 按钮10
    QPushButton* teamSave = nullptr;     // 按钮2
    QListWidget* teamPool = nullptr;     // 列表框10
    QLineEdit* teamCount = nullptr;      // 编辑框5

    // 武将: the formation office.
    QListWidget* officeList = nullptr;     // 列表框1
    QPushButton* officeReplace = nullptr;  // 按钮3
    QPushButton* officeAdd = nullptr;      // 按钮4
    QPushButton* officeSave = nullptr;     // 按钮8
    QListWidget* officePool = nullptr;     // 列表框2
    QLineEdit* officeCount = nullptr;      // 编辑框2

    // 六围: the generals' attributes.
    QListWidget* generalList = nullptr;  // 列表框5
    // Columns 1 to 7: 编辑框7 武, 编辑框8 技, 编辑框9 智, 编辑框10 防, 编辑框11 速, 编辑框12 攻,
    // 编辑框13 LV.
    std::array<SpinEdit*, 7> valueBoxes{};
    QPushButton* attributesSave = nullptr;  // 按钮13
    QLineEdit* generalCount = nullptr;      // 编辑框6

    // 武器: the weapon stock.
    QTreeWidget* weaponList = nullptr;  // 列表框3
    QPushButton* weaponAdd = nullptr;   // 按钮6
    QPushButton* weaponMax = nullptr;   // 按钮7
    QPushButton* weaponSave = nullptr;  // 按钮12
    QListWidget* weaponPool = nullptr;  // 列表框4
    QLineEdit* weaponKinds = nullptr;   // 编辑框4

    // 其他: money and the story restrictions.
    QPushButton* unlockButton = nullptr;  // 按钮5
    QLineEdit* moneyBox = nullptr;        // 编辑框3
    QPushButton* moneySave = nullptr;     // 按钮11
};

}  // namespace tessaric
