#pragma once
// Driving the editing pages of the real window as a person would.

#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <string>

#include "app/tab_control.h"
#include "support/window_harness.h"

namespace tessaric::test {

inline constexpr int kPartyTab = 0;
inline constexpr int kOfficeTab = 1;
inline constexpr int kOtherTab = 4;

// A click on the page's tab (which reloads the open save).
inline void ShowPage(WindowHarness& harness, int tab) {
    QTabBar* bar = harness.controls().tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
}

// Replaces the box's whole text by typing; an empty text is a Backspace over the selection.
inline void TypeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(box, text);
    }
}

}  // namespace tessaric::test
