#include "support/window_harness.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "window/tab_control.h"

namespace tessaric::test {

std::optional<QString> RecordingInterface::ChooseSaveFile(QWidget*, const QString&) {
    if (choices.empty()) return std::nullopt;
    std::optional<QString> choice = choices.front();
    choices.pop_front();
    return choice;
}

void RecordingInterface::ShowMessage(QWidget*, const QString& text) { messages << text; }

WindowHarness::WindowHarness() : window_(ui_, writer_) {
    window_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
}

WindowHarness::WindowHarness(SaveFileWriter::WriteStep writeStep)
    : writer_(std::move(writeStep)), window_(ui_, writer_) {
    window_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
}

void WindowHarness::Open(const QString& path) {
    ui_.choices.push_back(path);
    QTest::mouseClick(controls().openButton, Qt::LeftButton);
}

void WindowHarness::Click(const char* objectName) {
    auto* button = Find<QPushButton>(objectName);
    ASSERT_NE(button, nullptr) << objectName;
    // a click on a button that is not on the current page still reaches it
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowHarness::ClickRow(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void WindowHarness::ClickRowNamed(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    ClickRow(list, list->row(found.front()));
}

QStringList ItemsOf(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text() + ":" + list->item(i)->data(Qt::UserRole).toString();
    }
    return items;
}

void ShowPage(WindowHarness& harness, int tab) {
    QTabBar* bar = harness.controls().tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
}

void TypeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(box, text);
    }
}

}  // namespace tessaric::test
