// The help and info dialogs, opened from the main window and driven with key
// and mouse events sent to their own window.
#include "support/centred.h"
#include "version.h"
#include "widgets/modal.h"
#include "widgets/tabbednotebook.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QImageReader>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>
#include <qpa/qwindowsysteminterface.h>

#include <map>
#include <memory>

namespace {

class Dialogs : public WindowTest {
  protected:
    // Clicks a command picture and runs `whileOpen` inside the dialog's own
    // event loop; whatever is still open afterwards is closed.
    static void open(Picture* command, std::function<void()> whileOpen) {
        EXPECT_EQ(clickOpening(centreOf(command), std::move(whileOpen)), dialogOf(command))
            << "opened by " << qPrintable(command->objectName());
    }
    static void openHelp(std::function<void()> whileOpen) { open(Form1->Image21, whileOpen); }
    static void openInfo(std::function<void()> whileOpen) { open(Form1->Image20, whileOpen); }

    static void keyTo(QWidget* dialog, int k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(dialog->windowHandle(), Qt::Key(k), modifiers);
    }
    static QWidget* focus() { return QApplication::focusWidget(); }
    static void turnWheel(QWidget* target, QPointF at, int delta) {
        QWheelEvent wheel(at, target->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }

    static QStringList lines(const QPlainTextEdit* memo) { return memo->toPlainText().split('\n'); }
};

TEST(DialogControls, AreMadeAtTheFirstOpening) {
    createWindows();
    showMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    EXPECT_EQ(Form2->Button1, nullptr);
    EXPECT_EQ(Form3->Button1, nullptr);
    for (Picture* command : {Form1->Image21, Form1->Image20}) {
        QTimer::singleShot(0, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(dialog->findChild<QPushButton*>("Button1"));
            dialog->close();
        });
        QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, command->geometry().center());
    }
    EXPECT_TRUE(Form2->Memo1);
    EXPECT_TRUE(Form3->Edit1);
    destroyWindows();
}

// A dialog's controls in the order they are made, bottom to top, each with
// its place and size in the dialog; a label is as wide as its text.
struct Control {
    const char* name;
    QRect area; // a width of 0: as wide as its text
};
const Control helpControls[] = {
    {"Button1", {136, 128, 75, 25}},
    {"TabbedNotebook1", {0, 0, 353, 121}},
};
const Control infoControls[] = {
    {"Label1", {56, 32, 0, 13}},     {"Image1", {24, 48, 236, 125}}, {"Label3", {112, 8, 0, 13}},
    {"Button1", {104, 208, 75, 25}}, {"Edit1", {72, 184, 153, 21}},  {"Edit2", {208, 152, 41, 21}},
};

void expectControls(QWidget* dialog, const std::vector<Control>& expected) {
    std::vector<QWidget*> made;
    for (QObject* child : dialog->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            made.push_back(w);
    ASSERT_EQ(made.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(made[i]->objectName(), expected[i].name) << "place " << i;
        const QRect& area = expected[i].area;
        if (area.width() > 0) {
            EXPECT_EQ(made[i]->geometry(), area);
        } else {
            auto* label = qobject_cast<QLabel*>(made[i]);
            ASSERT_TRUE(label);
            EXPECT_EQ(label->pos(), area.topLeft());
            EXPECT_EQ(label->height(), area.height());
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        }
    }
}

// Tests, scripts and accessibility clients find each window and control by
// its name, at its place; the text boxes say that they are read-only, and the
// OK buttons that they are nobody's default.
TEST_F(Dialogs, ControlsGoByTheirNamesAtTheirPlaces) {
    EXPECT_EQ(Form2->objectName(), "Form2");
    EXPECT_EQ(Form3->objectName(), "Form3");
    expectControls(Form2, {std::begin(helpControls), std::end(helpControls)});
    expectControls(Form3, {std::begin(infoControls), std::end(infoControls)});
    const std::pair<QWidget*, QWidget*> members[] = {
        {Form2->findChild<QWidget*>("Button1"), Form2->Button1},
        {Form2->findChild<QWidget*>("TabbedNotebook1"), Form2->TabbedNotebook1},
        {Form2->findChild<QWidget*>("Memo1"), Form2->Memo1},
        {Form2->findChild<QWidget*>("Memo5"), Form2->Memo5},
        {Form2->findChild<QWidget*>("Memo3"), Form2->Memo3},
        {Form2->findChild<QWidget*>("Memo4"), Form2->Memo4},
        {Form3->findChild<QWidget*>("Label1"), Form3->Label1},
        {Form3->findChild<QWidget*>("Image1"), Form3->Image1},
        {Form3->findChild<QWidget*>("Label3"), Form3->Label3},
        {Form3->findChild<QWidget*>("Button1"), Form3->Button1},
        {Form3->findChild<QWidget*>("Edit1"), Form3->Edit1},
        {Form3->findChild<QWidget*>("Edit2"), Form3->Edit2},
    };
    for (const auto& [found, member] : members)
        EXPECT_EQ(found, member) << qPrintable(member ? member->objectName() : "(none)");
    for (QWidget* box : std::initializer_list<QWidget*>{Form2->Memo1, Form2->Memo5, Form2->Memo3,
                                                        Form2->Memo4, Form3->Edit1, Form3->Edit2})
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(box)->state().readOnly)
            << qPrintable(box->objectName());
    for (QWidget* ok :
         {static_cast<QWidget*>(Form2->Button1), static_cast<QWidget*>(Form3->Button1)})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(ok)->state().defaultButton);
}

// With no window active (a window manager that hands out the focus late, or
// not on a click), a dialog still opens and closes, and brings back no
// window of its own accord.
TEST_F(Dialogs, OpenAndCloseWhileNoWindowIsActive) {
    Form1->hide();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }));
    QTimer::singleShot(0, Form3, [] { Form3->close(); });
    showModally(Form3);
    EXPECT_TRUE(Form3->isHidden());
    EXPECT_TRUE(Form1->isHidden());
}

// Showing a dialog modally returns only once it is closed, however many
// events it has taken while open.
TEST_F(Dialogs, ShowModallyReturnsOnceTheDialogIsClosed) {
    bool closed = false;
    QTimer::singleShot(200, Form2, [&closed] {
        closed = true;
        Form2->close();
    });
    showModally(Form2);
    EXPECT_TRUE(closed) << "returned while the dialog was still open";
    EXPECT_TRUE(Form2->isHidden());
}

TEST_F(Dialogs, HelpLayoutAndTexts) {
    EXPECT_EQ(Form2->windowTitle(), "ZARVEL  HILFE");
    EXPECT_EQ(Form2->size(), QSize(356, 157));
    EXPECT_EQ(Form2->minimumSize(), Form2->maximumSize());
    EXPECT_FALSE(Form2->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(Form2->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(Form2->Button1->text(), "OK");
    // The pages fill the notebook below the tabs, 4 pixels in from its other
    // three edges.
    const QWidget* stack = Form2->Memo1->parentWidget()->parentWidget(); // shows each page
    EXPECT_EQ(stack->geometry(), QRect(4, 24, 353 - 8, 121 - 24 - 4));

    const struct {
        QString tab;
        QPlainTextEdit* memo;
        int height;
        QStringList lines;
    } pages[] = {
        {"Spielverlauf",
         Form2->Memo1,
         65,
         {"Die Spieler werfen abwechselnd eine Kugel ihrer Farbe in eine Spalte.", "",
          "Ziel des Spiels ist es, 4 Kugeln seiner Farbe in einer Reihe zu haben.",
          QString::fromUtf8("Es z\xc3\xa4hlt horizontal, vertikal und diagonal."), ""}},
        {"Bedienung",
         Form2->Memo5,
         49,
         {"Um eine Kugel in eine Spalte zu werfen, klickt man einfach mit dem",
          "Mauszeiger darauf.", "Die oben angezeigte Kugel zeigt den aktuellen Spieler an."}},
        {"Rechte", Form2->Memo3, 49, {"", "", ""}},
        {"MOLVA-Software",
         Form2->Memo4,
         73,
         {"Besuchen Sie uns im Internet unter:", "https://www.molva-software.example", "",
          "Fragen und Anregungen bitte an:", "info@molva-software.example"}},
    };
    QTabBar* tabs = Form2->TabbedNotebook1->tabBar();
    ASSERT_EQ(tabs->count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(pages[i].tab.toStdString());
        EXPECT_EQ(tabs->tabText(i), pages[i].tab);
        QPlainTextEdit* memo = pages[i].memo;
        EXPECT_EQ(memo->geometry(), QRect(8, 8, 337, pages[i].height));
        // The text 2 pixels in from either side, where its lines were measured:
        // the I-beam and a selection start where the letters are.
        EXPECT_EQ(memo->viewport()->geometry(), QRect(2, 0, 333, pages[i].height));
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(lines(memo), pages[i].lines);
    }
    EXPECT_EQ(Form2->TabbedNotebook1->currentIndex(), 0);
}

// Each help box shows its whole text at its given size, and nothing scrolls
// it: not the wheel, not the keys that move through a text, not a selection
// dragged beyond its lower edge.
TEST_F(Dialogs, HelpBoxesShowAllTheirTextAndNeverScroll) {
    const struct {
        int page;
        QPlainTextEdit* memo;
    } boxes[] = {{0, Form2->Memo1}, {1, Form2->Memo5}, {2, Form2->Memo3}, {3, Form2->Memo4}};
    for (const auto& box : boxes) {
        Form2->TabbedNotebook1->setCurrentIndex(box.page);
        openHelp([&] {
            QPlainTextEdit* memo = box.memo;
            SCOPED_TRACE(qPrintable(memo->objectName()));
            const QTextDocument* text = memo->document();
            const QTextCursor first(text->firstBlock()), last(text->lastBlock());
            EXPECT_EQ(memo->cursorRect(first).top(), 0) << "the first line at the top";
            EXPECT_LE(memo->cursorRect(last).bottom(), memo->viewport()->height())
                << "the last line within the box";
            memo->setFocus();
            turnWheel(memo->viewport(), {100, 20}, -120);
            for (int k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown,
                          Qt::Key_End})
                keyTo(Form2, k);
            keyTo(Form2, Qt::Key_End, Qt::ControlModifier);
            const QPoint top = memo->viewport()->mapTo(Form2, QPoint(5, 2));
            QTest::mousePress(Form2->windowHandle(), Qt::LeftButton, {}, top);
            QTest::mouseMove(Form2->windowHandle(), top + QPoint(40, 120));
            QTest::mouseRelease(Form2->windowHandle(), Qt::LeftButton, {}, top + QPoint(40, 120));
            EXPECT_EQ(memo->cursorRect(first).top(), 0) << "scrolled";
            EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
        });
    }
}

// The page changes by a click on a tab or by the arrow keys, never by the
// wheel, over the tabs or anywhere else in the dialog.
TEST_F(Dialogs, TheWheelTurnsNoPage) {
    openHelp([] {
        QWidget* targets[] = {Form2->TabbedNotebook1->tabBar(), Form2->Memo1->viewport(),
                              Form2->TabbedNotebook1, Form2};
        for (QWidget* target : targets) {
            for (int delta : {-120, 120, -120}) {
                turnWheel(target, {30, 10}, delta);
                EXPECT_EQ(Form2->TabbedNotebook1->currentIndex(), 0)
                    << qPrintable(target->objectName());
            }
        }
    });
}

// The pages and the see-through text boxes show the dialog's button face;
// the page area keeps the style's frame.
TEST_F(Dialogs, PagesAreTheDialogsButtonFaceInsideTheirFrame) {
    const QColor face = Form2->palette().color(QPalette::Button);
    EXPECT_EQ(face, QApplication::palette().color(QPalette::Button));
    for (int page : {0, 2}) {
        Form2->TabbedNotebook1->setCurrentIndex(page);
        openHelp([&] {
            const QImage shot = Form2->grab().toImage();
            const qreal ratio = shot.devicePixelRatio();
            auto at = [&](int x, int y) { return shot.pixelColor(QPoint(x, y) * ratio); };
            for (QPoint empty : {QPoint(5, 26), QPoint(340, 110), QPoint(348, 26), QPoint(10, 116)})
                EXPECT_EQ(at(empty.x(), empty.y()), face)
                    << "page " << page << " at " << empty.x() << "," << empty.y();
            EXPECT_EQ(at(200, 5 + 24 + 8 + 60), face) << "below the text box";
            if (page == 2) { // "Rechte": its box is empty
                EXPECT_EQ(at(100, 24 + 8 + 20), face) << "through the text box";
            }
            EXPECT_NE(at(0, 60), face) << "the frame's left edge";
            EXPECT_NE(at(352, 60), face) << "the frame's right edge";
        });
    }
}

// The entries of a box's context menu, by their text without the shortcut,
// and whether each is enabled.
std::map<QString, bool> menuEntries(QWidget* box) {
    std::unique_ptr<QMenu> menu(
        qobject_cast<QPlainTextEdit*>(box)
            ? qobject_cast<QPlainTextEdit*>(box)->createStandardContextMenu()
            : qobject_cast<QLineEdit*>(box)->createStandardContextMenu());
    std::map<QString, bool> enabled;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            enabled[action->text().remove('&').section('\t', 0, 0)] = action->isEnabled();
    return enabled;
}

const QString copy = "Kopieren", selectAll = QString::fromUtf8("Alles ausw\xc3\xa4hlen");

// The context menus of the help boxes and the info edits, in an open dialog,
// speak German, and offer only what a read-only box can do: copying once text
// is selected.
TEST_F(Dialogs, ContextMenusAreGermanAndOfferOnlyWhatAReadOnlyBoxCanDo) {
    const auto check = [](QWidget* box, const std::function<void()>& selectSome) {
        SCOPED_TRACE(qPrintable(box->objectName()));
        for (const auto& [text, on] : menuEntries(box)) {
            if (text != copy && text != selectAll) {
                EXPECT_FALSE(on) << "offers " << qPrintable(text);
            }
        }
        EXPECT_TRUE(menuEntries(box).count(copy));
        EXPECT_TRUE(menuEntries(box)[selectAll]);
        selectSome();
        EXPECT_TRUE(menuEntries(box)[copy]) << "copies what is selected";
    };
    openHelp([&] {
        for (ReadOnlyBox* box : {Form2->Memo1, Form2->Memo4})
            check(box, [box] { box->selectAll(); });
    });
    openInfo([&] {
        for (ReadOnlyEdit* edit : {Form3->Edit1, Form3->Edit2})
            check(edit, [edit] { edit->selectAll(); });
    });
}

// Whichever dialog opens first brings the German menus (each test runs in a
// process of its own under ctest, so nothing else loaded them).
class FirstDialog : public ::testing::TestWithParam<int> {};

TEST_P(FirstDialog, BringsTheGermanMenus) {
    createWindows();
    showMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    Picture* command = GetParam() == 2 ? Form1->Image21 : Form1->Image20;
    std::map<QString, bool> entries;
    openedBy(
        [&] {
            QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                              command->geometry().center());
        },
        [&] {
            entries =
                menuEntries(GetParam() == 2 ? static_cast<QWidget*>(Form2->Memo1) : Form3->Edit1);
        });
    EXPECT_TRUE(entries.count(copy)) << "the menus are not German";
    destroyWindows();
}

INSTANTIATE_TEST_SUITE_P(HelpOrInfo, FirstDialog, ::testing::Values(2, 3));

// Every line of text fits its box on one line, in whichever font stood in.
TEST_F(Dialogs, EveryTextFitsItsBox) {
    for (QPlainTextEdit* memo : {Form2->Memo1, Form2->Memo5, Form2->Memo3, Form2->Memo4}) {
        memo->document()->setTextWidth(memo->viewport()->width());
        for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
            EXPECT_LE(b.layout()->lineCount(), 1) << qPrintable(b.text());
    }
    for (QLineEdit* edit : {Form3->Edit1, Form3->Edit2}) {
        const QMargins m = edit->textMargins();
        const int room = edit->width() - m.left() - m.right() - 4; // the edit's own 2-pixel sides
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), room)
            << qPrintable(edit->text());
    }
    for (QLabel* label : {Form3->Label1, Form3->Label3})
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    EXPECT_EQ(QFontInfo(Form2->font()).pixelSize(), 11);
}

TEST_F(Dialogs, InfoLayoutColoursAndStacking) {
    EXPECT_EQ(Form3->windowTitle(), "INFO");
    EXPECT_EQ(Form3->size(), QSize(275, 237));
    EXPECT_EQ(Form3->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(Form3->Label1->text(), "ZARVEL wurde programmiert von");
    EXPECT_EQ(Form3->Label3->text(), "Version " ZARVEL_VERSION);
    expectControls(Form3, {std::begin(infoControls), std::end(infoControls)});
    EXPECT_EQ(Form3->Edit2->text(), "GmbH");
    EXPECT_TRUE(Form3->Edit1->text().endsWith(".example"));
    EXPECT_TRUE(Form3->Image1->geometry().contains(Form3->Edit2->geometry()));
    for (QLineEdit* edit : {Form3->Edit1, Form3->Edit2}) {
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_FALSE(edit->hasFrame());
        EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::black));
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::white));
    }
    for (QLabel* label : {Form3->Label1, Form3->Label3}) {
        EXPECT_TRUE(label->autoFillBackground()) << "labels are opaque";
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
}

TEST_F(Dialogs, LogoIsAnUncompressedBitmapWith256Colours) {
    QFile file(":/assets/logo.bmp");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bmp = file.readAll();
    auto word = [&](int at) { return quint8(bmp[at]) | quint8(bmp[at + 1]) << 8; };
    ASSERT_GE(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_EQ(word(18), 236);
    EXPECT_EQ(word(22), 125);
    EXPECT_EQ(word(28), 8) << "bits per pixel";
    EXPECT_EQ(word(30), 0) << "no compression";
    const QImage logo(":/assets/logo.bmp");
    EXPECT_EQ(logo.format(), QImage::Format_Indexed8);
    EXPECT_EQ(logo.colorCount(), 256);
}

TEST_F(Dialogs, FirstOpeningIsCentredWithOkFocusedAndEnterCloses) {
    for (QWidget* dialog : {static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form3)}) {
        QWidget* ok = dialog == Form2 ? static_cast<QWidget*>(Form2->Button1) : Form3->Button1;
        open(dialog == Form2 ? Form1->Image21 : Form1->Image20, [&] {
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), dialog);
            EXPECT_EQ(focus(), ok);
            const QRect screen = dialog->screen()->geometry();
            EXPECT_TRUE(centredIn(dialog->frameGeometry(), screen))
                << "frame at " << dialog->frameGeometry().x() << "," << dialog->frameGeometry().y();
            keyTo(dialog, Qt::Key_Return);
            EXPECT_FALSE(dialog->isVisible()) << "Enter on OK closes";
        });
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(QApplication::activeWindow(), Form1);
    }
    EXPECT_EQ(Form2->TabbedNotebook1->currentIndex(), 0);
}

TEST_F(Dialogs, EscapeNeverClosesAndEnterOnlyOnOk) {
    openHelp([] {
        for (int stop = 0; stop < 3; ++stop) {
            keyTo(Form2, Qt::Key_Escape);
            EXPECT_TRUE(Form2->isVisible());
            if (stop > 0) {
                keyTo(Form2, Qt::Key_Return);
                keyTo(Form2, Qt::Key_Enter, Qt::KeypadModifier);
                EXPECT_TRUE(Form2->isVisible()) << "Enter away from OK does nothing";
            }
            keyTo(Form2, Qt::Key_Tab);
        }
        keyTo(Form2, Qt::Key_Space);
        EXPECT_FALSE(Form2->isVisible()) << "Space on OK closes";
    });
    openInfo([] {
        for (int stop = 0; stop < 3; ++stop) {
            keyTo(Form3, Qt::Key_Escape);
            if (stop > 0)
                keyTo(Form3, Qt::Key_Return);
            EXPECT_TRUE(Form3->isVisible());
            keyTo(Form3, Qt::Key_Tab);
        }
        keyTo(Form3, Qt::Key_Return);
        EXPECT_FALSE(Form3->isVisible());
    });
}

TEST_F(Dialogs, TabCycles) {
    openHelp([] {
        QWidget* tabs = Form2->TabbedNotebook1->tabBar();
        EXPECT_EQ(focus(), Form2->Button1);
        for (QWidget* next :
             {tabs, static_cast<QWidget*>(Form2->Memo1), static_cast<QWidget*>(Form2->Button1)}) {
            keyTo(Form2, Qt::Key_Tab);
            EXPECT_EQ(focus(), next);
        }
        keyTo(Form2, Qt::Key_Right); // from OK to the notebook
        ASSERT_EQ(focus(), tabs);
        keyTo(Form2, Qt::Key_Right); // the arrows turn the pages
        keyTo(Form2, Qt::Key_Right);
        EXPECT_EQ(Form2->TabbedNotebook1->currentIndex(), 2);
        keyTo(Form2, Qt::Key_Tab);
        EXPECT_EQ(focus(), Form2->Memo3);
        keyTo(Form2, Qt::Key_Backtab);
        EXPECT_EQ(focus(), tabs);
        Form2->TabbedNotebook1->setCurrentIndex(0);
    });
    openInfo([] {
        const QList<QLineEdit*> edits = {Form3->Edit1, Form3->Edit2};
        EXPECT_EQ(focus(), Form3->Button1);
        for (QLineEdit* edit : edits) {
            keyTo(Form3, Qt::Key_Tab);
            EXPECT_EQ(focus(), edit);
            EXPECT_EQ(edit->selectedText(), edit->text()) << "arriving selects the whole text";
        }
        keyTo(Form3, Qt::Key_Tab);
        EXPECT_EQ(focus(), Form3->Button1);
    });
}

TEST_F(Dialogs, PagePlaceAndFocusAreKeptBetweenOpenings) {
    QPoint moved;
    openHelp([&] {
        QTabBar* tabs = Form2->TabbedNotebook1->tabBar();
        const QPoint rechte = tabs->mapTo(Form2, tabs->tabRect(2).center());
        QTest::mouseClick(Form2->windowHandle(), Qt::LeftButton, {}, rechte);
        EXPECT_EQ(Form2->TabbedNotebook1->currentIndex(), 2);
        EXPECT_EQ(focus(), tabs) << "the click focused the notebook";
        keyTo(Form2, Qt::Key_Tab); // to the text box of "Rechte"
        EXPECT_EQ(focus(), Form2->Memo3);
        moved = Form2->pos() + QPoint(-60, 45);
        Form2->move(moved); // as a drag by the caption bar leaves it
        Form2->close();     // the close box
    });
    openHelp([&] {
        EXPECT_EQ(Form2->TabbedNotebook1->currentIndex(), 2);
        EXPECT_TRUE(Form2->Memo3->isVisibleTo(Form2));
        EXPECT_EQ(Form2->pos(), moved) << "not centred again";
        EXPECT_EQ(focus(), Form2->Memo3);
        keyTo(Form2, Qt::Key_Tab);
        keyTo(Form2, Qt::Key_Return);
    });
    openHelp([&] {
        EXPECT_EQ(focus(), Form2->Button1);
        EXPECT_EQ(Form2->TabbedNotebook1->currentIndex(), 2);
    });

    openInfo([&] {
        keyTo(Form3, Qt::Key_Tab);
        keyTo(Form3, Qt::Key_Tab);
        moved = Form3->pos() + QPoint(30, -20);
        Form3->move(moved);
        Form3->close();
    });
    openInfo([&] {
        EXPECT_EQ(Form3->pos(), moved);
        EXPECT_EQ(focus(), Form3->Edit2);
        QTest::mouseClick(Form3->windowHandle(), Qt::LeftButton, {},
                          Form3->Button1->geometry().center());
        EXPECT_FALSE(Form3->isVisible()) << "a click on OK closes";
    });
}

// A dialog closed at once as it appears (Enter or Alt+F4 typed as it is
// mapped) may hear of its activation only once it is hidden again: that news
// neither makes the hidden dialog the active window nor moves its focus, so
// the next showing has the focus where it was left.
TEST_F(Dialogs, AnActivationHeardAfterTheCloseMovesNoFocus) {
    const struct {
        Picture* command;
        QWidget* dialog;
        std::function<QWidget*()> left; // the control focused when it closed
    } cases[] = {
        {Form1->Image21, Form2, [] { return Form2->Button1; }},
        {Form1->Image20, Form3, [] { return Form3->Button1; }},
        {Form1->Image20, Form3, [] { return Form3->Edit2; }},
    };
    for (const auto& c : cases) {
        open(c.command, [&] {
            c.left()->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(focus(), c.left());
            c.dialog->close();
            QWindowSystemInterface::handleWindowActivated(c.dialog->windowHandle(),
                                                          Qt::ActiveWindowFocusReason);
            QCoreApplication::processEvents();
        });
        SCOPED_TRACE(qPrintable(c.left()->objectName()));
        EXPECT_NE(QApplication::activeWindow(), c.dialog) << "a hidden dialog made active";
        EXPECT_EQ(c.dialog->focusWidget(), c.left());
        open(c.command, [&] { EXPECT_EQ(focus(), c.left()); });
    }
}

TEST_F(Dialogs, TextsCanBeCopiedButNotChanged) {
    openInfo([] {
        keyTo(Form3, Qt::Key_Tab);
        const QString address = Form3->Edit1->text();
        for (int k : {Qt::Key_X, Qt::Key_Backspace, Qt::Key_Delete})
            keyTo(Form3, k);
        EXPECT_EQ(Form3->Edit1->text(), address);
        Form3->Edit1->selectAll();
        keyTo(Form3, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    });
    openHelp([] {
        keyTo(Form2, Qt::Key_Tab);
        keyTo(Form2, Qt::Key_Tab);
        ASSERT_EQ(focus(), Form2->Memo1);
        keyTo(Form2, Qt::Key_End, Qt::ShiftModifier); // selects with the keyboard too
        EXPECT_EQ(Form2->Memo1->textCursor().selectedText(),
                  "Die Spieler werfen abwechselnd eine Kugel ihrer Farbe in eine Spalte.");
        const QString text = Form2->Memo1->toPlainText();
        for (int k : {Qt::Key_X, Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete})
            keyTo(Form2, k);
        EXPECT_EQ(Form2->Memo1->toPlainText(), text);
        EXPECT_TRUE(Form2->isVisible());
        keyTo(Form2, Qt::Key_A, Qt::ControlModifier);
        keyTo(Form2, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    });
}

// What an input method commits (a letter composed with a dead key, say) is
// refused as typed keys are, and input methods are told that there is no
// input to give.
TEST_F(Dialogs, TextsTakeNoInputMethodText) {
    for (QWidget* box :
         std::initializer_list<QWidget*>{Form3->Edit1, Form3->Edit2, Form2->Memo1, Form2->Memo4}) {
        SCOPED_TRACE(qPrintable(box->objectName()));
        const auto shown = [box] {
            if (auto* edit = qobject_cast<QLineEdit*>(box))
                return edit->text();
            return static_cast<QPlainTextEdit*>(box)->toPlainText();
        };
        const QString before = shown();
        QInputMethodEvent composing("e", {});
        QCoreApplication::sendEvent(box, &composing);
        QInputMethodEvent committed;
        committed.setCommitString(QString::fromUtf8("\xc3\xa9"));
        QCoreApplication::sendEvent(box, &committed);
        EXPECT_EQ(shown(), before);
        EXPECT_FALSE(box->inputMethodQuery(Qt::ImEnabled).toBool());
    }
}

TEST_F(Dialogs, TheMainWindowTakesNoInputWhileOneIsOpen) {
    clickColumn(1);
    const game::Board before = Form1->board();
    for (Picture* command : {Form1->Image21, Form1->Image20}) {
        open(command, [] {
            clickColumn(2);
            click(centreOf(Form1->Image18));
            click(centreOf(Form1->Image19));
            for (int k : {Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return})
                QTest::keyClick(Form1->windowHandle(), Qt::Key(k));
            EXPECT_TRUE(Form1->isVisible());
        });
        EXPECT_EQ(Form1->board(), before);
        EXPECT_EQ(focus(), Form1->check);
    }
}

// Run again in a child process under the C locale: the texts are built in as
// UTF-8 and do not depend on the locale.
TEST_F(Dialogs, TextsAreTheSameUnderTheCLocale) {
    EXPECT_TRUE(Form2->Memo1->toPlainText().contains(QString::fromUtf8("z\xc3\xa4hlt")));
    if (qEnvironmentVariableIsSet("ZARVEL_CHILD"))
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("LANG");
    environment.remove("LANGUAGE");
    environment.insert("LC_ALL", "C");
    environment.insert("ZARVEL_CHILD", "1");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=Dialogs.HelpLayoutAndTexts:Dialogs.TextsAreTheSameUnderTheCLocale"});
    ASSERT_TRUE(child.waitForFinished(30000));
    // Quoted with GoogleTest's skip marker defused: ctest would take this
    // test for a skipped one if the marker stood in its output.
    const QString output =
        QString::fromUtf8(child.readAllStandardOutput()).replace("[  SKIPPED ]", "[  skipped ]");
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(output);
    EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests.")) << "both ran: " << qPrintable(output);
}

} // namespace
