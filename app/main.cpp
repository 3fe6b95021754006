#include "startup.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    std::unique_ptr<QApplication> app(openDisplay(argc, argv));
    createWindows();
    showMainWindow();
    const int status = app->exec();
    destroyWindows();
    return status;
}
