// The help dialog: four pages of text on a tabbed notebook, and OK.
#pragma once

#include <QWidget>

class PushButton;
class QPlainTextEdit;
class TabbedNotebook;

class TForm2 : public QWidget {
    Q_OBJECT

  public:
    explicit TForm2(QWidget* owner);

    PushButton* Button1;
    TabbedNotebook* TabbedNotebook1;
    QPlainTextEdit *Memo1, *Memo5, *Memo3, *Memo4;

  public slots:
    void Button1Click();
};

extern TForm2* Form2;
