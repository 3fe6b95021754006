// Push buttons that also click when Enter is pressed on them (Space clicks on
// release, as usual), and pass the focus on with the arrow keys.
#pragma once

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>
#include <functional>

// What a key does to a focused button, beyond what the toolkit does.
enum class ButtonKey { none, click, focusBack, focusOn };
ButtonKey buttonKey(const QKeyEvent* event);

// Adds those keys to a kind of button, and names and places it.
template <typename Button> class KeyedButton : public Button {
  protected:
    KeyedButton(QWidget* parent, const QString& name, const QString& caption, const QRect& area)
        : Button(parent) {
        this->setObjectName(name);
        this->setText(caption);
        this->setGeometry(area);
    }
    void keyPressEvent(QKeyEvent* event) override {
        switch (buttonKey(event)) {
        case ButtonKey::click:
            this->click();
            return;
        case ButtonKey::focusBack:
            this->focusPreviousChild();
            return;
        case ButtonKey::focusOn:
            this->focusNextChild();
            return;
        case ButtonKey::none:
            Button::keyPressEvent(event);
        }
    }
};

// The dialogs' OK buttons.
class PushButton : public KeyedButton<QPushButton> {
  public:
    PushButton(QWidget* parent, const QString& name, const QString& caption, const QRect& area);
};

// The main window's two buttons beyond its right edge. Never seen, they draw
// nothing and never consult the style, so making them loads no fonts and
// costs start-up nothing.
class OffscreenButton : public KeyedButton<QAbstractButton> {
    Q_OBJECT

  public:
    OffscreenButton(QWidget* parent, const QString& name, const QString& caption,
                    const QRect& area);

    // What a screen reader reads as the button's description, asked for
    // whenever it is read; the accessible description when unset.
    std::function<QString()> description;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
