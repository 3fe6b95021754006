/*
 * Turns a binary PPM resource into a pixmap by reading its header by hand; a resource that is
 * missing, compressed or refused by the header checks gives a null pixmap.
 */
#include "builtinpicture.h"

#include <QImage>
#include <QResource>
#include <cctype>

namespace {

// Reads the decimal number at `at`, after any white space.
int number(const uchar* data, qint64 size, qint64& at) {
    while (at < size && std::isspace(data[at]))
        ++at;
    // Without a digit this stays 0, which the caller refuses for all three numbers.
    int value = 0;
    while (at < size && std::isdigit(data[at]))
        value = value * 10 + (data[at++] - '0');
    return value;
}

} // namespace

QPixmap builtInPicture(const char* path) {
    const QResource resource(QString::fromLatin1(path));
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
    // The rows are packed, so their length is given: 47 pixels take 141 bytes, where QImage would
    // by default expect 144.
    return QPixmap::fromImage(QImage(data + at, width, height, 3 * width, QImage::Format_RGB888));
}
