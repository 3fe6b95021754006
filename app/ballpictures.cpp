/*
 * Gives each cell four pictures on top of one another, one for each ball kind, so that showing a
 * ball means making one of them visible. An image is loaded at its first request and then shared
 * by the pictures of its kind. make() has to run before at() and show(), which use the pointers it
 * fills.
 */
#include "ballpictures.h"

#include "layout.h"
#include "widgets/builtin.h"
#include "widgets/picture.h"

namespace {

using game::Ball;
using game::Cell;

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

// Ball::none must not come here: only the four kinds have a place, and the result indexes arrays
// of four.
int slot(Ball ball) {
    return static_cast<int>(ball) - 1;
}

// "h1_35": the set, then the column and row digits. Made by hand because 192
// formatted strings are a noticeable part of start-up.
QString ballName(const char* prefix, Cell cell) {
    // The array has no closing zero, so its length is passed on; one digit each is enough for
    // column and row.
    const char name[] = {prefix[0], prefix[1], '_', char('0' + cell.column), char('0' + cell.row)};
    return QString::fromLatin1(name, sizeof name);
}

} // namespace

const QPixmap& BallPictures::image(Ball ball) {
    QPixmap& image = images_[slot(ball)];
    if (image.isNull())
        image = builtInPicture(imageOf(ball));
    return image;
}

void BallPictures::make(QWidget* lowest) {
    if (made())
        return;
    QWidget* const window = lowest->parentWidget();
    for (const BallSet& set : ballSets) {
        const QPixmap& picture = image(set.ball);
        for (int column = 1; column <= game::columns; ++column) {
            for (int row = 1; row <= game::rows; ++row) {
                const Cell cell{column, row};
                auto* ball =
                    new Picture(window, ballName(set.prefix, cell), cellPosition(cell), picture);
                ball->hide();
                // Each new ball goes directly under `lowest` and so above those made before it,
                // which turns the order of ballSets into the stacking order.
                ball->stackUnder(lowest);
                pictures_[slot(set.ball)][game::cellIndex(cell)] = ball;
            }
        }
    }
}

Picture* BallPictures::at(Ball ball, Cell cell) const {
    return pictures_[slot(ball)][game::cellIndex(cell)];
}

void BallPictures::show(const game::Board& board) {
    // An empty cell holds Ball::none, which matches no set, so its four pictures are all hidden.
    for (const BallSet& set : ballSets)
        for (int i = 0; i < game::cellCount; ++i)
            setShown(pictures_[slot(set.ball)][i], board.balls[i] == set.ball);
}
