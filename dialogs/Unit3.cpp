#include "Unit3.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form3");
    setWindowTitle("INFO");
    setFixedSize(275, 237);
    setWindowModality(Qt::ApplicationModal);
}

void TForm3::Button1Click() { Form3->close(); }
