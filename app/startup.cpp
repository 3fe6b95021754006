#include "startup.h"

#include "Unit1.h"
#include "dialogs/Unit2.h"
#include "dialogs/Unit3.h"
#include "platform/placement.h"
#include "platform/platform.h"
#include "platform/x11clipboard.h"
#include "platform/x11lostwindows.h"
#include "platform/x11settings.h"
#include "version.h"
#include "widgets/accessible.h"
#include "widgets/form.h"
#include "widgets/modal.h"

#include <QApplication>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The toolkit's texts show only in the dialogs' context menus, so they are
// loaded as the first dialog opens: start-up does not wait for them.
void setUpForAllWindows() {
    installAccessibleInterfaces();
    // A window destroyed from outside is closed as if by its close box: a
    // dialog ends its modal showing and, as the toolkit gives up the display's
    // window of every window it closes, opens in a new one next time, with its
    // page and place; the main window ends the program with status 0.
    whenDestroyedFromOutside([](QWidget* window) { window->close(); });
    refuseRequestsForWhatIsNoAtom();
    keepTheStartSettings();
    beforeFirstModalShowing(useGermanToolkitTexts);
}

void createWindows() {
    Form1 = new TForm1;
    Form2 = new TForm2(Form1);
    Form3 = new TForm3(Form1);
}

void showMainWindow() {
    placeForShowing(Form1);
    Form1->show();
    Form1->activateWindow();
}

void destroyWindows() {
    delete Form1; // owns both dialogs
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
}

namespace {

// The toolkit's first complaint while it opens the display: the reason when
// opening it then fails.
QString firstComplaint;

void say(const QString& line) {
    std::fprintf(stderr, "zarvel: %s\n", qPrintable(line));
}

void explainFailedStart(const QString& reason) {
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (reason.startsWith("could not connect to display")) {
        if (!display.isEmpty())
            say(QString("cannot open the display \"%1\"").arg(display));
        else if (wayland.isEmpty())
            say("no display to open: neither DISPLAY nor WAYLAND_DISPLAY is set");
        else
            say("no display to open: DISPLAY is not set");
    } else if (reason.startsWith("Failed to create wl_display"))
        say(QString("cannot open the Wayland display \"%1\"").arg(wayland));
    else
        say("cannot start the window system: " + reason);
}

// While the display is being opened, the toolkit's own complaints are held
// back: failing to open any display is fatal to it and would abort with a core
// dump, so that becomes one line of ours, naming the toolkit's reason, and a
// plain exit instead.
void displayMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    const QString firstLine = message.section('\n', 0, 0).trimmed();
    if (type == QtFatalMsg) {
        startAgainNativelyIfTheXServerRefused();
        explainFailedStart(firstComplaint.isEmpty() ? firstLine : firstComplaint);
        std::_Exit(1);
    }
    if (firstComplaint.isEmpty() && (type == QtWarningMsg || type == QtCriticalMsg))
        firstComplaint = firstLine;
}

} // namespace

namespace {

// The answer is given only once it has been written: to a full disk, a
// closed output or a pipe whose reader has gone it is a failure, said on
// stderr. The program ends right after, so it need not take the signal that
// such a pipe raises back.
int answer(const char* line) {
    std::signal(SIGPIPE, SIG_IGN);
    if (std::puts(line) >= 0 && std::fflush(stdout) == 0)
        return 0;
    const int error = errno;
    std::fprintf(stderr, "zarvel: cannot write the answer: %s\n", std::strerror(error));
    return 1;
}

} // namespace

std::optional<int> answerCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0)
            return answer("usage: zarvel (four in a row for two players at one computer; "
                          "it takes no arguments)");
        if (std::strcmp(argv[i], "--version") == 0)
            return answer("zarvel " ZARVEL_VERSION);
    }
    return std::nullopt;
}

QApplication* openDisplay(char* programName) {
    // The toolkit keeps both for the life of the application.
    static int argc = 1;
    static char* argv[] = {programName, nullptr};
    const QtMessageHandler previous = qInstallMessageHandler(displayMessages);
    auto* app = new QApplication(argc, argv);
    displayOpened();
    qInstallMessageHandler(previous);
    return app;
}
