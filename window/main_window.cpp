#include "window/main_window.h"

#include <QDragEnterEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <array>
#include <tuple>

#include "window/spin_edit.h"
#include "window/tab_control.h"
#include "window/user_interface.h"
#include "window/member_editor.h"
#include "window/money_editor.h"
#include "window/save_flow.h"
#include "window/unlock_command.h"
#include "window/attributes_page.h"
#include "load/roster.h"
#include "window/save_loader.h"
#include "weapons/weapon_pool.h"
#include "window/weapons_page.h"

namespace tessaric {
namespace {

constexpr int kWidth = 469;
constexpr int kHeight = 446;

// Creates a control of the window's design: its name, its place in its parent, its caption.
template <typename Control>
Control* Make(QWidget* parent, const char* name, QRect place, const QString& caption = {}) {
    auto* control = new Control(parent);
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(place);
    if constexpr (std::is_base_of_v<QLabel, Control> || std::is_base_of_v<QPushButton, Control> ||
                  std::is_base_of_v<QLineEdit, Control>) {
        if (!caption.isEmpty()) control->setText(caption);
    }
    return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, QRect place, const QString& caption,
                  bool red = false) {
    auto* label = Make<QLabel>(parent, name, place, caption);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (red) label->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    return label;
}

QLineEdit* MakeCountBox(QWidget* parent, const char* name, QRect place) {
    auto* box = Make<QLineEdit>(parent, name, place);
    box->setEnabled(false);
    return box;
}

// A group box without caption on a page, placed from the tab control's corner.
QGroupBox* MakePageBox(TabControl* tabs, const QString& title, const char* name) {
    auto* page = new QWidget;
    tabs->addTab(page, title);
    auto* box = Make<QGroupBox>(page, name, QRect(8, 24, 448, 343));
    tabs->Place(box, QRect(8, 24, 448, 343));
    return box;
}

void FillPool(QListWidget* list) {
    for (const PoolGeneral& general : GeneralPool()) {
        auto* item =
            new QListWidgetItem(QString::fromUtf8(general.name.data(), general.name.size()));
        item->setData(Qt::UserRole, general.rosterKey);
        list->addItem(item);
    }
}

// The controls of the party and formation-office pages, which differ only in names and
// their two captions.
struct MemberPageDesign {
    struct Label {
        const char* name;
        QRect place;
        const char* caption;
    };
    const char* title;
    const char* box;
    Label heading;
    Label note;  // red
    const char* members;
    std::array<const char*, 3> buttons;  // replace, add, save
    const char* poolLabel;
    const char* pool;
    const char* countLabel;
    const char* count;
};

std::tuple<QListWidget*, QPushButton*, QPushButton*, QPushButton*, QListWidget*, QLineEdit*>
BuildMemberPage(TabControl* tabs, const MemberPageDesign& d) {
    QGroupBox* box = MakePageBox(tabs, QString::fromUtf8(d.title), d.box);
    MakeLabel(box, d.heading.name, d.heading.place, QString::fromUtf8(d.heading.caption));
    MakeLabel(box, d.note.name, d.note.place, QString::fromUtf8(d.note.caption), true);
    auto* members = Make<QListWidget>(box, d.members, {9, 46, 141, 241});
    auto* replace =
        Make<QPushButton>(box, d.buttons[0], {184, 71, 90, 34}, QStringLiteral("《 替  换   "));
    auto* add =
        Make<QPushButton>(box, d.buttons[1], {184, 134, 90, 34}, QStringLiteral("《 增  加   "));
    auto* save = Make<QPushButton>(box, d.buttons[2], {184, 200, 90, 34}, QStringLiteral("保  存"));
    MakeLabel(box, d.poolLabel, {310, 12, 62, 32}, QStringLiteral("武将池"));
    auto* pool = Make<QListWidget>(box, d.pool, {310, 46, 120, 241});
    MakeLabel(box, d.countLabel, {8, 298, 56, 32}, QStringLiteral("武将总数"));
    auto* count = MakeCountBox(box, d.count, {68, 302, 55, 24});
    FillPool(pool);
    return {members, replace, add, save, pool, count};
}

}  // namespace

MainWindow::MainWindow(UserInterface& userInterface, SaveFileWriter& writer, QWidget* parent)
    : QWidget(parent) {
    BuildControls();
    loader_ = std::make_unique<SaveLoader>(controls_, state_, userInterface, this);
    saveFlow_ =
        std::make_unique<SaveFlow>(controls_, state_, userInterface, writer, *loader_, this);
    party_ = std::make_unique<MemberEditor>(MemberEditor::Party(controls_), state_, userInterface,
                                            *saveFlow_, this);
    office_ = std::make_unique<MemberEditor>(MemberEditor::Office(controls_), state_, userInterface,
                                             *saveFlow_, this);
    money_ = std::make_unique<MoneyEditor>(controls_, *saveFlow_);
    unlock_ = std::make_unique<UnlockCommand>(*saveFlow_);
    attributesPage_ = std::make_unique<AttributesPage>(controls_, state_, *saveFlow_);
    weaponsPage_ = std::make_unique<WeaponsPage>(controls_, state_, *saveFlow_);
    loader_->SetPageFillers({
        .resetAttributes = [this] { attributesPage_->Reset(); },
        .fillAttributes = [this] { attributesPage_->LocateGeneralRecords(); },
        .fillWeapons = [this] { weaponsPage_->FillWeaponList(); },
    });
    WireEvents();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildControls() {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Tessaric-存档修改器2.0"));
    setFixedSize(kWidth, kHeight);
    setAcceptDrops(true);
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);

    Controls& c = controls_;
    c.tabs = Make<TabControl>(this, "选择夹1", QRect(0, 0, 464, 376));

    // 队伍 and 武将 share one layout: the members, the three commands, the pool, the count.
    const MemberPageDesign party = {"队伍",
                                    "分组框6",
                                    {"标签13", {9, 12, 167, 32}, "队伍武将"},
                                    {"标签20", {136, 13, 158, 32}, "(编成所内的武将才有效)"},
                                    "列表框9",
                                    {"按钮9", "按钮10", "按钮2"},
                                    "标签12",
                                    "列表框10",
                                    "标签11",
                                    "编辑框5"};
    const MemberPageDesign office = {"武将",
                                     "分组框1",
                                     {"标签3", {9, 12, 80, 32}, "编成所武将"},
                                     {"标签21", {120, 13, 168, 32}, "(部分武将需随剧情发展才有效)"},
                                     "列表框1",
                                     {"按钮3", "按钮4", "按钮8"},
                                     "标签4",
                                     "列表框2",
                                     "标签2",
                                     "编辑框2"};
    std::tie(c.teamList, c.teamReplace, c.teamAdd, c.teamSave, c.teamPool, c.teamCount) =
        BuildMemberPage(c.tabs, party);
    std::tie(c.officeList, c.officeReplace, c.officeAdd, c.officeSave, c.officePool,
             c.officeCount) = BuildMemberPage(c.tabs, office);

    // 六围: the boxes stand from top to bottom as 攻 防 武 技 智 速 LV.
    QGroupBox* attributes = MakePageBox(c.tabs, QStringLiteral("六围"), "分组框5");
    MakeLabel(attributes, "标签10", {9, 12, 80, 32}, QStringLiteral("武将"));
    MakeLabel(attributes, "标签9", {165, 12, 211, 32},
              QStringLiteral("（增幅超过100消失<包括饰品属性>）"), true);
    c.generalList = Make<QListWidget>(attributes, "列表框5", {9, 46, 141, 241});
    struct ValueBox {
        const char* label;
        const char* caption;
        int labelTop;
        const char* box;
        int boxTop;
        int column;
    };
    const ValueBox valueBoxes[] = {
        {"标签19", "攻", 52, "编辑框12", 48, 6},   {"标签17", "防", 84, "编辑框10", 80, 4},
        {"标签14", "武", 114, "编辑框7", 112, 1},  {"标签15", "技", 146, "编辑框8", 144, 2},
        {"标签16", "智", 178, "编辑框9", 176, 3},  {"标签18", "速", 210, "编辑框11", 208, 5},
        {"标签23", "LV", 242, "编辑框13", 240, 7},
    };
    for (const ValueBox& v : valueBoxes) {
        MakeLabel(attributes, v.label, {213, v.labelTop, 20, 16}, QString::fromUtf8(v.caption));
        const bool level = v.column == 7;
        auto* box = new SpinEdit(0, level ? 50 : 100, attributes);
        box->setObjectName(QString::fromUtf8(v.box));
        box->setGeometry(248, v.boxTop, 55, 24);
        box->setEnabled(!level);  // the level is shown, never typed
        c.valueBoxes[v.column - 1] = box;
    }
    c.attributesSave =
        Make<QPushButton>(attributes, "按钮13", {200, 280, 90, 34}, QStringLiteral("保  存"));
    MakeLabel(attributes, "标签8", {8, 298, 56, 32}, QStringLiteral("武将总数"));
    c.generalCount = MakeCountBox(attributes, "编辑框6", {68, 302, 55, 24});

    // 武器
    QGroupBox* weapons = MakePageBox(c.tabs, QStringLiteral("武器"), "分组框4");
    MakeLabel(weapons, "标签7", {9, 12, 80, 32}, QStringLiteral("武器栏"));
    MakeLabel(weapons, "标签22", {104, 13, 184, 32},
              QStringLiteral("(武器等道具修改消失，不再制作)"), true);
    c.weaponList = Make<QTreeWidget>(weapons, "列表框3", {9, 46, 141, 241});
    c.weaponList->setColumnCount(2);
    c.weaponList->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("数量")});
    c.weaponList->setColumnWidth(0, 80);
    c.weaponList->setColumnWidth(1, 40);
    c.weaponList->setRootIsDecorated(false);
    c.weaponList->header()->setStretchLastSection(false);
    c.weaponAdd =
        Make<QPushButton>(weapons, "按钮6", {184, 71, 90, 34}, QStringLiteral("《 增  加   "));
    c.weaponMax =
        Make<QPushButton>(weapons, "按钮7", {184, 134, 90, 34}, QStringLiteral("《 最  大   "));
    c.weaponSave =
        Make<QPushButton>(weapons, "按钮12", {184, 200, 90, 34}, QStringLiteral("保  存"));
    for (QPushButton* button : {c.weaponAdd, c.weaponMax, c.weaponSave}) button->setEnabled(false);
    MakeLabel(weapons, "标签6", {310, 12, 62, 32}, QStringLiteral("武器池"));
    c.weaponPool = Make<QListWidget>(weapons, "列表框4", {310, 46, 120, 241});
    for (const WeaponPoolItem& weapon : WeaponPool()) {
        auto* item = new QListWidgetItem(QString::fromUtf8(weapon.text.data(), weapon.text.size()));
        item->setData(Qt::UserRole, weapon.id);
        c.weaponPool->addItem(item);
    }
    MakeLabel(weapons, "标签5", {8, 298, 72, 32}, QStringLiteral("武器种类"));
    c.weaponKinds = MakeCountBox(weapons, "编辑框4", {68, 302, 55, 24});

    // 其他
    QGroupBox* other = MakePageBox(c.tabs, QStringLiteral("其他"), "分组框3");
    c.unlockButton =
        Make<QPushButton>(other, "按钮5", {22, 22, 122, 24}, QStringLiteral("解锁剧情限定武将"));
    c.moneyBox = Make<QLineEdit>(other, "编辑框3", {24, 65, 90, 24});
    AcceptIntegersOnly(c.moneyBox);
    QFont moneyFont(QStringLiteral("新宋体"));
    moneyFont.setPixelSize(14);
    c.moneyBox->setFont(moneyFont);
    MakeLabel(other, "透明标签2", {128, 64, 24, 24}, QStringLiteral("钱"), true);
    c.moneySave = Make<QPushButton>(other, "按钮11", {40, 128, 90, 34}, QStringLiteral("保  存"));

    // 说明
    auto* notesPage = new QWidget;
    c.tabs->addTab(notesPage, QStringLiteral("说明"));
    QLabel* note =
        MakeLabel(notesPage, "透明标签1", {24, 40, 216, 128},
                  QStringLiteral("左慈/吕布/张角修改不成功是\r\n\r\n因为存档中没有对应武将角色"
                                 "\r\n\r\n数据，等有数据就可以了。"));
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont noteFont = note->font();
    noteFont.setPixelSize(16);
    note->setFont(noteFont);
    c.tabs->Place(note, {24, 40, 216, 128});

    // Bottom bar.
    auto* bar = Make<QGroupBox>(this, "分组框2", {0, 375, 464, 48});
    MakeLabel(bar, "标签1", {8, 11, 48, 28}, QStringLiteral("存档路径"));
    c.pathBox = Make<QLineEdit>(bar, "编辑框1", {63, 15, 321, 22});
    c.pathBox->setEnabled(false);
    c.openButton = Make<QPushButton>(bar, "按钮1", {392, 13, 64, 24}, QStringLiteral("打开存档"));
    c.statusLine = MakeLabel(this, "状态栏", {8, 424, 456, 20}, {});
}

void MainWindow::WireEvents() {
    Controls& c = controls_;
    connect(c.openButton, &QPushButton::clicked, this, [this] { loader_->OpenSave(); });
    connect(c.tabs, &QTabWidget::currentChanged, this, [this] { loader_->ReloadOnTabChange(); });
    connect(c.teamReplace, &QPushButton::clicked, this, [this] { party_->ReplaceMember(); });
    connect(c.teamAdd, &QPushButton::clicked, this, [this] { party_->AddMember(); });
    connect(c.teamSave, &QPushButton::clicked, this, [this] { party_->SaveTeam(); });
    connect(c.officeReplace, &QPushButton::clicked, this, [this] { office_->ReplaceMember(); });
    connect(c.officeAdd, &QPushButton::clicked, this, [this] { office_->AddMember(); });
    connect(c.officeSave, &QPushButton::clicked, this, [this] { office_->SaveOffice(); });
    connect(c.moneyBox, &QLineEdit::textChanged, this, [this] { money_->ClampMoney(); });
    connect(c.moneySave, &QPushButton::clicked, this, [this] { money_->SaveMoney(); });
    connect(c.unlockButton, &QPushButton::clicked, this,
            [this] { unlock_->UnlockStoryGenerals(); });
    attributesPage_->WireEvents();
    weaponsPage_->WireEvents();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    loader_->OpenFile(urls.front().toLocalFile());
}

}  // namespace tessaric
