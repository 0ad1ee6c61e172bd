#include "layout.h"

namespace tessaric {

QLabel* MakeLabel(QWidget* parent, const char* name, QRect place, const QString& caption,
                  bool red) {
    auto* label = Make<QLabel>(parent, name, place, caption);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (red) label->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    return label;
}

void Describe(QLabel* label, QWidget* control, const QString& name) {
    label->setBuddy(control);
    control->setAccessibleName(name.isEmpty() ? label->text() : name);
}

QLineEdit* MakeCountBox(QWidget* parent, const char* name, QRect place) {
    auto* box = Make<QLineEdit>(parent, name, place);
    box->setEnabled(false);
    return box;
}

QGroupBox* MakePageBox(TabControl* tabs, QWidget* page, const QString& title, const char* name) {
    tabs->addTab(page, title);
    const QRect place(8, 24, 448, 343);
    auto* box = Make<QGroupBox>(page, name, place);
    tabs->Place(box, place);
    return box;
}

}  // namespace tessaric
