#include "window/weapons_page.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "window/controls.h"
#include "window/editor_state.h"
#include "window/save_flow.h"

namespace tessaric {

WeaponsPage::WeaponsPage(const Controls& controls, EditorState& state, SaveFlow& saveFlow)
    : controls_(controls), state_(state), saveFlow_(saveFlow) {}

void WeaponsPage::WireEvents() {
    QObject::connect(controls_.weaponAdd, &QPushButton::clicked, [this] { AddWeapon(); });
    QObject::connect(controls_.weaponMax, &QPushButton::clicked, [this] { MaxWeapon(); });
    QObject::connect(controls_.weaponSave, &QPushButton::clicked, [this] { SaveWeapons(); });
}

void WeaponsPage::FillWeaponList() {
    block_ = LocateWeaponsBlock(state_.anchors);
    ShowRows(ReadWeaponRows(state_.image, block_, state_.weaponKindCount));
}

void WeaponsPage::AddWeapon() { ChangeRows(&tessaric::AddWeapon); }

void WeaponsPage::MaxWeapon() { ChangeRows(&tessaric::MaxWeapon); }

void WeaponsPage::ChangeRows(RowChange change) {
    const QListWidgetItem* chosen = controls_.weaponPool->currentItem();
    if (state_.fileName.isEmpty() || chosen == nullptr) return;
    std::vector<WeaponRow> rows = RowsInList();
    const WeaponRowChange changed =
        change(rows, chosen->text().toStdString(), chosen->data(Qt::UserRole).toInt());
    if (changed == WeaponRowChange::kNone) return;
    ShowRows(rows);
    if (changed == WeaponRowChange::kAppended) {
        controls_.weaponKinds->setText(QString::number(rows.size()));
    }
}

void WeaponsPage::SaveWeapons() {
    const std::vector<WeaponRow> rows = RowsInList();
    const WeaponsBlock block = block_;
    saveFlow_.Save([&rows, &block](SaveImage& image) {
        const WeaponsReplacement replacement = BuildWeaponsReplacement(block, rows);
        if (replacement.Refused()) return Change{QString::fromStdString(replacement.message), {}};
        image = ReplaceBytes(image, replacement.position, replacement.length, replacement.bytes);
        return Change{};
    });
}

std::vector<WeaponRow> WeaponsPage::RowsInList() const {
    std::vector<WeaponRow> rows;
    QTreeWidget* list = controls_.weaponList;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows.push_back({item->text(0).toStdString(), item->text(1).toStdString(),
                        item->data(0, Qt::UserRole).toInt()});
    }
    return rows;
}

void WeaponsPage::ShowRows(const std::vector<WeaponRow>& rows) {
    QTreeWidget* list = controls_.weaponList;
    list->clear();
    for (const WeaponRow& row : rows) {
        auto* item = new QTreeWidgetItem(
            {QString::fromStdString(row.name), QString::fromStdString(row.quantity)});
        item->setData(0, Qt::UserRole, row.id);
        list->addTopLevelItem(item);
    }
}

}  // namespace tessaric
