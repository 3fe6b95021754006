#include "startup.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    if (answerCommandLine(argc, argv))
        return 0;
    std::unique_ptr<QApplication> app(openDisplay(argv[0]));
    setUpForAllWindows();
    createWindows();
    showMainWindow();
    const int status = app->exec();
    destroyWindows();
    return status;
}
