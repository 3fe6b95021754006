// The main window's 192 ball pictures: for each of the 48 cells one picture
// of each ball kind (bright and dim, of each player), at most one of them
// shown. They are made on demand, beneath the column click areas, and kept in
// line with the board state by touching only the pictures that change.
#pragma once

#include "game/board.h"

#include <QPixmap>
#include <array>

class Picture;
class QWidget;

class BallPictures {
  public:
    // The image of one ball kind (not Ball::none), loaded once: the player
    // indicators show the very same pictures as the bright balls.
    const QPixmap& image(game::Ball ball);

    // Makes all 192 pictures, hidden, just beneath `lowest` in its window;
    // later calls do nothing.
    void make(QWidget* lowest);
    bool made() const { return pictures_[0][0] != nullptr; }

    // The picture of one cell that shows the given ball; made by now.
    Picture* at(game::Ball ball, game::Cell cell) const;

    // Shows on each cell the picture of its ball and hides the other three.
    void show(const game::Board& board);

  private:
    // Indexed by ball kind (Ball::bright1 - 1 ...) and cell index.
    std::array<std::array<Picture*, game::cellCount>, 4> pictures_{};
    std::array<QPixmap, 4> images_;
};
