#include "Unit3.h"

#include "dialogframe.h"
#include "version.h"
#include "widgets/builtin.h"
#include "widgets/picture.h"
#include "widgets/pushbutton.h"
#include "widgets/readonlytext.h"

#include <QLabel>

TForm3* Form3 = nullptr;

namespace {

void whiteOnBlack(QWidget* widget, QPalette::ColorRole background) {
    QPalette p = widget->palette();
    p.setColor(background, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    widget->setPalette(p);
}

// An opaque label whose width follows its text.
QLabel* addLabel(QWidget* parent, const char* name, const QString& caption, QPoint at) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAutoFillBackground(true);
    whiteOnBlack(label, QPalette::Window);
    label->move(at);
    label->resize(label->sizeHint().width(), 13);
    return label;
}

// A borderless read-only edit, white on black, named for a screen reader
// after what it holds.
ReadOnlyEdit* addEdit(QWidget* parent, const char* name, const QString& text, const QRect& area,
                      const char* holds) {
    auto* edit = new ReadOnlyEdit(parent, name, text, area);
    whiteOnBlack(edit, QPalette::Base);
    edit->setAccessibleName(holds);
    return edit;
}

} // namespace

TForm3::TForm3(QWidget* owner) : Form(owner, dialogFrame) {
    setUpDialog(this, "Form3", "INFO", {275, 237}, Qt::black);
}

void TForm3::createControls() {
    // Created bottom to top: the button and the edits lie above the labels
    // and the logo, and "GmbH" covers the logo's lower right corner. OK is the
    // first control that takes the focus, so it has it at the first showing.
    Label1 = addLabel(this, "Label1", "ZARVEL wurde programmiert von", {56, 32});
    Image1 = new Picture(this, "Image1", {24, 48}, builtInPicture(":/assets/logo.bmp"));
    Image1->setAccessibleName("Logo MOLVA-Software");
    Label3 = addLabel(this, "Label3", "Version " ZARVEL_VERSION, {112, 8});
    Button1 = new PushButton(this, "Button1", "OK", {104, 208, 75, 25});
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    Edit1 =
        addEdit(this, "Edit1", builtInText("info-web-address"), {72, 184, 153, 21}, "Webadresse");
    Edit2 = addEdit(this, "Edit2", "GmbH", {208, 152, 41, 21}, "Rechtsform");
    // A screen reader reads from the top down: the version, the line above the
    // logo, the logo and "GmbH" beside it, the address, OK. Opening a dialog,
    // it speaks the labels of three words or more: the two labels say all
    // that the dialog shows above the address.
    Label3->setAccessibleName("ZARVEL Version " ZARVEL_VERSION);
    Label1->setAccessibleName("ZARVEL wurde programmiert von MOLVA-Software GmbH");
    setAccessibleChildren({Label3, Label1, Image1, Edit2, Edit1, Button1});
}

void TForm3::Button1Click() {
    Form3->close();
}
