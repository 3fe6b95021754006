// A picture control: shows a fixed image (or nothing, yet still takes clicks
// over its whole rectangle) and reports a click as the game's mouse rules
// define it.
#pragma once

#include <QPixmap>
#include <QWidget>

class Picture : public QWidget {
    Q_OBJECT

  public:
    Picture(QWidget* parent, const QString& name, const QPoint& position, const QPixmap& image);
    Picture(QWidget* parent, const QString& name, const QRect& area); // without an image

    // Whether anything handles the picture's clicks.
    bool takesClicks() const;
    // Clicks the picture as the mouse does, if a click could reach it: while
    // it is shown and enabled and no other window is modal. A screen reader's
    // press action comes here.
    void press();

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    bool isTopmostAt(const QPoint& position) const;

    QPixmap image_;
    bool pressed_ = false; // a left press began on this picture
};

// Shows or hides a control only if that changes it, so that nothing else is
// repainted.
void setShown(QWidget* control, bool shown);
