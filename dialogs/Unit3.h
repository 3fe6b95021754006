// The info dialog: the version, the maker's logo and web address, and OK.
#pragma once

#include "widgets/form.h"

class Picture;
class PushButton;
class QLabel;
class ReadOnlyEdit;

class TForm3 : public Form {
    Q_OBJECT

  public:
    explicit TForm3(QWidget* owner);

    QLabel* Label1 = nullptr;
    Picture* Image1 = nullptr;
    QLabel* Label3 = nullptr;
    PushButton* Button1 = nullptr;
    ReadOnlyEdit *Edit1 = nullptr, *Edit2 = nullptr;

  public slots:
    void Button1Click();

  private:
    void createControls() override;
};

extern TForm3* Form3;
