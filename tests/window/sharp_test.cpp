// The pictures drawn at twice the resolution, on a screen of a device pixel
// ratio of 2.
#include "window_fixture.h"

#include "widgets/builtin.h"

#include <QDir>

namespace {

// Run at a scale factor of 2 (ctest's window.scale2 entries set it): the
// window keeps its layout in logical pixels, and every picture is drawn from
// its picture at twice the resolution, device pixel for device pixel.
class Sharp : public WindowTest {};

TEST_F(Sharp, PicturesAreDrawnAtTheDevicesResolution) {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0)
        << "runs at a scale factor of 2, as ctest's window.scale2.* entries do";
    EXPECT_EQ(Form1->size(), QSize(473, 348)) << "logical pixels";
    clickColumn(1);
    const QImage shot = Form1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(946, 696));
    const struct {
        const char* file;
        QRect logical;
    } pictures[] = {
        {":/assets/ball-bright-2@2x.ppm", {424, 0, 47, 47}},  // spieler2
        {":/assets/ball-bright-1@2x.ppm", {16, 296, 47, 47}}, // h1_11
        {":/assets/rod@2x.ppm", {64, 56, 8, 292}},            // Image2, down to the edge
        {":/assets/command-new-game@2x.ppm", layout::newGame},
    };
    for (const auto& p : pictures) {
        const QImage sharp = builtInPicture(p.file).toImage().convertToFormat(QImage::Format_RGB32);
        const QRect device(p.logical.topLeft() * 2, p.logical.size() * 2);
        EXPECT_EQ(shot.copy(device), sharp.copy(QRect(QPoint(0, 0), device.size()))) << p.file;
    }
    QDir().mkpath(HIDPI_SHOTS);
    shot.save(HIDPI_SHOTS "/main-window@2x.png");
    Form2->show();
    Form2->grab().save(HIDPI_SHOTS "/help@2x.png");
    Form2->hide();
    Form3->show();
    const QImage info = Form3->grab().toImage().convertToFormat(QImage::Format_RGB32);
    info.save(HIDPI_SHOTS "/info@2x.png");
    Form3->hide();
    const QImage logo = QImage(":/assets/logo@2x.bmp").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(info.copy(48, 96, 200, 180), logo.copy(0, 0, 200, 180)) << "the logo";
}

} // namespace
