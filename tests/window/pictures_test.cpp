// The built-in pictures: their sizes and the colours that tell them apart.
#include "widgets/builtin.h"

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The largest difference in a single channel, not the sum of the three: (191,191,0) against
// (185,200,3) differs by 6, 9 and 3, which gives 9. A tolerance compared with it therefore holds
// for red, green and blue separately.
int distance(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

TEST(Pictures, BallsHaveTheirSizeAndCentreColour) {
    const struct {
        const char* file;
        QColor centre;
    } balls[] = {
        {":/assets/ball-bright-1.ppm", {191, 191, 0}},
        {":/assets/ball-dim-1.ppm", {135, 135, 0}},
        {":/assets/ball-bright-2.ppm", {0, 0, 191}},
        {":/assets/ball-dim-2.ppm", {0, 0, 145}},
    };
    for (const auto& ball : balls) {
        const QImage image = builtInPicture(ball.file).toImage();
        // Stops the test on a wrong size, since the fixed pixel positions below hold only for 47
        // by 47.
        ASSERT_EQ(image.size(), QSize(47, 47)) << ball.file;
        EXPECT_FALSE(image.hasAlphaChannel()) << ball.file;
        // Pixel 23 is the exact middle of 0 to 46, with 23 pixels on either side.
        EXPECT_LE(distance(image.pixelColor(23, 23), ball.centre), 10) << ball.file;
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black)) << "black corners";
        EXPECT_EQ(image.pixelColor(46, 46), QColor(Qt::black));
    }
}

// The brightest spot lies up and to the left of the centre, and is no brighter
// than each ball's highlight may be.
TEST(Pictures, HighlightsSitUpperLeftWithinTheirLimits) {
    const struct {
        const char* file;
        QColor limit;
        int tolerance;
    } balls[] = {
        {":/assets/ball-bright-1.ppm", {255, 255, 94}, 10},
        {":/assets/ball-dim-1.ppm", {149, 149, 10}, 3},
        {":/assets/ball-bright-2.ppm", {94, 94, 255}, 10},
        {":/assets/ball-dim-2.ppm", {25, 25, 177}, 3},
    };
    for (const auto& ball : balls) {
        const QImage image = builtInPicture(ball.file).toImage();
        QPoint brightest;
        int best = -1;
        // Holds the highest value of each channel on its own, so its red and its blue may come
        // from different pixels.
        QColor max(0, 0, 0);
        for (int y = 0; y < 47; ++y) {
            for (int x = 0; x < 47; ++x) {
                const QColor c = image.pixelColor(x, y);
                const int sum = c.red() + c.green() + c.blue();
                // Starting from -1, even a black first pixel with sum 0 is taken. The strict
                // comparison keeps the first of equally bright pixels, that is the topmost and,
                // within a row, the leftmost.
                if (sum > best)
                    best = sum, brightest = {x, y};
                max = QColor(std::max(max.red(), c.red()), std::max(max.green(), c.green()),
                             std::max(max.blue(), c.blue()));
            }
        }
        EXPECT_LT(brightest.x(), 23) << ball.file;
        EXPECT_LT(brightest.y(), 23) << ball.file;
        EXPECT_LE(max.red(), ball.limit.red() + ball.tolerance) << ball.file;
        EXPECT_LE(max.blue(), ball.limit.blue() + ball.tolerance) << ball.file;
        // Blue is bounded from below as well, so a highlight that is too dull fails: for
        // ball-dim-2 the highest blue must lie between 174 and 180.
        EXPECT_GE(max.blue(), ball.limit.blue() - ball.tolerance) << ball.file;
    }
}

TEST(Pictures, RodIsBrownLighterOnTheLeftAndRoundedAtTheEnds) {
    const QImage rod = builtInPicture(":/assets/rod.ppm").toImage();
    ASSERT_EQ(rod.size(), QSize(8, 340));
    long left = 0, right = 0;
    // Leaves out ten rows at each end, because the rounded ends hold black pixels and black fails
    // the strict order of channels below. Each half still sums 4 x 320 = 1280 pixels, so the two
    // totals compare like averages.
    for (int y = 10; y < 330; ++y) {
        for (int x = 0; x < 8; ++x) {
            const QColor c = rod.pixelColor(x, y);
            EXPECT_TRUE(c.red() > c.green() && c.green() > c.blue()) << x << "," << y;
            (x < 4 ? left : right) += qGray(c.rgb());
        }
    }
    EXPECT_GT(left, right);
    for (QPoint corner : {QPoint(0, 0), QPoint(7, 0), QPoint(0, 339), QPoint(7, 339)})
        EXPECT_EQ(rod.pixelColor(corner), QColor(Qt::black));
}

TEST(Pictures, CommandsArePureRedLetteringOnBlack) {
    const struct {
        const char* file;
        QSize size;
    } commands[] = {
        {":/assets/command-new-game.ppm", {118, 35}},
        {":/assets/command-quit.ppm", {89, 30}},
        {":/assets/command-info.ppm", {38, 28}},
        {":/assets/command-help.ppm", {38, 28}},
    };
    for (const auto& command : commands) {
        const QImage image = builtInPicture(command.file).toImage();
        ASSERT_EQ(image.size(), command.size) << command.file;
        // Counts pixels of full red only; darker reds are allowed but add nothing.
        int solid = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                EXPECT_EQ(c.green(), 0);
                EXPECT_EQ(c.blue(), 0);
                solid += c.red() == 255;
            }
        }
        // An entirely black picture would pass the green and blue checks, so this makes sure that
        // there is lettering at all.
        EXPECT_GT(solid, 20) << command.file;
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    }
}

TEST(Pictures, IconIs32By32InSixteenColours) {
    const QImage icon = builtInPicture(":/assets/icon.ppm").toImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_FALSE(icon.hasAlphaChannel());
    // A set keeps each colour once, so its size after all 1024 pixels is the number of different
    // colours.
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            colours.insert(icon.pixel(x, y));
    EXPECT_LE(colours.size(), 16);
    // Rows count downwards from the top, so y 24 is in the lower half. The two points are the
    // middles of opposite quarters.
    const QColor lowerLeft = icon.pixelColor(8, 24), upperRight = icon.pixelColor(24, 8);
    EXPECT_GT(lowerLeft.red(), 100);
    EXPECT_LT(lowerLeft.blue(), 60) << "yellow at the lower left";
    EXPECT_GT(upperRight.blue(), 100);
    EXPECT_LT(upperRight.red(), 60) << "blue at the upper right";
}

// A picture that is not a whole 8-bit binary PPM stored uncompressed gives no
// picture at all, never one read from beyond its data.
TEST(Pictures, OnlyWholeUncompressedColourPpmFilesAreRead) {
    // Reading a good file first shows that the refusals below are not simply a reader that gives
    // no picture for anything. Its two pixels of different colours also check the order of the
    // channels and the step from one pixel to the next.
    const QImage valid = builtInPicture(":/tests/pictures/valid-2x1.ppm").toImage();
    ASSERT_EQ(valid.size(), QSize(2, 1));
    EXPECT_EQ(valid.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(valid.pixelColor(1, 0), QColor(0, 0, 255));
    for (const char* refused :
         {":/tests/pictures/grey-magic.ppm", ":/tests/pictures/no-magic.ppm",
          ":/tests/pictures/sixteen-bit.ppm", ":/tests/pictures/no-width.ppm",
          ":/tests/pictures/no-height.ppm", ":/tests/pictures/truncated.ppm",
          ":/tests/pictures/one-byte.ppm", ":/tests/pictures/one-byte-short.ppm",
          ":/tests/pictures/compressed.ppm", ":/tests/pictures/not-there.ppm"})
        EXPECT_TRUE(builtInPicture(refused).isNull()) << refused;
}

} // namespace
