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
    // The dialog's controls are made when it is first needed, so that start-up
    // pays nothing for their fonts and texts. Later calls do nothing.
    void createControls();

    PushButton* Button1 = nullptr;
    TabbedNotebook* TabbedNotebook1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr, *Memo5 = nullptr, *Memo3 = nullptr, *Memo4 = nullptr;

  public slots:
    void Button1Click();
};

extern TForm2* Form2;
