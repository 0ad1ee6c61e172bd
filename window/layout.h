#pragma once
// Making the controls of the window's design: each has its design name as its objectName, its
// place in its parent and its caption.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <initializer_list>
#include <type_traits>

#include "tab_control.h"

namespace tessaric {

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

// A label; the red ones are the pages' notes.
QLabel* MakeLabel(QWidget* parent, const char* name, QRect place, const QString& caption,
                  bool red = false);

// Makes the label the buddy of the control it names, and gives the control an accessible name
// (the label's text, or `name` where the same label stands on several pages).
void Describe(QLabel* label, QWidget* control, const QString& name = {});

// A count box: shown, never typed into.
QLineEdit* MakeCountBox(QWidget* parent, const char* name, QRect place);

// Adds a page of the design to the tab control and gives it its group box without caption,
// placed from the tab control's corner like every such page's group box. The box takes all the
// room the tab control gains over its design size.
QGroupBox* MakePageBox(TabControl* tabs, QWidget* page, const QString& title, const char* name);

// Shares the room a page box gains over its design size among its lists (given left to right,
// side by side): together they take `widthShare` of the width gained, in equal parts, and all
// of the height. The other controls keep their size and their places beside the lists: one
// right of a list moves with it, one below the lists moves down. At the design size nothing
// moves. Called once every control of the box is made.
void GrowLists(QGroupBox* box, std::initializer_list<QWidget*> lists, double widthShare = 1.0);

}  // namespace tessaric
