/*
 * Takes the program from its command line to its exit status. The theme and platform are settled
 * before the application object exists, because the toolkit reads them as it starts.
 */
#include "platform/platform.h"
#include "platform/session.h"
#include "platform/x11clipboard.h"
#include "processlimits.h"
#include "startup.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    if (const auto answered = answerCommandLine(argc, argv))
        return *answered;
    if (const auto refused = refuseLimitsTooTight())
        return *refused;
    takeOnlyWhatAnswersFromTheSession();
    leaveOutTheDesktopThemePlugin();
    chooseThePlatform();
    std::unique_ptr<QApplication> app(openDisplay(argv[0]));
    if (const auto refused = startTheDrawingThread())
        return *refused;
    takeWhatTheThemePluginWouldHave();
    setUpForAllWindows();
    createWindows();
    showMainWindow();
    const int status = app->exec();
    // Windows and application both still exist here; the application goes last, when main returns.
    handTheClipboardOver();
    destroyWindows();
    return status;
}
