#pragma once
// An integer edit box with up and down arrows limited to a range. Unlike QSpinBox it keeps
// whatever integer text is typed (the page's own text-changed rule corrects it), so typing
// 150 into a 0-100 box shows the rule's "100" rather than refusing the last digit.

#include <QLineEdit>

class QToolButton;

namespace tessaric {

class SpinEdit : public QLineEdit {
    Q_OBJECT
  public:
    SpinEdit(int minimum, int maximum, QWidget* parent = nullptr);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    void StepBy(int steps);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    int minimum_;
    int maximum_;
    QToolButton* up_;
    QToolButton* down_;
};

// Accepts only an integer (an optional minus sign and digits) in a line edit.
void AcceptIntegersOnly(QLineEdit* edit);

// The undo and redo keys in a box whose every change is an edit of the document take back the
// document's edits, not the box's own typing.
void LeaveUndoToTheWindow(QLineEdit* edit);

}  // namespace tessaric
