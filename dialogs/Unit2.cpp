#include "Unit2.h"

#include "dialogframe.h"
#include "widgets/builtin.h"
#include "widgets/pushbutton.h"
#include "widgets/tabbednotebook.h"

#include <QPlainTextEdit>
#include <QScrollBar>

TForm2* Form2 = nullptr;

namespace {

// A text box that shows its whole text at its given size and never scrolls:
// the text keeps 2 pixels from the sides, where its lines were measured, and
// starts at the top edge, so five lines of 13 pixels fill 65 exactly. The
// toolkit would still offer to scroll a box whose text fills it to the last
// pixel, so its scroll range is held at nothing.
class HelpBox : public QPlainTextEdit {
  public:
    explicit HelpBox(QWidget* page) : QPlainTextEdit(page) {
        document()->setDocumentMargin(0);
        setViewportMargins(2, 0, 2, 0);
        QScrollBar* bar = verticalScrollBar();
        connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int maximum) {
            if (maximum != 0)
                bar->setRange(0, 0);
        });
    }
};

// A borderless, read-only text box that seems to stand on the page itself; it
// wraps its lines at its width, as a plain text box does.
QPlainTextEdit* addMemo(QWidget* page, const char* name, int height, const char* text) {
    auto* memo = new HelpBox(page);
    memo->setObjectName(name);
    memo->setGeometry(8, 8, 337, height);
    memo->setFrameShape(QFrame::NoFrame);
    // Read-only: its text can be selected, with the mouse and the keyboard, not edited.
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No background of its own: the page shows through behind the text.
    memo->viewport()->setAutoFillBackground(false);
    memo->setPlainText(builtInText(text));
    return memo;
}

} // namespace

TForm2::TForm2(QWidget* owner) : Form(owner, dialogFrame) {
    setUpDialog(this, "Form2", "ZARVEL  HILFE", {356, 157}, palette().color(QPalette::Button));
}

void TForm2::createControls() {
    useGermanToolkitTexts();
    // Created in tab order: OK, the first, has the focus at the first showing.
    Button1 = new PushButton(this, "Button1", "OK", {136, 128, 75, 25});
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    TabbedNotebook1 = new TabbedNotebook(this, "TabbedNotebook1", {0, 0, 353, 121});
    Memo1 = addMemo(TabbedNotebook1->addPage("Spielverlauf"), "Memo1", 65, "help-spielverlauf");
    Memo5 = addMemo(TabbedNotebook1->addPage("Bedienung"), "Memo5", 49, "help-bedienung");
    Memo3 = addMemo(TabbedNotebook1->addPage("Rechte"), "Memo3", 49, "help-rechte");
    Memo4 = addMemo(TabbedNotebook1->addPage("MOLVA-Software"), "Memo4", 73, "help-molva-software");
}

void TForm2::Button1Click() {
    Form2->close();
}
