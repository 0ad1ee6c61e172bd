/*
 * Lays out children from rectangles recorded by Place, and does so again whenever the control is
 * shown or resized or its tab changes, because the page area's offset is only known then.
 */
#include "tab_control.h"

namespace tessaric {

TabControl::TabControl(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, &TabControl::ApplyPlaces);
}

void TabControl::Place(QWidget* child, const QRect& fromTabControl, bool grows) {
    placements_.push_back({child, fromTabControl, grows});
    child->setGeometry(fromTabControl);
}

void TabControl::showEvent(QShowEvent* event) {
    QTabWidget::showEvent(event);
    ApplyPlaces();
}

void TabControl::resizeEvent(QResizeEvent* event) {
    QTabWidget::resizeEvent(event);
    ApplyPlaces();
}

void TabControl::ApplyPlaces() {
    // Every page shares the page area; the current page tells where it starts.
    const QWidget* page = currentWidget();
    if (page == nullptr || !isVisible()) return;
    const QPoint pageOrigin = page->mapTo(this, QPoint(0, 0));
    // Never negative: a control of 500 by 360 gains 36 in width and 0 in height.
    const QSize gained = (size() - kDesignSize).expandedTo({0, 0});
    for (const Placement& placement : placements_) {
        // With the page area starting at (2, 24), a child recorded at (10, 40) goes to (8, 16).
        QRect place = placement.fromTabControl.translated(-pageOrigin);
        if (placement.grows) place.adjust(0, 0, gained.width(), gained.height());
        placement.child->setGeometry(place);
    }
}

}  // namespace tessaric
