#include "platform/session.h"
#include "platform/x11clipboard.h"
#include "startup.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    if (const auto answered = answerCommandLine(argc, argv))
        return *answered;
    takeOnlyWhatAnswersFromTheSession();
    std::unique_ptr<QApplication> app(openDisplay(argv[0]));
    setUpForAllWindows();
    createWindows();
    showMainWindow();
    const int status = app->exec();
    handTheClipboardOver();
    destroyWindows();
    return status;
}
