#pragma once

// The program's pictures, read from its resources.

class QIcon;
class QPixmap;
class QString;

namespace Form {

// A picture of the resources, read in its known format without guessing: the guess would load
// every image format plugin Qt has and slow the start down.
QPixmap resourcePicture(const QString &path, const char *format = "png");
// A picture of the resources in binary PPM (P6, 8 bits a channel), read here without Qt's
// image readers: even one told the format looks through every image plugin's keys first, a few
// milliseconds of the start. Null when the file is not such a picture.
QPixmap resourcePpm(const QString &path);
// The lightning bolt every window shows.
QIcon programIcon();

} // namespace Form
