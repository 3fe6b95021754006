#include "Unit2.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form2");
    setWindowTitle("ZARVEL  HILFE");
    setFixedSize(356, 157);
    setWindowModality(Qt::ApplicationModal);
}

void TForm2::Button1Click() { Form2->close(); }
