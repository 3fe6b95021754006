#include "Unit1.h"

#include "builtinpicture.h"
#include "dialogs/Unit2.h"
#include "dialogs/Unit3.h"
#include "dialogs/modal.h"
#include "game/wincheck.h"
#include "picture.h"
#include "placement.h"
#include "pushbutton.h"

#include <QIcon>
#include <QPixmap>

TForm1* Form1 = nullptr;

namespace {

using game::Ball;
using game::Cell;

constexpr QSize clientSize{473, 348};

int columnLeft(int column) {
    return 16 + 56 * (column - 1);
}

QPoint cellPosition(Cell cell) {
    return {columnLeft(cell.column), 296 - 48 * (cell.row - 1)};
}

// The four ball sets in their stacking order, bottom first.
struct BallSet {
    Ball ball;
    const char* prefix;
    const char* image;
};
constexpr BallSet ballSets[] = {
    {Ball::dim1, "d1", ":/assets/ball-dim-1.ppm"},
    {Ball::dim2, "d2", ":/assets/ball-dim-2.ppm"},
    {Ball::bright1, "h1", ":/assets/ball-bright-1.ppm"},
    {Ball::bright2, "h2", ":/assets/ball-bright-2.ppm"},
};

const char* imageOf(Ball ball) {
    for (const BallSet& set : ballSets)
        if (set.ball == ball)
            return set.image;
    return nullptr;
}

int ballSlot(Ball ball) {
    return static_cast<int>(ball) - 1;
}

// "h1_35": the set, then the column and row digits. Made by hand because 192
// formatted strings are a noticeable part of start-up.
QString ballName(const char* prefix, Cell cell) {
    const char name[] = {prefix[0], prefix[1], '_', char('0' + cell.column), char('0' + cell.row)};
    return QString::fromLatin1(name, sizeof name);
}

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

void setShown(QWidget* widget, bool shown) {
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
}

} // namespace

TForm1::TForm1() {
    setObjectName("Form1");
    setWindowTitle("MOLVA-Software  ZARVEL");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(clientSize);
    askForFrame(this); // answered while the rest of the frame is set up
    setWindowIcon(builtInIcon(":/assets/icon.ppm"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);
}

// The controls are made as soon as the window manager has been asked to map
// the window: framing and mapping it takes the window manager longer than
// making them, so the first frame still shows them all, and the wait is not
// spent twice. (The first control to show itself also starts the toolkit's
// accessibility bridge, which waits for the session bus.)
void TForm1::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (visible && !check)
        createControls();
}

void TForm1::createControls() {
    // Children are created bottom to top: Qt stacks later siblings above
    // earlier ones, for painting and for taking clicks alike.
    createBoard();
    createCommands();
    check = new OffscreenButton(this, "check", "check", {512, 96, 25, 25});
    win = new OffscreenButton(this, "win", "win", {512, 128, 25, 25});
    connect(check, &QAbstractButton::clicked, this, &TForm1::checkClick);
    connect(win, &QAbstractButton::clicked, this, &TForm1::winClick);
    // Children made for a window already shown stay hidden until shown.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->isWindow() && !control->testAttribute(Qt::WA_WState_ExplicitShowHide))
            control->show();
    check->setFocus(); // the first tab stop, focused when the window is first activated
}

void TForm1::createBoard() {
    const QPixmap rod = builtInPicture(":/assets/rod.ppm");
    for (int k = 0; k < 9; ++k)
        rods[k] = new Picture(this, QString("Image%1").arg(k + 1), {8 + 56 * k, 56}, rod);

    for (const ColumnArea& entry : columnAreas) {
        const QRect area(columnLeft(entry.column), 48, 49, 297);
        Picture* picture = new Picture(this, entry.name, area);
        this->*entry.area = picture;
        connect(picture, &Picture::clicked, this, entry.handler);
    }

    // The indicators show the very same pictures as the bright balls.
    spieler1 = new Picture(this, "spieler1", {0, 0}, ballImage(Ball::bright1));
    spieler2 = new Picture(this, "spieler2", {424, 0}, ballImage(Ball::bright2));
    spieler2->hide();
}

// Loaded once, and shared by the indicators and the ball pictures.
const QPixmap& TForm1::ballImage(Ball ball) {
    QPixmap& image = ballImages_[ballSlot(ball)];
    if (image.isNull())
        image = builtInPicture(imageOf(ball));
    return image;
}

// The 192 ball pictures are all hidden at start, so the first frame does not
// wait for them: they are made just after it, or at their first use if that
// comes sooner. They lie beneath the column click areas, as if made first.
void TForm1::createBallPictures() {
    if (ballsMade())
        return;
    for (const BallSet& set : ballSets) {
        const QPixmap& image = ballImage(set.ball);
        for (int column = 1; column <= game::columns; ++column) {
            for (int row = 1; row <= game::rows; ++row) {
                const Cell cell{column, row};
                auto* picture =
                    new Picture(this, ballName(set.prefix, cell), cellPosition(cell), image);
                picture->hide();
                picture->stackUnder(Image10);
                balls_[ballSlot(set.ball)][game::cellIndex(cell)] = picture;
            }
        }
    }
}

// The window's own paint is only its black background, which the toolkit
// fills; the first one marks the first frame.
void TForm1::paintEvent(QPaintEvent*) {
    if (!ballsMade())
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
    return balls_[ballSlot(ball)][game::cellIndex(cell)];
}

int TForm1::columnServedBy(const Picture* area) const {
    for (const ColumnArea& entry : columnAreas)
        if (this->*entry.area == area)
            return entry.column;
    return 0;
}

Picture* TForm1::columnArea(int column) const {
    for (const ColumnArea& entry : columnAreas)
        if (entry.column == column)
            return this->*entry.area;
    return nullptr;
}

// Brings every picture in line with the board state. Only pictures whose flag
// changes are touched, so only they are repainted.
void TForm1::showBoard() {
    createBallPictures();
    for (const BallSet& set : ballSets)
        for (int i = 0; i < game::cellCount; ++i)
            setShown(balls_[ballSlot(set.ball)][i], board_.balls[i] == set.ball);
    for (const ColumnArea& entry : columnAreas)
        (this->*entry.area)->setEnabled(board_.columnsEnabled);
    setShown(spieler1, board_.indicator1Shown);
    setShown(spieler2, board_.indicator2Shown);
}

void TForm1::dropInColumnOf(const Picture* area) {
    game::drop(board_, columnServedBy(area));
    showBoard();
    check->click(); // the win check runs after every click on a column
}

void TForm1::Image10Click() {
    dropInColumnOf(Image10);
}
void TForm1::Image11Click() {
    dropInColumnOf(Image11);
}
void TForm1::Image12Click() {
    dropInColumnOf(Image12);
}
void TForm1::Image13Click() {
    dropInColumnOf(Image13);
}
void TForm1::Image14Click() {
    dropInColumnOf(Image14);
}
void TForm1::Image15Click() {
    dropInColumnOf(Image15);
}
void TForm1::Image16Click() {
    dropInColumnOf(Image16);
}
void TForm1::Image17Click() {
    dropInColumnOf(Image17);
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
    Form3->createControls();
    showModally(Form3);
}

void TForm1::Image21Click() {
    Form2->createControls();
    showModally(Form2);
}
