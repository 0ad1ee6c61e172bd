/*
 * Builds the real window afresh in each test and checks its look and its basic behaviour, mostly
 * with no save open. Two tables give the controls by object name; the layout tests look each one
 * up and compare its class, caption and place, first at the design's size and then in a larger
 * window. A page's controls are placed only when the page is shown, so these tests switch to a
 * page before they measure it. The remaining tests cover tooltips, the settings kept between two
 * windows, fixed contents, typing limits and moving between pages by mouse and keys.
 */
#include "main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>
#include <array>

#include "spin_edit.h"
#include "support/edit_saves.h"
#include "support/ruby_save.h"
#include "support/window_harness.h"
#include "tab_control.h"

namespace tessaric {
namespace {

// One row of the design tables. The name is the object name by which the control is looked up, so
// it must be unique in the window. Texts are UTF-8 literals, turned into QString where they are
// compared.
struct Expected {
    const char* name;
    const char* kind;  // Qt class name
    QRect place;       // in its group box (group boxes: from the tab control's corner)
    const char* caption;
    bool enabled;
};

// The window as designed, control by control, with no save open: the save buttons wait for an
// edit.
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
    {"按钮9", "QPushButton", {184, 71, 90, 34}, "《 替  换   ", false},
    {"按钮10", "QPushButton", {184, 134, 90, 34}, "《 增  加   ", false},
    {"按钮2", "QPushButton", {184, 200, 90, 34}, "保  存", false},
    {"标签12", "QLabel", {310, 12, 62, 32}, "武将池", true},
    {"列表框10", "QListWidget", {310, 46, 120, 241}, "", true},
    {"标签11", "QLabel", {8, 298, 56, 32}, "武将总数", true},
    {"编辑框5", "QLineEdit", {68, 302, 55, 24}, "", false},
    // 武将
    {"分组框1", "QGroupBox", {8, 24, 448, 343}, "", true},
    {"标签3", "QLabel", {9, 12, 80, 32}, "编成所武将", true},
    {"标签21", "QLabel", {120, 13, 168, 32}, "(部分武将需随剧情发展才有效)", true},
    {"列表框1", "QListWidget", {9, 46, 141, 241}, "", true},
    {"按钮3", "QPushButton", {184, 71, 90, 34}, "《 替  换   ", false},
    {"按钮4", "QPushButton", {184, 134, 90, 34}, "《 增  加   ", false},
    {"按钮8", "QPushButton", {184, 200, 90, 34}, "保  存", false},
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
    {"按钮13", "QPushButton", {200, 280, 90, 34}, "保  存", false},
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
    {"按钮5", "QPushButton", {22, 22, 122, 24}, "解锁剧情限定武将", false},  // no save yet
    {"编辑框3", "QLineEdit", {24, 65, 90, 24}, "", true},
    {"透明标签2", "QLabel", {128, 64, 24, 24}, "钱", true},
    {"按钮11", "QPushButton", {40, 128, 90, 34}, "保  存", false},
    // 说明
    {"透明标签1",
     "QLabel",
     {24, 40, 216, 128},
     "左慈/吕布/张角修改不成功是\r\n\r\n因为存档中没有对应武将角色\r\n\r\n数据，等有数据就可以了。",
     true},
};

// The controls of the page the editor added, which fills the page area instead.
const Expected kStructureControls[] = {
    {"分组框7", "QGroupBox", {}, "", true},
    {"编辑框14", "QLineEdit", {}, "", true},
    {"树形框1", "QTreeView", {}, "", true},
    {"按钮14", "QPushButton", {}, "保  存", false},
};

// Sizes the window is checked at: the design's, and larger than the offscreen screen.
const QSize kSizes[] = {{469, 446}, {1400, 900}};
// The growth tests use this size: 931 wider and 454 higher than the design's 469 by 446.
const QSize kLargerSize = kSizes[1];

// For a line edit the caption is its content, so an empty caption in the tables also says that the
// box starts empty. Kinds not named here give a null string, which Qt holds equal to the empty
// one.
QString CaptionOf(const QWidget* control) {
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<const QPushButton*>(control)) return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    return {};
}

// At the design's size and larger, every control of the design stands where the design puts it
// (the bottom bar moved down and widened by what the window grew).
TEST(MainWindow, EveryControlAsDesignedAtAnySize) {
    test::WindowHarness harness;
    MainWindow& window = harness.window();
    EXPECT_EQ(window.windowHandle()->title(), "Tessaric-存档修改器2.0");
    EXPECT_EQ(window.size(), QSize(469, 446));
    // The design's size is also the smallest, so the growth computed below is never negative.
    EXPECT_EQ(window.minimumSize(), QSize(469, 446));
    TabControl* tabs = harness.controls().tabs;
    EXPECT_EQ(tabs->objectName(), "选择夹1");
    QStringList pages;
    for (int i = 0; i < tabs->count(); ++i) pages << tabs->tabText(i);
    // The order counts as well as the names, since tests here reach pages by index, such as 3 for
    // 武器.
    EXPECT_EQ(pages, (QStringList{"队伍", "武将", "六围", "武器", "其他", "说明", "道具",
                                  "存档结构", "存档历史"}));

    for (const QSize size : kSizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        window.resize(size);
        // Zero in the first pass, where every place must match the table exactly; 931 by 454 in
        // the second, where the rule depends on the control.
        const QSize grown = size - QSize(469, 446);
        // Only the right and bottom edges move: 464 by 376 becomes 1395 by 830 in the larger
        // window.
        EXPECT_EQ(tabs->geometry(),
                  QRect(0, 0, 464, 376).adjusted(0, 0, grown.width(), grown.height()));
        for (const Expected& e : kControls) {
            SCOPED_TRACE(e.name);
            const auto* control = window.findChild<QWidget*>(QString::fromUtf8(e.name));
            // Ends the test at a missing control, since the lines below use the pointer.
            ASSERT_NE(control, nullptr);
            // Compares the exact class, namespace included; a cast would also accept a derived
            // class.
            EXPECT_STREQ(control->metaObject()->className(), e.kind);
            EXPECT_EQ(CaptionOf(control), QString::fromUtf8(e.caption));
            EXPECT_EQ(control->isEnabled(), e.enabled);
            // page contents stand where the design puts them, measured from the tab control
            const bool onPage =
                qobject_cast<const QGroupBox*>(control) && e.place.topLeft() == QPoint(8, 24);
            const QString name = QString::fromUtf8(e.name);
            if (onPage || name == "透明标签1") {
                // Showing the page here also serves the rows that follow in the table: they are
                // measured while their page is the current one. Each page's group box must
                // therefore stand before its controls in the table.
                tabs->setCurrentIndex(tabs->indexOf(control->parentWidget()));
                // Mapped to the tab control because the table gives these places from its corner,
                // while geometry() would count from the page.
                EXPECT_EQ(control->mapTo(tabs, QPoint(0, 0)), e.place.topLeft());
                EXPECT_EQ(control->size(), onPage ? e.place.size() + grown : e.place.size());
            } else if (name == "分组框2") {
                // The bar keeps its height of 48 and stays at the bottom: its top goes from 375 to
                // 829 and its width from 464 to 1395.
                EXPECT_EQ(control->geometry(),
                          e.place.translated(0, grown.height()).adjusted(0, 0, grown.width(), 0));
            } else if (name == "编辑框1") {
                // Within the bar the path box takes the whole width gained, and the button beside
                // it moves right by the same amount, from 392 to 1323, so the gap between them
                // stays.
                EXPECT_EQ(control->geometry(), e.place.adjusted(0, 0, grown.width(), 0));
            } else if (name == "按钮1") {
                EXPECT_EQ(control->geometry(), e.place.translated(grown.width(), 0));
            } else if (grown.isNull()) {
                EXPECT_EQ(control->geometry(), e.place);
            } else if (control->inherits("QAbstractItemView")) {
                // the first six pages' lists take the room gained: all of the height
                EXPECT_EQ(control->height(), e.place.height() + grown.height());
                // Lists side by side share the width, so only growth is required here; the next
                // test checks how it is shared.
                EXPECT_GT(control->width(), e.place.width());
            } else {
                // the other controls keep their size and their places beside the lists
                EXPECT_EQ(control->size(), e.place.size());
                EXPECT_GE(control->x(), e.place.x());
                EXPECT_GE(control->y(), e.place.y());
            }
        }
        const QRect status = window.findChild<QLabel*>("状态栏")->geometry();
        // The status line stays just under the bar: in the larger window it starts at 878 and is
        // 1387 wide, still 20 high.
        EXPECT_EQ(status, QRect(8, 424 + grown.height(), 456 + grown.width(), 20));
    }
}

// In a larger window the lists of a page share the width gained and take all of the height;
// the controls between and below them keep their order.
TEST(MainWindow, TheFirstPagesListsGrowInALargerWindow) {
    test::WindowHarness harness;
    harness.window().resize(kLargerSize);
    // a page's controls are placed as it is shown
    const auto show = [&](const char* name) {
        // The list's parent is the group box, and that one's parent is the page the tab control
        // knows.
        const auto* list = harness.window().findChild<QWidget*>(QString::fromUtf8(name));
        harness.controls().tabs->setCurrentWidget(list->parentWidget()->parentWidget());
    };
    // Places count from the group box. The controls compared with each other share one box, so
    // their edges can be compared directly.
    const auto place = [&](const char* name) {
        return harness.window().findChild<QWidget*>(QString::fromUtf8(name))->geometry();
    };
    // Each row holds a page's list, a button between the lists, the pool and the count box below.
    // 六围 has no pool and is checked on its own further down.
    for (const auto& [list, button, pool, count] :
         {std::array{"列表框9", "按钮9", "列表框10", "编辑框5"},
          std::array{"列表框1", "按钮3", "列表框2", "编辑框2"},
          std::array{"列表框3", "按钮6", "列表框4", "编辑框4"}}) {
        SCOPED_TRACE(list);
        show(list);
        EXPECT_LT(place(list).right(), place(button).left());
        EXPECT_LT(place(button).right(), place(pool).left());
        // 141 and 120 are the design's widths, so this says that both lists gain the same number
        // of pixels.
        EXPECT_EQ(place(list).width() - 141, place(pool).width() - 120);
        EXPECT_LT(place(list).bottom(), place(count).top());
        // The width gained must really be used: 440 + 931 * 9 / 10 is 1277 in whole numbers, and
        // the pool has to end beyond that in a box 1379 wide.
        EXPECT_GT(place(pool).right(), 440 + (kLargerSize.width() - 469) * 9 / 10);
    }
    // 六围: the general list takes half the width; the values stay beside it
    show("列表框5");
    // Half of 931 is 465 in whole numbers, so the list must be exactly 606 wide.
    EXPECT_EQ(place("列表框5").width(), 141 + (kLargerSize.width() - 469) / 2);
    EXPECT_LT(place("列表框5").right(), place("编辑框7").left());
}

// Every control a player can act on says what it does, and every red note of the first pages
// explains itself, with a save open and with none.
TEST(MainWindow, EveryControlAndNoteHasATooltip) {
    test::WindowHarness harness;
    // Goes through every widget of the window, not through the tables, so a named control added
    // later is checked too. It runs twice because a tooltip may change once a save is open.
    const auto check = [&] {
        for (QWidget* page : harness.window().findChildren<QWidget*>()) {
            const bool acts = qobject_cast<QAbstractButton*>(page) != nullptr ||
                              qobject_cast<QLineEdit*>(page) != nullptr ||
                              qobject_cast<QAbstractItemView*>(page) != nullptr;
            const auto* label = qobject_cast<QLabel*>(page);
            // A note is known by its red colour in the style sheet; a label in another colour
            // needs no tooltip.
            const bool note = label != nullptr && label->styleSheet().contains("255, 0, 0");
            // the tab bar's scroll arrows and the views' own parts are Qt's
            if ((!acts && !note) || page->objectName().isEmpty() ||
                page->objectName().startsWith("qt_") ||
                qobject_cast<QTabBar*>(page->parentWidget()) != nullptr) {
                continue;
            }
            EXPECT_FALSE(page->toolTip().isEmpty()) << page->objectName().toStdString();
        }
    };
    check();
    // The save fills the party list and the money, so controls disabled until now may be enabled
    // and explain themselves differently.
    harness.Open(test::BuildSaveFile(test::SaveOf("Game_Party.new(actors: [2, 3], gold: 10)")));
    check();
}

// The page the editor added fills the page area, and its tree takes what the window grows by.
TEST(MainWindow, TheStructurePageGrowsWithTheWindow) {
    test::WindowHarness harness;
    MainWindow& window = harness.window();
    TabControl* tabs = harness.controls().tabs;
    // These rows give no place, so only class and caption are compared; the sizes are checked
    // below against each other.
    for (const Expected& e : kStructureControls) {
        SCOPED_TRACE(e.name);
        const auto* control = window.findChild<QWidget*>(QString::fromUtf8(e.name));
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), e.kind);
        EXPECT_EQ(CaptionOf(control), QString::fromUtf8(e.caption));
    }
    auto* box = harness.Find<QGroupBox>("分组框7");
    auto* tree = harness.Find<QTreeView>("树形框1");
    // The page must be current before the sizes are taken, or they would not yet be those of the
    // layout.
    tabs->setCurrentIndex(tabs->indexOf(box->parentWidget()));
    const QRect pageArea = box->parentWidget()->rect();
    const QSize tree0 = tree->size();
    const QSize box0 = box->size();
    EXPECT_GE(tree0.width(), 400);
    EXPECT_GE(tree0.height(), 200);
    // Both rectangles count from the page, the box's parent. The box must lie inside it and leave
    // at most 24 pixels of its width unused.
    EXPECT_TRUE(pageArea.contains(box->geometry()));
    EXPECT_LE(pageArea.width() - box0.width(), 24);

    window.resize(kLargerSize);
    const QSize grown = kLargerSize - QSize(469, 446);
    // Box and tree each grow by the full 931 by 454: nothing else on the page takes a share.
    EXPECT_EQ(box->size(), box0 + grown);
    EXPECT_EQ(tree->size(), tree0 + grown);
    auto* save = harness.Find<QPushButton>("按钮14");
    // Button and tree are both mapped to the box, so that their edges count from one corner: the
    // right edges must be in line and the button must lie below the tree.
    EXPECT_EQ(save->mapTo(box, QPoint(save->width(), save->height())).x(),
              tree->mapTo(box, QPoint(tree->width(), 0)).x());
    EXPECT_GT(save->mapTo(box, QPoint(0, 0)).y(), tree->mapTo(box, QPoint(0, tree->height())).y());
}

// The size, place and column widths a window closed with are those the next one opens with.
TEST(MainWindow, SizeAndColumnWidthsAreKeptForTheNextRun) {
    test::WindowHarness harness;
    const QSize size(700, 560);
    harness.window().resize(size);
    QHeaderView* columns = harness.Find<QTreeView>("树形框1")->header();
    columns->resizeSection(0, 222);
    columns->resizeSection(1, 111);
    // Closing is what stores the size and the widths, so it must be accepted and must come before
    // the file is read.
    ASSERT_TRUE(harness.window().close());
    // written to the disk, not only kept in this program
    QFile kept(QSettings().fileName());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray written = kept.readAll();
    EXPECT_TRUE(written.contains("geometry=") && written.contains("columns=")) << written.data();

    // A second window stands for the next run. The interface and the writer are declared before
    // it, so they are destroyed after it.
    test::RecordingInterface ui;
    SaveFileWriter writer;
    MainWindow next(ui, writer);
    next.show();
    // The size is compared only once the window is on the screen, when the stored geometry has
    // been applied.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EXPECT_EQ(next.size(), size);
    const QHeaderView* nextColumns = next.findChild<QTreeView*>("树形框1")->header();
    EXPECT_EQ(nextColumns->sectionSize(0), 222);
    EXPECT_EQ(nextColumns->sectionSize(1), 111);
    // never smaller than the design
    next.resize(300, 200);
    // Qt holds a resize to the minimum size, which must still be the design's after the stored
    // size was restored.
    EXPECT_EQ(next.size(), QSize(469, 446));
}

TEST(MainWindow, FixedContentsAndKinds) {
    test::WindowHarness harness;
    const test::Controls& c = harness.controls();
    for (QListWidget* pool : {c.partyPool, c.officePool}) {
        // The count is asserted because the slices below rely on it: with 95 entries, mid(92)
        // gives the last three.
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
    // the design's font by name; Qt falls back to the system's Song face where it is missing
    EXPECT_EQ(c.moneyBox->font().family(), "新宋体");
    EXPECT_EQ(c.moneyBox->font().styleHint(), QFont::Serif);
    // Boxes 0 to 5 hold the six values, 0 to 100. Box 6 is the level and stops at 50.
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(c.valueBoxes[column]->minimum(), 0);
        EXPECT_EQ(c.valueBoxes[column]->maximum(), 100);
    }
    EXPECT_EQ(c.valueBoxes[6]->maximum(), 50);
    // With no save open the three lists of generals are empty, while the pools above are filled
    // from the start.
    for (QListWidget* list : {c.partyList, c.officeList, c.generalList})
        EXPECT_EQ(list->count(), 0);
}

TEST(MainWindow, IntegerBoxesTakeOnlyIntegers) {
    test::WindowHarness harness;
    QLineEdit* money = harness.controls().moneyBox;
    money->setFocus();
    // Letters and the point are refused one by one, and the digits around them are kept: "12a.5"
    // leaves 125, not 12.
    QTest::keyClicks(money, "12a.5");
    EXPECT_EQ(money->text(), "125");
    SpinEdit* attack = harness.controls().valueBoxes[5];
    // Emptied first, so that the result is the typed digit alone and not one added to an earlier
    // number.
    attack->clear();
    QTest::keyClicks(attack, "x4");
    EXPECT_EQ(attack->text(), "4");
}

TEST(MainWindow, ArrowsStepWithinTheRange) {
    test::WindowHarness harness;
    SpinEdit* attack = harness.controls().valueBoxes[5];
    // One below the maximum: the first Up gives 100 and the second must change nothing. At 0, Down
    // is held in the same way and neither wraps round nor goes negative.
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
    // Clicks the tabs of pages 1 to 5 themselves, as a player would, instead of setting the index.
    for (int page = 1; page < 6; ++page) {
        QTest::mouseClick(c.tabs->tabBar(), Qt::LeftButton, {},
                          c.tabs->tabBar()->tabRect(page).center());
        EXPECT_EQ(c.tabs->currentIndex(), page);
    }
    // Changing pages with no save must not fill a box or raise a message.
    EXPECT_TRUE(c.pathBox->text().isEmpty());
    EXPECT_TRUE(c.partyCount->text().isEmpty());
    EXPECT_TRUE(harness.ui().messages.isEmpty());
}

// Ctrl+Tab and Ctrl+Shift+Tab go from page to page whichever control has the focus, a list or
// a choice box (which would take the tab as a letter to search its entries for) included.
TEST(MainWindow, CtrlTabChangesThePageFromAnyControl) {
    test::WindowHarness harness;
    const test::Controls& c = harness.controls();
    harness.window().activateWindow();
    // A control gets the focus only in an active window, and without the focus the loop below
    // would skip every control.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&harness.window()));
    const int pages = c.tabs->count();
    for (int page = 0; page < pages; ++page) {
        c.tabs->setCurrentIndex(page);
        for (QWidget* control : c.tabs->widget(page)->findChildren<QWidget*>()) {
            // Leaves out what cannot take the focus: parts that are hidden or disabled now, and
            // those that never accept it.
            if (!control->isVisible() || !control->isEnabled() ||
                control->focusPolicy() == Qt::NoFocus) {
                continue;
            }
            control->setFocus();
            // A control may hand the focus on to another widget; the keys are then tested on that
            // widget when its own turn comes.
            if (QApplication::focusWidget() != control) continue;
            const std::string name = control->metaObject()->className() + std::string(" ") +
                                     control->objectName().toStdString();
            QTest::keyClick(control, Qt::Key_Tab, Qt::ControlModifier);
            // The pages form a ring: with nine pages, the one after 8 is (8 + 1) % 9, which is 0.
            EXPECT_EQ(c.tabs->currentIndex(), (page + 1) % pages) << name;
            // The key has changed the page and with it the focus, so both are set back before the
            // other direction is tried.
            c.tabs->setCurrentIndex(page);
            control->setFocus();
            // Qt reports Tab with Shift held as Key_Backtab, so the event is sent in that form.
            QTest::keyClick(control, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            // Adding the number of pages keeps the remainder from going negative: from page 0 it
            // gives (0 + 9 - 1) % 9, which is 8.
            EXPECT_EQ(c.tabs->currentIndex(), (page + pages - 1) % pages) << name;
            c.tabs->setCurrentIndex(page);
        }
    }
}

TEST(MainWindow, WeaponButtonsCannotBeClicked) {
    test::WindowHarness harness;
    const test::Controls& c = harness.controls();
    // The weapon page is shown first, so a click fails because the button is disabled and not
    // because it is hidden.
    c.tabs->setCurrentIndex(3);
    for (QPushButton* button : {c.weaponAdd, c.weaponMax, c.weaponSave}) {
        bool clicked = false;
        // Listens to the button's own signal, so the test notices a click even if the window would
        // do nothing with it.
        QObject::connect(button, &QPushButton::clicked, [&clicked] { clicked = true; });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(clicked) << button->objectName().toStdString();
    }
}

}  // namespace
}  // namespace tessaric
