#include "Unit2.h"

#include "dialogframe.h"
#include "widgets/builtin.h"
#include "widgets/pushbutton.h"
#include "widgets/readonlytext.h"
#include "widgets/tabbednotebook.h"

#include <QScrollBar>
#include <QTabBar>
#include <array>

TForm2* Form2 = nullptr;

namespace {

// A help text box that shows its whole text at its given size and never
// scrolls: the text keeps 2 pixels from the sides, where its lines were
// measured, and starts at the top edge, so five lines of 13 pixels fill 65
// exactly. The toolkit would still offer to scroll a box whose text fills it
// to the last pixel, so its scroll range is held at nothing. It has no
// background of its own: the page shows through behind the text.
class HelpBox : public ReadOnlyBox {
  public:
    HelpBox(QWidget* page, const char* name, int height, const char* text)
        : ReadOnlyBox(page, name, {8, 8, 337, height}) {
        document()->setDocumentMargin(0);
        setViewportMargins(2, 0, 2, 0);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QScrollBar* bar = verticalScrollBar();
        connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int maximum) {
            if (maximum != 0)
                bar->setRange(0, 0);
        });
        viewport()->setAutoFillBackground(false);
        setPlainText(builtInText(text));
    }
};

// A page of the notebook with its text box, which a screen reader names
// after the page.
ReadOnlyBox* addPage(TabbedNotebook* notebook, const char* caption, const char* name, int height,
                     const char* text) {
    auto* box = new HelpBox(notebook->addPage(caption), name, height, text);
    box->setAccessibleName(caption);
    return box;
}

// What the help shows, for a screen reader to say as the dialog opens: the
// current page and its text. (Opening a dialog, a screen reader reads its
// labels, and the help has none: it reads the dialog's description.)
QString shownPage(const ReadOnlyBox* page) {
    const QString text = page->toPlainText().simplified();
    return page->accessibleName() + ": " + (text.isEmpty() ? page->accessibleDescription() : text);
}

} // namespace

TForm2::TForm2(QWidget* owner) : Form(owner, dialogFrame) {
    setUpDialog(this, "Form2", "ZARVEL  HILFE", {356, 157}, palette().color(QPalette::Button));
}

void TForm2::createControls() {
    // Created in tab order: OK, the first, has the focus at the first showing.
    Button1 = new PushButton(this, "Button1", "OK", {136, 128, 75, 25});
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    TabbedNotebook1 = new TabbedNotebook(this, "TabbedNotebook1", {0, 0, 353, 121});
    TabbedNotebook1->tabBar()->setAccessibleName("Hilfeseiten");
    Memo1 = addPage(TabbedNotebook1, "Spielverlauf", "Memo1", 65, "help-spielverlauf");
    Memo5 = addPage(TabbedNotebook1, "Bedienung", "Memo5", 49, "help-bedienung");
    Memo3 = addPage(TabbedNotebook1, "Rechte", "Memo3", 49, "help-rechte");
    Memo3->setAccessibleDescription("Diese Seite ist leer.");
    Memo4 = addPage(TabbedNotebook1, "MOLVA-Software", "Memo4", 73, "help-molva-software");
    // A screen reader reads the tabs, the current page's text, then OK.
    setAccessibleChildren({TabbedNotebook1->tabBar(), Memo1, Memo5, Memo3, Memo4, Button1});
    const std::array<const ReadOnlyBox*, 4> pages{Memo1, Memo5, Memo3, Memo4};
    const auto describe = [this, pages](int page) {
        if (page >= 0 && page < int(pages.size()))
            setAccessibleDescription(shownPage(pages[page]));
    };
    connect(TabbedNotebook1->tabBar(), &QTabBar::currentChanged, this, describe);
    describe(TabbedNotebook1->currentIndex());
}

void TForm2::Button1Click() {
    Form2->close();
}
