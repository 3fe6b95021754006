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
    // The dialog's controls are made when it is first needed, so that start-up
    // pays nothing for their fonts and texts. Later calls do nothing.
    void createControls();

    QLabel* Label1 = nullptr;
    Picture* Image1 = nullptr;
    QLabel* Label3 = nullptr;
    PushButton* Button1 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;

  public slots:
    void Button1Click();
};

extern TForm3* Form3;
