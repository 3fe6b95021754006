// The floor for the start-up and memory figures: the least a Qt Widgets
// program can do to show a 473 x 348 black window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(473, 348);
    window.setAutoFillBackground(true);
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    window.show();
    return app.exec();
}
