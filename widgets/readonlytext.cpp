#include "readonlytext.h"

#include <QInputMethodEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

ReadOnlyEdit::ReadOnlyEdit(QWidget* parent, const QString& name, const QString& text,
                           const QRect& area)
    : QLineEdit(text, parent) {
    setObjectName(name);
    setGeometry(area);
    setFrame(false);
    setReadOnly(true);
}

void ReadOnlyEdit::focusInEvent(QFocusEvent* event) {
    const QScopedValueRollback changing(focusChanging_, true);
    QLineEdit::focusInEvent(event);
}

void ReadOnlyEdit::focusOutEvent(QFocusEvent* event) {
    const QScopedValueRollback changing(focusChanging_, true);
    QLineEdit::focusOutEvent(event);
}

void ReadOnlyEdit::inputMethodEvent(QInputMethodEvent* event) {
    event->ignore();
}

QVariant ReadOnlyEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    return query == Qt::ImEnabled ? QVariant(false) : QLineEdit::inputMethodQuery(query);
}

// The edit lays its text out as one line, centred in its contents' height.
// It draws it 2 pixels in from their left edge, or further left where the text
// is wider than the edit (in DejaVu's letters): it then scrolls it so that the
// cursor shows, and the rectangle it gives for the cursor, 5 pixels left of
// the cursor's place, says by how much.
QRect ReadOnlyEdit::characterRect(int offset) const {
    const QString shown = text();
    if (offset < 0 || offset >= shown.size())
        return {};
    QTextLayout layout(shown, font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &frame, this)
                               .marginsRemoved(textMargins());
    const int lineLeft = cursorRect().x() + 5 - qRound(line.cursorToX(cursorPosition()));
    const int height = fontMetrics().height();
    const int left = qRound(line.cursorToX(offset));
    const QRect character(lineLeft + left, contents.y() + (contents.height() - height + 1) / 2,
                          qRound(line.cursorToX(offset + 1)) - left, height);
    return character.translated(mapToGlobal(QPoint(0, 0)));
}

ReadOnlyBox::ReadOnlyBox(QWidget* parent, const QString& name, const QRect& area)
    : QPlainTextEdit(parent) {
    setObjectName(name);
    setGeometry(area);
    setFrameShape(QFrame::NoFrame);
    // Its text can be selected, with the mouse and the keyboard, not edited.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QRect ReadOnlyBox::characterRect(int offset) const {
    const QString all = toPlainText();
    if (offset < 0 || offset >= all.size())
        return {};
    QTextCursor at(document());
    at.setPosition(offset);
    const QRect line = cursorRect(at);
    const QRect character(line.left(), line.top(), fontMetrics().horizontalAdvance(all.at(offset)),
                          line.height());
    return character.translated(viewport()->mapToGlobal(QPoint(0, 0)));
}

void ReadOnlyBox::inputMethodEvent(QInputMethodEvent* event) {
    event->ignore();
}

QVariant ReadOnlyBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    return query == Qt::ImEnabled ? QVariant(false) : QPlainTextEdit::inputMethodQuery(query);
}
