// A push button that also clicks when Enter is pressed on it (Space clicks on
// release, as usual), and passes the focus on with the arrow keys.
#pragma once

#include <QPushButton>

class PushButton : public QPushButton {
    Q_OBJECT

  public:
    PushButton(QWidget* parent, const QString& name, const QString& caption, const QRect& area);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};
