// Text boxes whose text can be selected and copied, never changed: not by
// keys, the mouse, the clipboard or an input method, and not by a screen
// reader either (the toolkit's own accessible text lets a client insert and
// delete text in a read-only box; theirs refuses, see accessible/texts.cpp).
// The toolkit's own boxes, read-only, still take the text that an input
// method commits, as a dead key and a letter compose it; these take none and
// tell input methods that they take no input.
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
    // While the focus arrives or leaves, the edit selects its whole text or
    // drops the selection: part of the focus change, no news of its own.
    bool focusChanging() const { return focusChanging_; }

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  private:
    bool focusChanging_ = false;
};

// Several lines, borderless, wrapped at the box's width.
class ReadOnlyBox : public QPlainTextEdit {
    Q_OBJECT

  public:
    ReadOnlyBox(QWidget* parent, const QString& name, const QRect& area);
    // Where a character of the text stands on the screen; empty for an offset
    // past the text.
    QRect characterRect(int offset) const;

  protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
};
