// The info dialog: the version, the maker's logo and web address, and OK.
#pragma once

#include <QWidget>

class Picture;
class PushButton;
class QLabel;
class QLineEdit;

class TForm3 : public QWidget {
    Q_OBJECT

  public:
    explicit TForm3(QWidget* owner);

    QLabel* Label1;
    Picture* Image1;
    QLabel* Label3;
    PushButton* Button1;
    QLineEdit *Edit1, *Edit2;

  public slots:
    void Button1Click();
};

extern TForm3* Form3;
