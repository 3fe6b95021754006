// The info dialog.
#pragma once

#include <QWidget>

class TForm3 : public QWidget {
    Q_OBJECT

  public:
    explicit TForm3(QWidget* owner);

  public slots:
    void Button1Click();
};

extern TForm3* Form3;
