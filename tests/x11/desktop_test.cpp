// What the desktop does to the program's windows from outside: the window
// manager iconifying a dialog, a close request to it while iconified, another
// client destroying its window. A dialog comes back normal, on top and active
// every time, and the main window stays as it was.
#include "app/Unit1.h"
#include "app/startup.h"
#include "dialogs/Unit2.h"
#include "dialogs/Unit3.h"
#include "support/desktop.h"
#include "support/xmain.h"
#include "widgets/modal.h"
#include "widgets/tabbednotebook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLoggingCategory>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

// The toolkit's warnings while a test runs: an X error on a lost window
// would show here.
QStringList warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << message;
}

std::string xprop(const std::string& id, const char* property) {
    return session->x({"xprop", "-id", id, property});
}
bool iconic(const std::string& id) {
    return xprop(id, "WM_STATE").find("Iconic") != std::string::npos;
}
bool active(const std::string& id) {
    return desktop::isActive(*session, id);
}

class Desktop : public ::testing::Test {
  protected:
    void SetUp() override {
        warnings.clear();
        previous_ = qInstallMessageHandler(collectWarnings);
        createWindows();
        showMainWindow();
        ASSERT_TRUE(eventually([&] { return shown(Form1, main_) && active(main_.id); }))
            << "the main window never came up active";
    }
    void TearDown() override {
        destroyWindows();
        qInstallMessageHandler(previous_);
        EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join("\n"));
    }

    // Whether the window manager shows this window, mapped, as `window`.
    static bool shown(QWidget* form, XWindow& window) {
        return findWindow(*session, form->windowTitle().toStdString(), window, 0.02);
    }
    // Shows the dialog modally and runs `whileShown` inside its event loop
    // once the window manager shows it; returns once the dialog is hidden.
    static void openWhile(QWidget* dialog, const std::function<void(const XWindow&)>& whileShown) {
        QTimer::singleShot(0, dialog, [dialog, whileShown] {
            XWindow window;
            if (!eventually([&] { return shown(dialog, window); })) {
                ADD_FAILURE() << qPrintable(dialog->windowTitle()) << " never showed, or iconic";
            } else {
                whileShown(window);
                if (eventually([dialog] { return dialog->isHidden(); }))
                    return;
                ADD_FAILURE() << qPrintable(dialog->windowTitle()) << " stayed open";
            }
            dialog->close();
        });
        showModally(dialog);
    }
    // A dialog opened again shows normal and active, with the main window
    // as it was; `check` looks at it further. It is closed with OK.
    void expectOpensNormallyAgain(QWidget* dialog,
                                  const std::function<void(const XWindow&)>& check) {
        openWhile(dialog, [&](const XWindow& window) {
            EXPECT_TRUE(eventually([&] { return active(window.id); })) << "not active";
            EXPECT_FALSE(iconic(window.id));
            EXPECT_EQ(xprop(window.id, "WM_HINTS").find("Iconic"), std::string::npos)
                << xprop(window.id, "WM_HINTS");
            EXPECT_FALSE(iconic(main_.id)) << "the main window went with it";
            EXPECT_FALSE(dialog->isMinimized());
            check(window);
            dialog->findChild<QAbstractButton*>("Button1")->click();
        });
        EXPECT_TRUE(eventually([&] { return active(main_.id); })) << "the main window is back";
    }

    XWindow main_;
    QtMessageHandler previous_ = nullptr;
};

TEST_F(Desktop, ADialogClosedWhileIconifiedOpensNormalAgain) {
    for (QWidget* dialog : {static_cast<QWidget*>(Form3), static_cast<QWidget*>(Form2)}) {
        SCOPED_TRACE(qPrintable(dialog->windowTitle()));
        openWhile(dialog, [dialog](const XWindow& window) {
            // The window manager may pass over a request made as the dialog
            // maps; a user would ask again.
            ASSERT_TRUE(eventually([&] {
                if (!iconic(window.id))
                    session->x({"xdotool", "windowminimize", window.id});
                return iconic(window.id) && dialog->isMinimized();
            })) << "never iconified";
            session->askToClose(window.id); // as a taskbar's "close" does
        });
        ASSERT_TRUE(dialog->isHidden());
        session->x({"xdotool", "windowactivate", main_.id});
        ASSERT_TRUE(eventually([&] { return !iconic(main_.id) && active(main_.id); }));
        expectOpensNormallyAgain(dialog, [](const XWindow&) {});
    }
}

// Another client destroys the dialog's window: the modal showing ends as if
// the dialog had been closed, and the next opening makes a new window, with
// the page and the place that the dialog had.
TEST_F(Desktop, ADialogWhoseWindowIsDestroyedFromOutsideOpensAnew) {
    for (QWidget* dialog : {static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form3)}) {
        SCOPED_TRACE(qPrintable(dialog->windowTitle()));
        XWindow lost;
        openWhile(dialog, [&lost](const XWindow& window) {
            if (Form2->isVisible())
                Form2->TabbedNotebook1->setCurrentIndex(2);
            lost = window;
            session->x({"xdotool", "windowclose", window.id});
        });
        EXPECT_TRUE(dialog->isHidden());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the main window takes input";
        expectOpensNormallyAgain(dialog, [&](const XWindow& window) {
            EXPECT_NE(window.id, lost.id) << "a window of its own";
            EXPECT_EQ(window.client.topLeft(), lost.client.topLeft()) << "at its place";
        });
    }
    EXPECT_EQ(Form2->TabbedNotebook1->currentIndex(), 2) << "on its page";
}

// The toolkit's X errors, which it logs only when its debugging output is on.
QStringList xErrors;
void collectXErrors(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains("XCB error"))
        xErrors << message;
    else
        collectWarnings(type, context, message);
}

// What the toolkit still asks of a dialog's window that another client
// destroyed is never an error on that window: the program knows it is gone.
// (Drawing that was under way leaves errors on its own graphics contexts,
// which name no window.)
TEST_F(Desktop, ADialogWindowDestroyedFromOutsideCostsNoErrorOnIt) {
    xErrors.clear();
    QLoggingCategory::setFilterRules("qt.qpa.xcb*=true");
    qInstallMessageHandler(collectXErrors);
    std::vector<std::string> lost;
    for (QWidget* dialog : {static_cast<QWidget*>(Form3), static_cast<QWidget*>(Form2)}) {
        SCOPED_TRACE(qPrintable(dialog->windowTitle()));
        openWhile(dialog, [&lost](const XWindow& window) {
            lost.push_back(std::to_string(std::stoul(window.id, nullptr, 0)));
            session->x({"xdotool", "windowclose", window.id});
        });
        EXPECT_TRUE(dialog->isHidden());
        expectOpensNormallyAgain(dialog, [](const XWindow&) {});
    }
    qInstallMessageHandler(collectWarnings);
    QLoggingCategory::setFilterRules("");
    ASSERT_EQ(lost.size(), 2u);
    for (const QString& error : std::as_const(xErrors))
        for (const std::string& id : lost)
            EXPECT_FALSE(error.contains(QString::fromStdString("resource id: " + id + ",")))
                << qPrintable(error);
}

// The main window's window destroyed from outside ends the program as its
// close box does.
// (e2e.RealWindow.DestroyedFromOutsideItEndsWithStatusZero sees the status.)
TEST_F(Desktop, AMainWindowDestroyedFromOutsideIsClosed) {
    session->x({"xdotool", "windowclose", main_.id});
    EXPECT_TRUE(eventually([] { return Form1->isHidden(); })) << "it goes on without a window";
}

// Another program's window that takes the focus while a dialog shows keeps
// it: the dialog comes back to the front after a press on the window it
// blocks, never because the focus left the game.
TEST_F(Desktop, AnotherProgramKeepsTheFocusItTookFromADialog) {
    xcb_connection_t* other = xcb_connect(session->display().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_window_t window = xcb_generate_id(other);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_create_window(other, XCB_COPY_FROM_PARENT, window, root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const std::string title = "another program";
    xcb_change_property(other, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        title.size(), title.data());
    xcb_map_window(other, window);
    xcb_flush(other);
    XWindow others;
    ASSERT_TRUE(findWindow(*session, title, others));
    openWhile(Form3, [&](const XWindow& dialog) {
        ASSERT_TRUE(eventually([&] { return active(dialog.id); }));
        session->x({"xdotool", "windowactivate", others.id});
        ASSERT_TRUE(eventually([&] { return active(others.id) && !qApp->focusWindow(); }))
            << "the game kept the focus";
        eventually([] { return false; }, 1); // time for a dialog to take it back
        EXPECT_TRUE(active(others.id)) << "the dialog took the focus back";
        Form3->findChild<QAbstractButton*>("Button1")->click();
    });
    xcb_disconnect(other);
}

} // namespace
