// Text boxes whose text can be selected and copied, never changed: not by
// keys, the mouse, the clipboard or an input method, and not by a screen
// reader either (the toolkit's own accessible text lets a client insert and
// delete text in a read-only box; theirs refuses, see accessible.cpp).
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

// One line, borderless.
class ReadOnlyEdit : public QLineEdit {
    Q_OBJECT

  public:
    ReadOnlyEdit(QWidget* parent, const QString& name, const QString& text, const QRect& area);
    // Where a character of the text stands on the screen, as the edit draws
    // it; empty for an offset past the text.
    QRect characterRect(int offset) const;
};

// Several lines, borderless, wrapped at the box's width.
class ReadOnlyBox : public QPlainTextEdit {
    Q_OBJECT

  public:
    ReadOnlyBox(QWidget* parent, const QString& name, const QRect& area);
    // Where a character of the text stands on the screen; empty for an offset
    // past the text.
    QRect characterRect(int offset) const;
};
