#include "builtin.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QResource>
#include <cctype>

namespace {

// Reads the decimal number at `at`, after any white space.
int number(const uchar* data, qint64 size, qint64& at) {
    while (at < size && std::isspace(data[at]))
        ++at;
    int value = 0;
    while (at < size && std::isdigit(data[at]))
        value = value * 10 + (data[at++] - '0');
    return value;
}

QPixmap readPpm(const QString& path) {
    const QResource resource(path);
    const uchar* data = resource.data();
    const qint64 size = resource.size();
    if (!data || resource.compressionAlgorithm() != QResource::NoCompression || size < 2 ||
        data[0] != 'P' || data[1] != '6')
        return {};
    qint64 at = 2;
    const int width = number(data, size, at);
    const int height = number(data, size, at);
    const int maximum = number(data, size, at);
    ++at; // the single white space before the pixels
    if (maximum != 255 || width <= 0 || height <= 0 || at + 3LL * width * height > size)
        return {};
    return QPixmap::fromImage(QImage(data + at, width, height, 3 * width, QImage::Format_RGB888));
}

QPixmap read(const QString& path) {
    return path.endsWith(".ppm") ? readPpm(path) : QPixmap(path);
}

bool sharpScreen() {
    return qApp && qApp->devicePixelRatio() > 1.0;
}

} // namespace

QPixmap builtInPicture(const char* path) {
    const QString plain = QString::fromLatin1(path);
    if (sharpScreen()) {
        const int dot = int(plain.lastIndexOf('.'));
        QPixmap sharp = read(plain.left(dot) + "@2x" + plain.mid(dot));
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return read(plain);
}

QIcon builtInIcon(const char* path) {
    QIcon icon(read(QString::fromLatin1(path)));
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
