#include "widgets/pictures.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>

#include <utility>

namespace Form {

QPixmap resourcePicture(const QString &path, const char *format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

QPixmap resourcePpm(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A resource stored uncompressed is mapped where it lies; anything else is read.
    QByteArray read;
    const uchar *bytes = file.map(0, file.size());
    qsizetype size = file.size();
    if (!bytes) {
        read = file.readAll();
        bytes = reinterpret_cast<const uchar *>(read.constData());
        size = read.size();
    }
    // The header: "P6", then width, height and the largest value, each after white space;
    // one white space character ends it.
    const auto isSpace = [](uchar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    const auto isDigit = [](uchar c) { return c >= '0' && c <= '9'; };
    qsizetype at = 2;
    const auto number = [&]() -> int {
        while (at < size && isSpace(bytes[at]))
            ++at;
        int value = 0;
        const qsizetype start = at;
        while (at < size && isDigit(bytes[at]) && at - start < 6)
            value = value * 10 + (bytes[at++] - '0');
        const bool tooLong = at < size && isDigit(bytes[at]);
        return at > start && !tooLong ? value : -1;
    };
    if (size < 2 || bytes[0] != 'P' || bytes[1] != '6')
        return {};
    const int width = number();
    const int height = number();
    const int largest = number();
    if (width <= 0 || height <= 0 || largest != 255 || at >= size || !isSpace(bytes[at]))
        return {};
    ++at;
    if (size - at < qsizetype(width) * 3 * height)
        return {};
    // Straight into the screen's own format, so that the pixmap takes the pixels as they are.
    QImage image(width, height, QImage::Format_RGB32);
    const uchar *from = bytes + at;
    for (int y = 0; y < height; ++y) {
        auto *to = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x, from += 3)
            to[x] = qRgb(from[0], from[1], from[2]);
    }
    return QPixmap::fromImage(std::move(image));
}

QIcon programIcon()
{
    return QIcon(resourcePicture(QStringLiteral(":/lightning.png")));
}

} // namespace Form

