/*
 * Tests Form::resourcePpm, the reader of binary PPM pictures. An image that Qt itself saves as PPM
 * must come back with the same size and pixels, and each malformed file must give a null pixmap.
 * Files are written into a temporary folder owned by the test object.
 */
#include "testfiles.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

// The splash picture's own reader of binary PPM files.
class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatQtWrites();
    void refusesWhatIsNoSuchPicture_data();
    void refusesWhatIsNoSuchPicture();

private:
    // The folder and its files are removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

void PicturesTest::readsWhatQtWrites()
{
    QImage image(5, 3, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 50, y * 100, 255 - x * y * 10));
    }
    const QString path = m_dir.filePath(QStringLiteral("written.ppm"));
    QVERIFY(image.save(path, "PPM"));
    const QPixmap read = Form::resourcePpm(path);
    QCOMPARE(read.size(), image.size());
    // Both sides are converted to RGB32, so the comparison is between colours rather than storage
    // formats.
    QCOMPARE(read.toImage().convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
}

void PicturesTest::refusesWhatIsNoSuchPicture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A 2 by 2 image at 3 bytes a pixel has a body of 12 bytes, exactly what a valid 8-bit P6 file
    // of that size needs.
    const QByteArray pixels(2 * 2 * 3, '\x7f');
    QTest::newRow("text PPM") << QByteArray("P3\n2 2\n255\n") + pixels;
    QTest::newRow("16 bits a channel") << QByteArray("P6\n2 2\n65535\n") + pixels + pixels;
    // Only 11 of the 12 pixel bytes are present.
    QTest::newRow("pixels cut short") << QByteArray("P6\n2 2\n255\n") + pixels.left(11);
    QTest::newRow("no size") << QByteArray("P6\n\n255\n") + pixels;
    // The header declares 2000000000 × 2 pixels, while only 12 bytes follow it.
    QTest::newRow("huge width") << QByteArray("P6\n2000000000 2\n255\n") + pixels;
    // The maximum value runs straight into the pixel bytes, with no separating white space.
    QTest::newRow("no white space before the pixels") << QByteArray("P6\n2 2\n255") + pixels;
    QTest::newRow("empty") << QByteArray();
}

void PicturesTest::refusesWhatIsNoSuchPicture()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("picture.ppm"));
    writeAll(path, bytes);
    QVERIFY(Form::resourcePpm(path).isNull());
}

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
