#include "tab_control.h"

namespace tessaric {

TabControl::TabControl(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, &TabControl::ApplyPlaces);
}

void TabControl::Place(QWidget* child, const QRect& fromTabControl) {
    placements_.push_back({child, fromTabControl});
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
    for (const Placement& placement : placements_) {
        placement.child->setGeometry(placement.fromTabControl.translated(-pageOrigin));
    }
}

}  // namespace tessaric
