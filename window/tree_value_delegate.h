#pragma once
// The editor of a value cell on the page 存档结构: a line for a short text, a larger text box for
// a long text or one with line breaks, so that no text is ever cut to what a line editor holds
// (32,767 characters). Enter leaves either of them with the text kept; in the text box,
// Shift+Enter starts a new line.

#include <QStyledItemDelegate>

namespace tessaric {

class TreeValueDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;
};

}  // namespace tessaric
