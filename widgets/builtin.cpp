#include "builtin.h"

#include <QByteArrayView>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QResource>
#include <cctype>

namespace {

// Takes `prefix` off the front of `rest`, if it is there.
bool takePrefix(QByteArrayView& rest, QByteArrayView prefix) {
    if (!rest.startsWith(prefix))
        return false;
    rest = rest.sliced(prefix.size());
    return true;
}

// Takes the decimal number off the front of `rest`, after any white space.
int takeNumber(QByteArrayView& rest) {
    while (!rest.isEmpty() && std::isspace(uchar(rest.front())))
        rest = rest.sliced(1);
    int value = 0;
    while (!rest.isEmpty() && std::isdigit(uchar(rest.front()))) {
        value = value * 10 + (rest.front() - '0');
        rest = rest.sliced(1);
    }
    return value;
}

QPixmap loadPpm(const QString& path) {
    const QResource resource(path);
    QByteArrayView rest(resource.data(), resource.size());
    if (resource.compressionAlgorithm() != QResource::NoCompression || !takePrefix(rest, "P6"))
        return {};
    const int width = takeNumber(rest);
    const int height = takeNumber(rest);
    const int maximum = takeNumber(rest);
    // One white space, then three bytes a pixel. (A width or height of 0
    // makes an empty picture, which is a null one.)
    if (maximum != 255 || rest.size() < 1 + 3LL * width * height)
        return {};
    const auto* pixels = reinterpret_cast<const uchar*>(rest.data() + 1);
    return QPixmap::fromImage(QImage(pixels, width, height, 3 * width, QImage::Format_RGB888));
}

QPixmap load(const QString& path) {
    return path.endsWith(".ppm") ? loadPpm(path) : QPixmap(path);
}

bool sharpScreen() {
    return qApp && qApp->devicePixelRatio() > 1.0;
}

} // namespace

QPixmap builtInPicture(const char* path) {
    const QString plain = QString::fromLatin1(path);
    if (sharpScreen()) {
        const int dot = int(plain.lastIndexOf('.'));
        QPixmap sharp = load(plain.left(dot) + "@2x" + plain.mid(dot));
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return load(plain);
}

QIcon builtInIcon(const char* path) {
    QIcon icon(load(QString::fromLatin1(path)));
    if (sharpScreen())
        icon.addPixmap(builtInPicture(path));
    return icon;
}

QString builtInText(const char* name) {
    QFile file(QString(":/assets/texts/%1.txt").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {}; // the resource is part of the binary; this cannot happen
    return QString::fromUtf8(file.readAll());
}
