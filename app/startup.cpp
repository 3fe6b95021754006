#include "startup.h"

#include "Unit1.h"
#include "dialogs/Unit2.h"
#include "dialogs/Unit3.h"
#include "placement.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

void createWindows() {
    Form1 = new TForm1;
    Form2 = new TForm2(Form1);
    Form3 = new TForm3(Form1);
}

void showMainWindow() {
    centreBeforeFirstShowing(Form1);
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

void explainMissingDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (display && *display)
        std::fprintf(stderr, "zarvel: cannot open the display \"%s\"\n", display);
    else if (wayland && *wayland)
        std::fprintf(stderr, "zarvel: cannot open the Wayland display \"%s\"\n", wayland);
    else
        std::fprintf(stderr,
                     "zarvel: no display to open: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
}

// While the display is being opened, the toolkit's own complaints are held
// back: failing to open any display is fatal to it and would abort with a core
// dump, so that becomes one line of ours and a plain exit instead.
void displayMessages(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg)
        return;
    explainMissingDisplay();
    std::_Exit(1);
}

} // namespace

QApplication* openDisplay(int& argc, char** argv) {
    const QtMessageHandler previous = qInstallMessageHandler(displayMessages);
    auto* app = new QApplication(argc, argv);
    qInstallMessageHandler(previous);
    return app;
}
