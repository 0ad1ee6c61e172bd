/*
 * Gives an integer line edit its stepping, by the Up and Down keys and by two small buttons. Both
 * ways end in StepBy, which reads the text, adds the step, clamps the sum and inserts it like
 * typed text, so the edit's text signals follow. The constructor also gives the box a digit
 * validator and an undo-key filter, both owned by the edit.
 */
#include "spin_edit.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <algorithm>

#include "fields/number_text.h"

namespace tessaric {
namespace {

constexpr int kArrowWidth = 13;

class UndoKeysPassOn : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Both events matter: by accepting the override a line edit claims the undo key, and on
        // the key press it takes back its own typing.
        const bool key =
            event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
        if (!key) return QObject::eventFilter(watched, event);
        const auto* press = static_cast<QKeyEvent*>(event);
        const QKeyCombination combination = press->keyCombination();
        const bool undoKey = press->matches(QKeySequence::Undo) ||
                             press->matches(QKeySequence::Redo) ||
                             combination == (Qt::CTRL | Qt::Key_Y) ||
                             combination == (Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        // left unaccepted, the override lets the window's shortcut have the key
        return undoKey;
    }
};

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

}  // namespace

void AcceptIntegersOnly(QLineEdit* edit) {
    // Nine digits keep typed text within 999999999 either way, inside 32 bits; empty text and a
    // lone minus sign also pass.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), edit));
}

void LeaveUndoToTheWindow(QLineEdit* edit) { edit->installEventFilter(new UndoKeysPassOn(edit)); }

SpinEdit::SpinEdit(int minimum, int maximum, QWidget* parent)
    : QLineEdit(parent),
      minimum_(minimum),
      maximum_(maximum),
      up_(MakeArrow(this, Qt::UpArrow)),
      down_(MakeArrow(this, Qt::DownArrow)) {
    AcceptIntegersOnly(this);
    LeaveUndoToTheWindow(this);
    setTextMargins(0, 0, kArrowWidth, 0);
    connect(up_, &QToolButton::clicked, this, [this] { StepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { StepBy(-1); });
}

void SpinEdit::StepBy(int steps) {
    if (!isEnabled()) return;
    const std::int64_t value = NumberFromText(text().toStdString()) + steps;
    // a step is the user's edit as much as typing is: it replaces the text as typed keys do
    selectAll();
    // In a 0 to 100 box holding 150, a step of -1 gives 149 and inserts 100. The validator judges
    // inserted text too, so both limits need nine digits or fewer.
    insert(QString::number(std::clamp<std::int64_t>(value, minimum_, maximum_)));
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        StepBy(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    const int half = height() / 2;
    // At height 24, half is 12: the upper arrow covers rows 1 to 11 and the lower 12 to 22,
    // leaving a one-pixel edge.
    up_->setGeometry(width() - kArrowWidth - 1, 1, kArrowWidth, half - 1);
    down_->setGeometry(width() - kArrowWidth - 1, half, kArrowWidth, height() - half - 1);
}

}  // namespace tessaric
