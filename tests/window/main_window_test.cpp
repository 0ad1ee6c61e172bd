#include "window/main_window.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include "support/window_harness.h"
#include "window/spin_edit.h"
#include "window/tab_control.h"

namespace tessaric {
namespace {

struct Expected {
    const char* name;
    const char* kind;  // Qt class name
    QRect place;       // in its group box (group boxes: from the tab control's corner)
    const char* caption;
    bool enabled;
};

// The window as designed, control by control.
const Expected kControls[] = {
    {"分组框2", "QGroupBox", {0, 375, 464, 48}, "", true},
    {"标签1", "QLabel", {8, 11, 48, 28}, "存档路径", true},
    {"编辑框1", "QLineEdit", {63, 15, 321, 22}, "", false},
    {"按钮1", "QPushButton", {392, 13, 64, 24}, "打开存档", true},
    // 队伍
    {"分组框6", "QGroupBox", {8, 24, 448, 343}, "", true},
    {"标签13", "QLabel", {9, 12, 167, 32}, "队伍武将", true},
    {"标签20", "QLabel", {136, 13, 158, 32}, "(编成所内的武将才有效)", true},
    {"列表框9", "QListWidget", {9, 46, 141, 241}, "", true},
    {"按钮9", "QPushButton", {184, 71, 90, 34}, "《 替  换   ", true},
    {"按钮10", "QPushButton", {184, 134, 90, 34}, "《 增  加   ", true},
    {"按钮2", "QPushButton", {184, 200, 90, 34}, "保  存", true},
    {"标签12", "QLabel", {310, 12, 62, 32}, "武将池", true},
    {"列表框10", "QListWidget", {310, 46, 120, 241}, "", true},
    {"标签11", "QLabel", {8, 298, 56, 32}, "武将总数", true},
    {"编辑框5", "QLineEdit", {68, 302, 55, 24}, "", false},
    // 武将
    {"分组框1", "QGroupBox", {8, 24, 448, 343}, "", true},
    {"标签3", "QLabel", {9, 12, 80, 32}, "编成所武将", true},
    {"标签21", "QLabel", {120, 13, 168, 32}, "(部分武将需随剧情发展才有效)", true},
    {"列表框1", "QListWidget", {9, 46, 141, 241}, "", true},
    {"按钮3", "QPushButton", {184, 71, 90, 34}, "《 替  换   ", true},
    {"按钮4", "QPushButton", {184, 134, 90, 34}, "《 增  加   ", true},
    {"按钮8", "QPushButton", {184, 200, 90, 34}, "保  存", true},
    {"标签4", "QLabel", {310, 12, 62, 32}, "武将池", true},
    {"列表框2", "QListWidget", {310, 46, 120, 241}, "", true},
    {"标签2", "QLabel", {8, 298, 56, 32}, "武将总数", true},
    {"编辑框2", "QLineEdit", {68, 302, 55, 24}, "", false},
    // 六围
    {"分组框5", "QGroupBox", {8, 24, 448, 343}, "", true},
    {"标签10", "QLabel", {9, 12, 80, 32}, "武将", true},
    {"标签9", "QLabel", {165, 12, 211, 32}, "（增幅超过100消失<包括饰品属性>）", true},
    {"列表框5", "QListWidget", {9, 46, 141, 241}, "", true},
    {"标签19", "QLabel", {213, 52, 20, 16}, "攻", true},
    {"编辑框12", "tessaric::SpinEdit", {248, 48, 55, 24}, "", true},
    {"标签17", "QLabel", {213, 84, 20, 16}, "防", true},
    {"编辑框10", "tessaric::SpinEdit", {248, 80, 55, 24}, "", true},
    {"标签14", "QLabel", {213, 114, 20, 16}, "武", true},
    {"编辑框7", "tessaric::SpinEdit", {248, 112, 55, 24}, "", true},
    {"标签15", "QLabel", {213, 146, 20, 16}, "技", true},
    {"编辑框8", "tessaric::SpinEdit", {248, 144, 55, 24}, "", true},
    {"标签16", "QLabel", {213, 178, 20, 16}, "智", true},
    {"编辑框9", "tessaric::SpinEdit", {248, 176, 55, 24}, "", true},
    {"标签18", "QLabel", {213, 210, 20, 16}, "速", true},
    {"编辑框11", "tessaric::SpinEdit", {248, 208, 55, 24}, "", true},
    {"标签23", "QLabel", {213, 242, 20, 16}, "LV", true},
    {"编辑框13", "tessaric::SpinEdit", {248, 240, 55, 24}, "", false},
    {"按钮13", "QPushButton", {200, 280, 90, 34}, "保  存", true},
    {"标签8", "QLabel", {8, 298, 56, 32}, "武将总数", true},
    {"编辑框6", "QLineEdit", {68, 302, 55, 24}, "", false},
    // 武器
    {"分组框4", "QGroupBox", {8, 24, 448, 343}, "", true},
    {"标签7", "QLabel", {9, 12, 80, 32}, "武器栏", true},
    {"标签22", "QLabel", {104, 13, 184, 32}, "(武器等道具修改消失，不再制作)", true},
    {"列表框3", "QTreeWidget", {9, 46, 141, 241}, "", true},
    {"按钮6", "QPushButton", {184, 71, 90, 34}, "《 增  加   ", false},
    {"按钮7", "QPushButton", {184, 134, 90, 34}, "《 最  大   ", false},
    {"按钮12", "QPushButton", {184, 200, 90, 34}, "保  存", false},
    {"标签6", "QLabel", {310, 12, 62, 32}, "武器池", true},
    {"列表框4", "QListWidget", {310, 46, 120, 241}, "", true},
    {"标签5", "QLabel", {8, 298, 72, 32}, "武器种类", true},
    {"编辑框4", "QLineEdit", {68, 302, 55, 24}, "", false},
    // 其他
    {"分组框3", "QGroupBox", {8, 24, 448, 343}, "", true},
    {"按钮5", "QPushButton", {22, 22, 122, 24}, "解锁剧情限定武将", true},
    {"编辑框3", "QLineEdit", {24, 65, 90, 24}, "", true},
    {"透明标签2", "QLabel", {128, 64, 24, 24}, "钱", true},
    {"按钮11", "QPushButton", {40, 128, 90, 34}, "保  存", true},
    // 说明
    {"透明标签1",
     "QLabel",
     {24, 40, 216, 128},
     "左慈/吕布/张角修改不成功是\r\n\r\n因为存档中没有对应武将角色\r\n\r\n数据，等有数据就可以了。",
     true},
    // 存档结构
    {"分组框7", "QGroupBox", {8, 24, 448, 343}, "", true},
    {"编辑框14", "QLineEdit", {8, 12, 432, 24}, "", true},
    {"树形框1", "QTreeView", {8, 42, 432, 256}, "", true},
    {"按钮14", "QPushButton", {350, 304, 90, 32}, "保  存", true},
};

QString CaptionOf(const QWidget* control) {
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<const QPushButton*>(control)) return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    return {};
}

TEST(MainWindow, EveryControlAsDesigned) {
    test::WindowHarness harness;
    MainWindow& window = harness.window();
    EXPECT_EQ(window.windowTitle(), "Tessaric-存档修改器2.0");
    EXPECT_EQ(window.size(), QSize(469, 446));
    const TabControl* tabs = harness.controls().tabs;
    EXPECT_EQ(tabs->objectName(), "选择夹1");
    EXPECT_EQ(tabs->geometry(), QRect(0, 0, 464, 376));
    QStringList pages;
    for (int i = 0; i < tabs->count(); ++i) pages << tabs->tabText(i);
    EXPECT_EQ(pages, (QStringList{"队伍", "武将", "六围", "武器", "其他", "说明", "存档结构",
                                  "存档历史"}));

    for (const Expected& e : kControls) {
        SCOPED_TRACE(e.name);
        const auto* control = window.findChild<QWidget*>(QString::fromUtf8(e.name));
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), e.kind);
        EXPECT_EQ(CaptionOf(control), QString::fromUtf8(e.caption));
        EXPECT_EQ(control->isEnabled(), e.enabled);
        // page contents stand where the design puts them, measured from the tab control
        const bool onPage =
            qobject_cast<const QGroupBox*>(control) && e.place.topLeft() == QPoint(8, 24);
        const bool isNote = QString::fromUtf8(e.name) == "透明标签1";
        if (onPage || isNote) {
            const int page = tabs->indexOf(control->parentWidget());
            const_cast<TabControl*>(tabs)->setCurrentIndex(page);
            EXPECT_EQ(control->mapTo(tabs, QPoint(0, 0)), e.place.topLeft());
            EXPECT_EQ(control->size(), e.place.size());
        } else {
            EXPECT_EQ(control->geometry(), e.place);
        }
    }
}

TEST(MainWindow, FixedContentsAndKinds) {
    test::WindowHarness harness;
    const test::Controls& c = harness.controls();
    for (QListWidget* pool : {c.partyPool, c.officePool}) {
        ASSERT_EQ(pool->count(), 95);
        EXPECT_EQ(test::ItemsOf(pool).mid(0, 2), (QStringList{"刘备:7", "关羽:8"}));
        EXPECT_EQ(test::ItemsOf(pool).mid(92), (QStringList{"孙尚香:99", "邓艾:214", "文鸯:215"}));
    }
    EXPECT_EQ(c.weaponPool->count(), 98);
    EXPECT_EQ(c.weaponList->headerItem()->text(0), "名称");
    EXPECT_EQ(c.weaponList->headerItem()->text(1), "数量");
    EXPECT_EQ(c.weaponList->columnWidth(0), 80);
    EXPECT_EQ(c.weaponList->columnWidth(1), 40);
    for (const char* red : {"标签20", "标签21", "标签9", "标签22", "透明标签2"}) {
        EXPECT_TRUE(harness.Find<QLabel>(red)->styleSheet().contains("255, 0, 0")) << red;
    }
    EXPECT_EQ(c.moneyBox->font().pixelSize(), 14);
    EXPECT_EQ(c.moneyBox->font().family(), "新宋体");
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(c.valueBoxes[column]->minimum(), 0);
        EXPECT_EQ(c.valueBoxes[column]->maximum(), 100);
    }
    EXPECT_EQ(c.valueBoxes[6]->maximum(), 50);
    for (QListWidget* list : {c.partyList, c.officeList, c.generalList})
        EXPECT_EQ(list->count(), 0);
}

TEST(MainWindow, IntegerBoxesTakeOnlyIntegers) {
    test::WindowHarness harness;
    QLineEdit* money = harness.controls().moneyBox;
    money->setFocus();
    QTest::keyClicks(money, "12a.5");
    EXPECT_EQ(money->text(), "125");
    SpinEdit* attack = harness.controls().valueBoxes[5];
    attack->clear();
    QTest::keyClicks(attack, "x4");
    EXPECT_EQ(attack->text(), "4");
}

TEST(MainWindow, ArrowsStepWithinTheRange) {
    test::WindowHarness harness;
    SpinEdit* attack = harness.controls().valueBoxes[5];
    attack->setText("99");
    QTest::keyClick(attack, Qt::Key_Up);
    QTest::keyClick(attack, Qt::Key_Up);
    EXPECT_EQ(attack->text(), "100");
    attack->setText("0");
    QTest::keyClick(attack, Qt::Key_Down);
    EXPECT_EQ(attack->text(), "0");
}

TEST(MainWindow, TabsBeforeAnySaveOnlyChangeThePage) {
    test::WindowHarness harness;
    const test::Controls& c = harness.controls();
    for (int page = 1; page < 6; ++page) {
        QTest::mouseClick(c.tabs->tabBar(), Qt::LeftButton, {},
                          c.tabs->tabBar()->tabRect(page).center());
        EXPECT_EQ(c.tabs->currentIndex(), page);
    }
    EXPECT_TRUE(c.pathBox->text().isEmpty());
    EXPECT_TRUE(c.partyCount->text().isEmpty());
    EXPECT_TRUE(harness.ui().messages.isEmpty());
}

TEST(MainWindow, WeaponButtonsCannotBeClicked) {
    test::WindowHarness harness;
    const test::Controls& c = harness.controls();
    c.tabs->setCurrentIndex(3);
    for (QPushButton* button : {c.weaponAdd, c.weaponMax, c.weaponSave}) {
        bool clicked = false;
        QObject::connect(button, &QPushButton::clicked, [&clicked] { clicked = true; });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(clicked) << button->objectName().toStdString();
    }
}

}  // namespace
}  // namespace tessaric
