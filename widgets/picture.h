// A picture control: shows a fixed image (or nothing, yet still takes clicks
// over its whole rectangle) and reports a click as the game's mouse rules
// define it.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

class Picture : public QWidget {
    Q_OBJECT

  public:
    Picture(QWidget* parent, const QString& name, const QPoint& position, const QPixmap& image);
    Picture(QWidget* parent, const QString& name, const QRect& area); // without an image

    // Whether anything handles the picture's clicks.
    bool takesClicks() const;
    // Clicks the picture as the mouse does, if a click could reach it: while
    // it is shown and enabled and no other window is modal. A screen reader's
    // press action comes here. What a screen reader sends for one command of
    // its user's, a press and mouse clicks on the same picture each within a
    // second of the one before, counts once (see click()).
    void press();

    // What a screen reader reads as its name, if not its accessible name;
    // asked for whenever it is read.
    std::function<QString()> sayName;

  signals:
    void clicked();
    // A click or a press came while the picture is disabled.
    void clickRefused();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    bool isTopmostAt(const QPoint& position) const;
    enum class From { mouse, press };
    // Emits the click (or, disabled, its refusal) unless it is one that a
    // screen reader told again; `at` is where the mouse clicked, on the
    // screen.
    void click(From from, QPoint at = {});

    QPixmap image_;
    bool pressed_ = false; // a left press began on this picture
};

// Shows or hides a control only if that changes it, so that nothing else is
// repainted.
void setShown(QWidget* control, bool shown);
