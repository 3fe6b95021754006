// The main window: the board, the four command pictures and the two buttons
// beyond the right edge through which the game runs its win check and its
// end-of-game display. Its controls are made when it is first shown.
#pragma once

#include "ballpictures.h"
#include "game/board.h"
#include "widgets/form.h"

#include <array>

class OffscreenButton;
class Picture;
class ScreenReaderView;

class TForm1 : public Form {
    Q_OBJECT

  public:
    TForm1();

    // Rods Image1..Image9, left to right.
    std::array<Picture*, 9> rods{};
    // The column click areas, by the column they serve: Image12 serves column 1.
    Picture *Image10 = nullptr, *Image11 = nullptr, *Image12 = nullptr, *Image13 = nullptr,
            *Image14 = nullptr, *Image15 = nullptr, *Image16 = nullptr, *Image17 = nullptr;
    Picture *spieler1 = nullptr, *spieler2 = nullptr;
    Picture *Image18 = nullptr, *Image19 = nullptr, *Image20 = nullptr, *Image21 = nullptr;
    OffscreenButton *check = nullptr, *win = nullptr;

    // Test hook: the picture of one cell that shows the given ball (not
    // Ball::none).
    Picture* ballPicture(game::Ball ball, game::Cell cell);
    // Test hook: the click area of a column, 1 to 8.
    Picture* columnArea(int column) const;
    // Test hook: the board state.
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
    void createControls() override;
    void createBoard();
    void createCommands();
    void createBallPictures();
    void paintEvent(QPaintEvent*) override;
    void dropInColumn(int column);
    void showBoard();

    game::Board board_;
    BallPictures balls_;
    std::array<Picture*, game::columns> columnAreas_{}; // by column, 1 first
    ScreenReaderView* screenReader_ = nullptr;
};

extern TForm1* Form1;
