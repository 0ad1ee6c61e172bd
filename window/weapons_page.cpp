/*
 * Lists the document's weapons with their quantities and kind count, beside the pool of weapons
 * the game has. Document and names flow one way into the widgets: the rows are rebuilt whole when
 * either is shown anew. Changes go the other way through ChangeRows, which alters a copy of the
 * rows and hands it to the holder as an edit. The page's three buttons are disabled, and their
 * tooltips send the user to the page 道具.
 */
#include "weapons_page.h"

#include <QHeaderView>
#include <QListWidget>
#include <QTreeWidget>

#include "document/save_commands.h"
#include "document_holder.h"
#include "game_names_reader.h"
#include "layout.h"
#include "outcome_texts.h"
#include "tables/weapon_pool.h"
#include "user_interface.h"

namespace tessaric {

WeaponsPage::WeaponsPage(TabControl* tabs, DocumentHolder& holder, SaveFlow& saveFlow,
                         UserInterface& userInterface, GameNamesReader& gameNames)
    : Page(holder, saveFlow, EditPage::kWeapons),
      userInterface_(userInterface),
      names_(gameNames.names()) {
    // The names may change while the page exists, so the shared set is fetched again before the
    // rows are redrawn. With the page as context, the connection ends when the page is destroyed.
    connect(&gameNames, &GameNamesReader::NamesChanged, this, [this, &gameNames] {
        names_ = gameNames.names();
        ShowRows();
    });
    QGroupBox* page = MakePageBox(tabs, this, QStringLiteral("武器"), "分组框4");
    QLabel* stockLabel = MakeLabel(page, "标签7", {9, 12, 80, 32}, QStringLiteral("武器栏"));
    MakeLabel(page, "标签22", {104, 13, 184, 32}, QStringLiteral("(武器等道具修改消失，不再制作)"),
              true)
        ->setToolTip(QStringLiteral("物品、武器和防具请在“道具”页修改"));
    weaponList_ = Make<QTreeWidget>(page, "列表框3", {9, 46, 141, 241});
    weaponList_->setColumnCount(2);
    weaponList_->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("数量")});
    weaponList_->setColumnWidth(0, 80);
    weaponList_->setColumnWidth(1, 40);
    weaponList_->setRootIsDecorated(false);
    // A tree view stretches its last column by default, which would override the width of 40 set
    // above.
    weaponList_->header()->setStretchLastSection(false);
    Describe(stockLabel, weaponList_);
    weaponList_->setToolTip(QStringLiteral("队伍拥有的武器和数量（在“道具”页修改）"));
    auto* add = Make<QPushButton>(page, "按钮6", {184, 71, 90, 34}, QStringLiteral("《 增  加   "));
    auto* max =
        Make<QPushButton>(page, "按钮7", {184, 134, 90, 34}, QStringLiteral("《 最  大   "));
    auto* save = Make<QPushButton>(page, "按钮12", {184, 200, 90, 34}, QStringLiteral("保  存"));
    add->setAccessibleName(QStringLiteral("增加武器"));
    max->setAccessibleName(QStringLiteral("武器数量最大"));
    save->setAccessibleName(QStringLiteral("保存武器"));
    for (QPushButton* button : {add, max, save}) {
        button->setEnabled(false);
        button->setToolTip(QStringLiteral("武器在“道具”页增加、修改和删除"));
    }
    QLabel* poolLabel = MakeLabel(page, "标签6", {310, 12, 62, 32}, QStringLiteral("武器池"));
    weaponPool_ = Make<QListWidget>(page, "列表框4", {310, 46, 120, 241});
    Describe(poolLabel, weaponPool_);
    weaponPool_->setToolTip(QStringLiteral("游戏中的全部武器"));
    // Items are added in the pool's order and not sorted, because ChangeRows uses the list's row
    // as an index into WeaponPool().
    for (const WeaponPoolItem& weapon : WeaponPool()) {
        auto* item = new QListWidgetItem(QString::fromUtf8(weapon.text.data(), weapon.text.size()));
        item->setData(Qt::UserRole, weapon.id);
        weaponPool_->addItem(item);
    }
    QLabel* kindsLabel = MakeLabel(page, "标签5", {8, 298, 72, 32}, QStringLiteral("武器种类"));
    weaponKinds_ = MakeCountBox(page, "编辑框4", {68, 302, 55, 24});
    Describe(kindsLabel, weaponKinds_);
    GrowLists(page, {weaponList_, weaponPool_});

    connect(add, &QPushButton::clicked, this, [this] { AddWeapon(); });
    connect(max, &QPushButton::clicked, this, [this] { MaxWeapon(); });
}

void WeaponsPage::ShowDocument() {
    weaponKinds_->setText(QString::number(document().weaponKinds));
    ShowRows();
}

// The qualified name picks the free function; inside the class a plain AddWeapon would find this
// method.
void WeaponsPage::AddWeapon() { ChangeRows(&tessaric::AddWeapon, QStringLiteral("增加 ")); }

void WeaponsPage::MaxWeapon() { ChangeRows(&tessaric::MaxWeapon, QStringLiteral("最大 ")); }

// Runs `change` on the weapon selected in the pool; `what` goes into the edit's description.
void WeaponsPage::ChangeRows(RowChange change, const QString& what) {
    const int row = weaponPool_->currentRow();
    // currentRow() is -1 with nothing selected, so it is tested before the cast to an unsigned
    // type would make it huge.
    if (!document().IsOpen() || row < 0 || static_cast<std::size_t>(row) >= WeaponPool().size()) {
        return;
    }
    const WeaponPoolItem& chosen = WeaponPool()[static_cast<std::size_t>(row)];
    // `change` works on a copy, so a result of kNone leaves the document's rows untouched.
    std::vector<WeaponRow> rows = document().weapons;
    const WeaponRowChange changed = change(rows, chosen.text, chosen.id);
    if (changed == WeaponRowChange::kNone) return;
    const bool appended = changed == WeaponRowChange::kAppended;
    const Change made = holder_.Edit(
        EditPlace(EditPage::kWeapons),
        QStringLiteral("武器：") + what +
            QString::fromUtf8(chosen.text.data(), static_cast<qsizetype>(chosen.text.size())),
        [rows = std::move(rows), appended](SaveDocument& document) {
            document.weapons = rows;
            // Only an appended row alters the number of kinds: 5 rows become 6 and the count is
            // set to 6, while a new quantity leaves it alone.
            if (appended) document.weaponKinds = static_cast<int>(rows.size());
        },
        &tessaric::SaveWeapons);
    if (made.Refused()) {
        userInterface_.ShowMessage(window(), MessageKind::kWarning, RefusalText(*made.refusal));
    }
}

// The save's own name wins unless it is empty or 未知; then the game's name for the id is used. If
// that is missing too, the save's text is returned, so 未知 can still appear.
QString WeaponsPage::NameOf(const WeaponRow& row) const {
    QString name = QString::fromStdString(row.name);
    if ((!name.isEmpty() && name != QStringLiteral("未知")) || names_ == nullptr) return name;
    const std::string_view game = names_->Name(GameTable::kWeapons, row.id);
    return game.empty() ? name
                        : QString::fromUtf8(game.data(), static_cast<qsizetype>(game.size()));
}

// Clearing deletes the old items, so a selection in this list does not survive a redraw.
void WeaponsPage::ShowRows() {
    weaponList_->clear();
    for (const WeaponRow& row : document().weapons) {
        auto* item = new QTreeWidgetItem({NameOf(row), QString::fromStdString(row.quantity)});
        item->setData(0, Qt::UserRole, row.id);
        weaponList_->addTopLevelItem(item);
    }
}

}  // namespace tessaric
