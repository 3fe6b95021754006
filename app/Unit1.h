// The main window: the board, the four command pictures and the two buttons
// beyond the right edge through which the game runs its win check and its
// end-of-game display. Its controls are made when it is first shown.
#pragma once

#include "game/board.h"

#include <QPixmap>
#include <QWidget>
#include <array>

class Picture;
class OffscreenButton;

class TForm1 : public QWidget {
    Q_OBJECT

  public:
    TForm1();
    void setVisible(bool visible) override;

    // Rods Image1..Image9, left to right.
    std::array<Picture*, 9> rods{};
    // The column click areas, by the column they serve: Image12 serves column 1.
    Picture *Image10 = nullptr, *Image11 = nullptr, *Image12 = nullptr, *Image13 = nullptr,
            *Image14 = nullptr, *Image15 = nullptr, *Image16 = nullptr, *Image17 = nullptr;
    Picture *spieler1 = nullptr, *spieler2 = nullptr;
    Picture *Image18 = nullptr, *Image19 = nullptr, *Image20 = nullptr, *Image21 = nullptr;
    OffscreenButton *check = nullptr, *win = nullptr;

    // The picture of one cell that shows the given ball (not Ball::none).
    Picture* ballPicture(game::Ball ball, game::Cell cell);
    // The click area of a column, 1 to 8.
    Picture* columnArea(int column) const;
    const game::Board& board() const { return board_; }

  public slots:
    void Image10Click();
    void Image11Click();
    void Image12Click();
    void Image13Click();
    void Image14Click();
    void Image15Click();
    void Image16Click();
    void Image17Click();
    void Image18Click();
    void Image19Click();
    void Image20Click();
    void Image21Click();
    void checkClick();
    void winClick();

  private:
    void createControls();
    void createBoard();
    void createCommands();
    void createBallPictures();
    const QPixmap& ballImage(game::Ball ball);
    void paintEvent(QPaintEvent*) override;
    int columnServedBy(const Picture* area) const;
    void dropInColumnOf(const Picture* area);
    void showBoard();

    game::Board board_;
    // Indexed by ball kind (Ball::bright1 - 1 ...) and cell index.
    std::array<std::array<Picture*, game::cellCount>, 4> balls_{};
    std::array<QPixmap, 4> ballImages_;
    bool ballsMade() const { return balls_[0][0] != nullptr; }
};

extern TForm1* Form1;
