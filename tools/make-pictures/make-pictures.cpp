// Draws every picture of the game and writes it into the assets folder given
// as the only argument. The output is committed, so that the game never waits
// for fonts or drawing at start-up; run it again only to change a picture.
// The pictures the main window shows are written as binary PPM, which the
// game wraps without decoding; the info dialog's logo is an 8-bit BMP.
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Vec {
    double x, y, z;
    double dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec normalised() const {
        const double length = std::sqrt(dot(*this));
        return {x / length, y / length, z / length};
    }
};

// Screen coordinates: x right, y down, z towards the viewer; the light comes
// from the upper left.
const Vec toLight = Vec{-0.45, -0.45, 0.77}.normalised();
const Vec halfway = Vec{toLight.x, toLight.y, toLight.z + 1}.normalised();

struct BallLook {
    QColor hue;     // the ball's pure colour at full strength
    double centre;  // strength at the centre of the ball
    double ambient; // how much of the shading does not depend on the light
    double shine;   // strength of the white highlight
};

// The four balls of the game; the icon and the logo show the bright ones.
const BallLook brightYellow{QColor(255, 255, 0), 191, 0.35, 94};
const BallLook dimYellow{QColor(255, 255, 0), 135, 0.85, 10};
const BallLook brightBlue{QColor(0, 0, 255), 191, 0.35, 94};
const BallLook dimBlue{QColor(0, 0, 255), 145, 0.80, 25};

int clampChannel(double v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

// One colour channel of the sphere at the normal n.
double sphereChannel(const BallLook& look, double hueChannel, const Vec& n) {
    const double shade = look.ambient + (1 - look.ambient) * std::max(0.0, n.dot(toLight));
    const double centreShade = look.ambient + (1 - look.ambient) * toLight.z;
    const double shine = look.shine * std::pow(std::max(0.0, n.dot(halfway)), 80);
    return std::min(255.0, hueChannel * look.centre * shade / centreShade + shine);
}

// A shaded sphere filling a size x size square on black, smoothed at its rim
// by sampling every pixel 4 x 4 times.
QImage drawBall(const BallLook& look, int size, double scale) {
    QImage image(size, size, QImage::Format_RGB32);
    const double centre = size / 2.0;
    const double radius = 23.0 * scale;
    const double hue[3] = {look.hue.redF(), look.hue.greenF(), look.hue.blueF()};
    constexpr int samples = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sum[3] = {0, 0, 0};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double dx = (x + (sx + 0.5) / samples - centre) / radius;
                    const double dy = (y + (sy + 0.5) / samples - centre) / radius;
                    const double rr = dx * dx + dy * dy;
                    if (rr > 1)
                        continue;
                    const Vec n{dx, dy, std::sqrt(1 - rr)};
                    for (int c = 0; c < 3; ++c)
                        sum[c] += sphereChannel(look, hue[c], n);
                }
            }
            constexpr double n = samples * samples;
            image.setPixel(
                x, y,
                qRgb(clampChannel(sum[0] / n), clampChannel(sum[1] / n), clampChannel(sum[2] / n)));
        }
    }
    return image;
}

// A cheap repeatable noise, so that the wood grain is the same on every run.
double hashNoise(int a, int b) {
    unsigned h = static_cast<unsigned>(a) * 374761393u + static_cast<unsigned>(b) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffff) / 65535.0;
}

// Whether a point lies inside a bar with rounded ends of the bar's half width.
bool insideRod(double x, double y, double width, double height) {
    const double r = width / 2;
    const double cy = std::clamp(y, r, height - r);
    const double dx = x - r, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

// The brown wooden rod: lighter on its left half, grained along its length,
// rounded at both ends.
QImage drawRod(double scale) {
    const int width = static_cast<int>(std::lround(8 * scale));
    const int height = static_cast<int>(std::lround(340 * scale));
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5) / scale; // position in 96-dpi pixels
            const double v = (y + 0.5) / scale;
            const bool leftHalf = u < 4;
            // One fibre and one grain step per device pixel at every scale, so
            // that the wood is as detailed on a dense screen as on a plain one.
            const int fibre = static_cast<int>(u * 2);
            const double grain =
                std::sin(v * 0.21 + fibre * 1.7 + 2.2 * std::sin(v * 0.037 + fibre)) * 0.5 +
                hashNoise(fibre, y / 3) * 0.5;
            const double light = (leftHalf ? 1.0 : 0.68) * (0.82 + 0.22 * grain);
            int inside = 0;
            for (int s = 0; s < 16; ++s)
                inside += insideRod(x + (s % 4 + 0.5) / 4, y + (s / 4 + 0.5) / 4, width, height);
            const double cover = inside / 16.0;
            image.setPixel(x, y,
                           qRgb(clampChannel(168 * light * cover),
                                clampChannel(104 * light * cover),
                                clampChannel(52 * light * cover)));
        }
    }
    return image;
}

QFont letteringFont(double pixelSize) {
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Bold);
    font.setPixelSize(std::max(1, static_cast<int>(pixelSize)));
    return font;
}

// Red bold lettering on black whose line rises slightly to the right, as large
// as fits the picture.
QImage drawCommand(const QString& text, QSize size, double scale) {
    const QSize pixels = size * scale;
    constexpr double rise = -4.0; // degrees; negative turns the line upwards
    QPainterPath path;
    double fontSize = 40 * scale;
    QRectF bounds;
    QTransform turn;
    turn.rotate(rise);
    for (;; fontSize -= 0.25) {
        path = QPainterPath();
        path.addText(0, 0, letteringFont(fontSize), text);
        bounds = turn.map(path).boundingRect();
        if (bounds.width() <= pixels.width() - 3 * scale &&
            bounds.height() <= pixels.height() - 3 * scale)
            break;
    }
    QImage cover(pixels, QImage::Format_RGB32);
    cover.fill(Qt::black);
    {
        QPainter painter(&cover);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate((pixels.width() - bounds.width()) / 2 - bounds.left(),
                          (pixels.height() - bounds.height()) / 2 - bounds.top());
        painter.rotate(rise);
        painter.fillPath(path, Qt::white);
    }
    // The lettering is pure red where it is solid, blending into pure black.
    QImage image(pixels, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            image.setPixel(x, y, qRgb(qGray(cover.pixel(x, y)), 0, 0));
    return image;
}

int nearestColour(const QList<QRgb>& palette, QRgb colour) {
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(colour), dg = qGreen(palette[i]) - qGreen(colour),
                  db = qBlue(palette[i]) - qBlue(colour);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

QImage toPalette(const QImage& image, const QList<QRgb>& palette) {
    QImage indexed(image.size(), QImage::Format_Indexed8);
    indexed.setColorTable(palette);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            indexed.setPixel(x, y, nearestColour(palette, image.pixel(x, y)));
    return indexed;
}

// The program icon: a yellow ball at the lower left, a blue one at the upper
// right. The 32-pixel program icon keeps to 16 colours; the desktop's larger
// and smaller sizes are drawn afresh at their own size in full colour.
QImage drawIcon(int size, bool sixteenColours = true) {
    const double s = size / 32.0;
    const int ball = static_cast<int>(std::lround(17 * s));
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        const double ballScale = ball / 47.0;
        painter.drawImage(QPoint(size - ball, 0), drawBall(brightBlue, ball, ballScale));
        painter.drawImage(QPoint(0, size - ball), drawBall(brightYellow, ball, ballScale));
    }
    if (!sixteenColours)
        return image;
    QList<QRgb> palette{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    for (int level : {48, 90, 130, 170, 210, 255}) {
        palette << qRgb(level, level, 0) << qRgb(0, 0, level);
    }
    palette << qRgb(255, 255, 150) << qRgb(150, 150, 255);
    return toPalette(image, palette);
}

// The maker's logo, 8 bits a pixel with a palette of 256 colours. Its lower
// right corner stays black: the info dialog lays "GmbH" over it in white, so
// that the name reads "MOLVA-Software GmbH".
QImage drawLogo(int scale) {
    QImage image(236 * scale, 125 * scale, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        QFont big = letteringFont(50);
        QPainterPath molva;
        molva.addText(0, 0, big, "MOLVA");
        const QRectF b = molva.boundingRect();
        molva.translate((236 - b.width()) / 2 - b.left(), 12 - b.top());
        QLinearGradient gold(0, 12, 0, 12 + b.height());
        gold.setColorAt(0, QColor(255, 236, 120));
        gold.setColorAt(1, QColor(200, 120, 0));
        painter.fillPath(molva, gold);
        painter.setPen(QPen(QColor(0, 0, 200), 2));
        painter.drawLine(QPointF(14, 80), QPointF(222, 80));
        // "-Software" ends where the info dialog's "GmbH" begins, on the same
        // baseline and in the same white.
        QPainterPath software;
        software.addText(0, 0, letteringFont(14), "-Software");
        const QRectF s = software.boundingRect();
        software.translate(182 - s.right(), 117);
        painter.fillPath(software, Qt::white);
        // Two balls of the game's colours at the left of the lower line.
        painter.resetTransform(); // the balls are drawn at the logo's own resolution
        const double ballScale = 27.0 * scale / 47;
        painter.drawImage(QPoint(16, 92) * scale, drawBall(brightYellow, 27 * scale, ballScale));
        painter.drawImage(QPoint(46, 92) * scale, drawBall(brightBlue, 27 * scale, ballScale));
    }
    QList<QRgb> palette;
    for (int i = 0; i < 128; ++i) // black to gold and beyond to pale yellow
        palette << qRgb(std::min(255, i * 2 + 1), std::min(255, i * 2 * 236 / 255), i * 120 / 127);
    for (int i = 0; i < 64; ++i) // greys up to white
        palette << qRgb(i * 255 / 63, i * 255 / 63, i * 255 / 63);
    for (int i = 0; i < 32; ++i) // yellows
        palette << qRgb(i * 255 / 31, i * 255 / 31, i * 94 / 31 * (i > 24));
    for (int i = 0; i < 32; ++i) // blues
        palette << qRgb(i * 94 / 31 * (i > 24), i * 94 / 31 * (i > 24), i * 255 / 31);
    return toPalette(image, palette);
}

bool save(const QImage& image, const QString& path) {
    if (image.save(path))
        return true;
    std::fprintf(stderr, "make-pictures: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-pictures ASSETS-FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const struct {
        QString name;
        BallLook look;
    } balls[] = {
        {"ball-bright-1", brightYellow},
        {"ball-dim-1", dimYellow},
        {"ball-bright-2", brightBlue},
        {"ball-dim-2", dimBlue},
    };
    const struct {
        QString name;
        const char* text;
        QSize size;
    } commands[] = {
        {"command-new-game", "Neues Spiel", {118, 35}},
        {"command-quit", "Beenden", {89, 30}},
        {"command-info", "Info", {38, 28}},
        {"command-help", "Hilfe", {38, 28}},
    };
    bool ok = true;
    // Each picture at 96 dpi and, as NAME@2x, at twice the resolution for
    // screens with a device pixel ratio of 2.
    for (int scale : {1, 2}) {
        const QString suffix = scale == 1 ? "" : "@2x";
        for (const auto& ball : balls)
            ok &= save(drawBall(ball.look, 47 * scale, scale),
                       out.filePath(ball.name + suffix + ".ppm"));
        ok &= save(drawRod(scale), out.filePath("rod" + suffix + ".ppm"));
        for (const auto& command : commands)
            ok &= save(drawCommand(command.text, command.size, scale),
                       out.filePath(command.name + suffix + ".ppm"));
        ok &= save(drawLogo(scale), out.filePath("logo" + suffix + ".bmp"));
    }
    ok &= save(drawIcon(32).convertToFormat(QImage::Format_RGB32), out.filePath("icon.ppm"));
    ok &= save(drawIcon(64, false), out.filePath("icon@2x.ppm"));
    // The desktop's icons, in the hicolor theme's sizes.
    QDir().mkpath(out.filePath("icons"));
    for (int size : {16, 48, 64, 128, 256})
        ok &= save(drawIcon(size, false), out.filePath(QString("icons/zarvel-%1.png").arg(size)));
    ok &= save(drawIcon(32).convertToFormat(QImage::Format_RGB32),
               out.filePath("icons/zarvel-32.png"));
    return ok ? 0 : 1;
}
