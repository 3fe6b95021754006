// The help dialog.
#pragma once

#include <QWidget>

class TForm2 : public QWidget {
    Q_OBJECT

  public:
    explicit TForm2(QWidget* owner);

  public slots:
    void Button1Click();
};

extern TForm2* Form2;
