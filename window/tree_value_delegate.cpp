#include "tree_value_delegate.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace tessaric {
namespace {

// Texts longer than this are edited in the text box: a line shows too little of them.
constexpr int kLongestLine = 200;
// The text box's height in rows of the tree.
constexpr int kTextBoxRows = 8;

// A break between two lines in any of the forms a text may hold them.
bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool NeedsTextBox(const QString& text) {
    return text.size() > kLongestLine || std::any_of(text.begin(), text.end(), IsLineBreak);
}

// How the box shows a break, and a break the player types: QTextDocument holds the break
// between two paragraphs as U+2029, and Shift+Enter puts in U+2028.
bool IsShownBreak(QChar c) { return c == QChar::ParagraphSeparator || c == QChar::LineSeparator; }

// The larger text box, which gives back every line break the player did not change as the text
// held it: QTextDocument turns "\r\n", "\r", "\n" and U+2029 alike into a paragraph's end.
// Each break of the text is remembered in its own form and followed through every change of the
// box; a break the player typed takes the form of the text's other breaks.
class TextBox : public QPlainTextEdit {
  public:
    explicit TextBox(QWidget* parent) : QPlainTextEdit(parent) {
        connect(document(), &QTextDocument::contentsChange, this, &TextBox::Follow);
    }

    void SetStoredText(const QString& text) {
        newBreak_ = text.contains(u"\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
        QString shown;
        shown.reserve(text.size());
        std::vector<QString> breaks;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (!IsLineBreak(c)) {
                shown += c;
                continue;
            }
            const bool windowsBreak = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
            breaks.push_back(text.mid(i, windowsBreak ? 2 : 1));
            i += windowsBreak ? 1 : 0;
            shown += c == QChar::LineSeparator ? c : QChar(QChar::ParagraphSeparator);
        }
        following_ = false;
        setPlainText(shown);
        shown_ = document()->toRawText();
        breaks_ = std::move(breaks);
        following_ = true;
    }

    QString StoredText() const {
        const QString shown = document()->toRawText();
        QString text;
        text.reserve(shown.size());
        std::size_t next = 0;
        for (const QChar c : shown) {
            if (!IsShownBreak(c)) {
                text += c;
            } else {
                text += next < breaks_.size() ? breaks_[next] : newBreak_;
                ++next;
            }
        }
        return text;
    }

  private:
    // A change of the box: the breaks it took away are forgotten, those it put in are new;
    // what it replaced by the same characters (a change of format only) keeps its breaks.
    void Follow(int position, int removed, int added) {
        if (!following_) return;
        const auto at = static_cast<qsizetype>(position);
        const qsizetype gone = std::min<qsizetype>(removed, shown_.size() - at);
        QTextCursor cursor(document());
        cursor.setPosition(position);
        cursor.setPosition(std::min(position + added, document()->characterCount() - 1),
                           QTextCursor::KeepAnchor);
        const QString put = cursor.selectedText();
        const QStringView old = QStringView(shown_).mid(at, gone);
        qsizetype same = 0;
        while (same < old.size() && same < put.size() && old[same] == put[same]) ++same;
        qsizetype sameEnd = 0;
        while (sameEnd < old.size() - same && sameEnd < put.size() - same &&
               old[old.size() - 1 - sameEnd] == put[put.size() - 1 - sameEnd]) {
            ++sameEnd;
        }
        const auto breaksIn = [](QStringView part) {
            return std::count_if(part.begin(), part.end(), IsShownBreak);
        };
        const auto first = breaks_.begin() + breaksIn(QStringView(shown_).first(at + same));
        const auto dropped = breaksIn(old.mid(same, old.size() - same - sameEnd));
        const auto fresh = breaksIn(QStringView(put).mid(same, put.size() - same - sameEnd));
        breaks_.insert(breaks_.erase(first, first + dropped), static_cast<std::size_t>(fresh),
                       newBreak_);
        shown_.replace(at, gone, put);
    }

    QString shown_;                // what the box showed before the change being followed
    std::vector<QString> breaks_;  // each break of the box, in order, as the text holds it
    QString newBreak_;
    bool following_ = false;  // not while the box is being filled
};

}  // namespace

QWidget* TreeValueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    if (!NeedsTextBox(index.data(Qt::EditRole).toString())) {
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    auto* box = new TextBox(parent);
    box->setObjectName(QStringLiteral("长文本编辑框"));
    box->setAccessibleName(QStringLiteral("编辑长文本"));
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return box;
}

void TreeValueDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* box = dynamic_cast<TextBox*>(editor)) {
        box->SetStoredText(index.data(Qt::EditRole).toString());
        box->document()->setModified(false);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TreeValueDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    if (auto* box = dynamic_cast<TextBox*>(editor)) {
        if (!box->document()->isModified()) return;
        model->setData(index, box->StoredText(), Qt::EditRole);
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
