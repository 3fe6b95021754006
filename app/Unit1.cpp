#include "Unit1.h"

#include "dialogs/Unit2.h"
#include "dialogs/Unit3.h"
#include "game/wincheck.h"
#include "layout.h"
#include "platform/placement.h"
#include "screenreader.h"
#include "widgets/builtin.h"
#include "widgets/modal.h"
#include "widgets/picture.h"
#include "widgets/pushbutton.h"

TForm1* Form1 = nullptr;

namespace {

using game::Ball;
using game::Cell;

constexpr QSize clientSize{473, 348};
// A title, a close box and a minimise button; the window cannot be resized.
constexpr Qt::WindowFlags mainFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                      Qt::WindowCloseButtonHint;

// Which click area serves which column, in stacking order.
struct ColumnArea {
    const char* name;
    int column;
    Picture* TForm1::*area;
    void (TForm1::*handler)();
};
const ColumnArea columnAreas[] = {
    {"Image10", 3, &TForm1::Image10, &TForm1::Image10Click},
    {"Image11", 4, &TForm1::Image11, &TForm1::Image11Click},
    {"Image12", 1, &TForm1::Image12, &TForm1::Image12Click},
    {"Image13", 5, &TForm1::Image13, &TForm1::Image13Click},
    {"Image14", 2, &TForm1::Image14, &TForm1::Image14Click},
    {"Image15", 6, &TForm1::Image15, &TForm1::Image15Click},
    {"Image16", 7, &TForm1::Image16, &TForm1::Image16Click},
    {"Image17", 8, &TForm1::Image17, &TForm1::Image17Click},
};

struct Command {
    const char* name;
    QPoint position;
    const char* image;
    Picture* TForm1::*picture;
    void (TForm1::*handler)();
};
const Command commands[] = {
    {"Image18", {50, 8}, ":/assets/command-new-game.ppm", &TForm1::Image18, &TForm1::Image18Click},
    {"Image19", {330, 8}, ":/assets/command-quit.ppm", &TForm1::Image19, &TForm1::Image19Click},
    {"Image20", {250, 8}, ":/assets/command-info.ppm", &TForm1::Image20, &TForm1::Image20Click},
    {"Image21", {210, 24}, ":/assets/command-help.ppm", &TForm1::Image21, &TForm1::Image21Click},
};

} // namespace

TForm1::TForm1() : Form(nullptr, mainFrame) {
    setObjectName("Form1");
    setWindowTitle("MOLVA-Software  ZARVEL");
    setFixedSize(clientSize);
    askForFrame(this); // answered while the rest of the frame is set up
    setWindowIcon(builtInIcon(":/assets/icon.ppm"));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
}

// Made as soon as the window manager has been asked to map the window. (The
// first control to show itself also starts the toolkit's accessibility
// bridge, which waits for the session bus.)
void TForm1::createControls() {
    createBoard();
    createCommands();
    check = new OffscreenButton(this, "check", "check", {512, 96, 25, 25});
    win = new OffscreenButton(this, "win", "win", {512, 128, 25, 25});
    connect(check, &QAbstractButton::clicked, this, &TForm1::checkClick);
    connect(win, &QAbstractButton::clicked, this, &TForm1::winClick);
    check->setFocus(); // the first tab stop, focused when the window is first activated
    screenReader_ = new ScreenReaderView(
        {this, &board_, columnAreas_, {Image18, Image21, Image20, Image19}, {check, win}});
}

void TForm1::createBoard() {
    const QPixmap rod = builtInPicture(":/assets/rod.ppm");
    for (int k = 0; k < 9; ++k)
        rods[k] = new Picture(this, QString("Image%1").arg(k + 1), {8 + 56 * k, 56}, rod);

    for (const ColumnArea& entry : columnAreas) {
        Picture* picture = new Picture(this, entry.name, columnAreaOf(entry.column));
        this->*entry.area = picture;
        columnAreas_[size_t(entry.column - 1)] = picture;
        connect(picture, &Picture::clicked, this, entry.handler);
    }

    // The indicators show the very same pictures as the bright balls.
    spieler1 = new Picture(this, "spieler1", {0, 0}, balls_.image(Ball::bright1));
    spieler2 = new Picture(this, "spieler2", {424, 0}, balls_.image(Ball::bright2));
    spieler2->hide();
}

// The 192 ball pictures are all hidden at start, so the first frame does not
// wait for them: they are made just after it, or at their first use if that
// comes sooner. They lie beneath the column click areas, as if made first.
void TForm1::createBallPictures() {
    ensureControls();
    balls_.make(Image10);
}

// The window's own paint is only its black background, which the toolkit
// fills; the first one marks the first frame.
void TForm1::paintEvent(QPaintEvent*) {
    if (!balls_.made())
        QMetaObject::invokeMethod(this, &TForm1::createBallPictures, Qt::QueuedConnection);
}

void TForm1::createCommands() {
    for (const Command& command : commands) {
        Picture* picture =
            new Picture(this, command.name, command.position, builtInPicture(command.image));
        this->*command.picture = picture;
        connect(picture, &Picture::clicked, this, command.handler);
    }
}

Picture* TForm1::ballPicture(Ball ball, Cell cell) {
    createBallPictures();
    return balls_.at(ball, cell);
}

Picture* TForm1::columnArea(int column) const {
    return columnAreas_.at(size_t(column - 1));
}

// Brings every picture in line with the board state. Only pictures whose flag
// changes are touched, so only they are repainted.
void TForm1::showBoard() {
    createBallPictures();
    balls_.show(board_);
    for (const ColumnArea& entry : columnAreas)
        (this->*entry.area)->setEnabled(board_.columnsEnabled);
    setShown(spieler1, board_.indicator1Shown);
    setShown(spieler2, board_.indicator2Shown);
    screenReader_->boardChanged();
}

void TForm1::dropInColumn(int column) {
    screenReader_->columnClicked(column, game::drop(board_, column));
    showBoard();
    check->click(); // the win check runs after every click on a column
}

// Each column's handler names the column its click area serves (columnAreas).
void TForm1::Image10Click() {
    dropInColumn(3);
}
void TForm1::Image11Click() {
    dropInColumn(4);
}
void TForm1::Image12Click() {
    dropInColumn(1);
}
void TForm1::Image13Click() {
    dropInColumn(5);
}
void TForm1::Image14Click() {
    dropInColumn(2);
}
void TForm1::Image15Click() {
    dropInColumn(6);
}
void TForm1::Image16Click() {
    dropInColumn(7);
}
void TForm1::Image17Click() {
    dropInColumn(8);
}

void TForm1::checkClick() {
    game::checkLines(board_, [this] { win->click(); });
}

void TForm1::winClick() {
    game::endOfGame(board_);
    showBoard();
}

void TForm1::Image18Click() {
    game::newGame(board_);
    showBoard();
}

void TForm1::Image19Click() {
    Form1->close();
}
void TForm1::Image20Click() {
    showModally(Form3);
}

void TForm1::Image21Click() {
    showModally(Form2);
}
