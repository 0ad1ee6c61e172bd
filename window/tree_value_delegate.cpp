#include "tree_value_delegate.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>

namespace tessaric {
namespace {

// Texts longer than this are edited in the text box: a line shows too little of them.
constexpr int kLongestLine = 200;
// The text box's height in rows of the tree.
constexpr int kTextBoxRows = 8;

bool NeedsTextBox(const QString& text) {
    return text.size() > kLongestLine || text.contains(QLatin1Char('\n')) ||
           text.contains(QLatin1Char('\r'));
}

}  // namespace

QWidget* TreeValueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    if (!NeedsTextBox(index.data(Qt::EditRole).toString())) {
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QStringLiteral("长文本编辑框"));
    box->setAccessibleName(QStringLiteral("编辑长文本"));
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return box;
}

void TreeValueDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QPlainTextEdit*>(editor)) {
        box->setPlainText(index.data(Qt::EditRole).toString());
        box->document()->setModified(false);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TreeValueDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    if (auto* box = qobject_cast<QPlainTextEdit*>(editor)) {
        // the box reads "\r" as a line break: a text left untouched is not taken back at all
        if (!box->document()->isModified()) return;
        // raw, for toPlainText() would turn no-break spaces into spaces
        QString text = box->document()->toRawText();
        const bool windowsLines = index.data(Qt::EditRole).toString().contains(u"\r\n");
        const QString lineBreak = windowsLines ? QStringLiteral("\r\n") : QStringLiteral("\n");
        text.replace(QChar::ParagraphSeparator, lineBreak).replace(QChar::LineSeparator, lineBreak);
        model->setData(index, text, Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void TreeValueDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
    if (!qobject_cast<QPlainTextEdit*>(editor)) {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    // from the cell to the view's right edge, several rows high, inside the view
    const QWidget* view = editor->parentWidget();
    QRect area = option.rect;
    area.setRight(std::max(area.right(), view->width() - 1));
    area.setHeight(std::min(option.rect.height() * kTextBoxRows, view->height()));
    if (area.bottom() >= view->height()) area.moveBottom(view->height() - 1);
    editor->setGeometry(area);
}

bool TreeValueDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* box = qobject_cast<QPlainTextEdit*>(object);
    if (box != nullptr && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ShiftModifier)) {
            emit commitData(box);
            emit closeEditor(box, QAbstractItemDelegate::SubmitModelCache);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace tessaric
