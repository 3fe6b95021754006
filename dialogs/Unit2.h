// The help dialog: four pages of text on a tabbed notebook, and OK.
#pragma once

#include "widgets/form.h"

class PushButton;
class ReadOnlyBox;
class TabbedNotebook;

class TForm2 : public Form {
    Q_OBJECT

  public:
    explicit TForm2(QWidget* owner);

    PushButton* Button1 = nullptr;
    TabbedNotebook* TabbedNotebook1 = nullptr;
    ReadOnlyBox *Memo1 = nullptr, *Memo5 = nullptr, *Memo3 = nullptr, *Memo4 = nullptr;

  public slots:
    void Button1Click();

  private:
    void createControls() override;
};

extern TForm2* Form2;
