// The desktop icons: one drawing at every size, matching the window icon.

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The macro is a string literal pasted in front, so the folder is fixed when the test is compiled,
// not found at run time.
const QString themeFolder = QStringLiteral(SMETKA_SOURCE_DIR "/src/resources/icons/hicolor");
const QString appId = QStringLiteral("bg.smetka.Smetka");

// Builds the themed PNG path for one size: for 16 the %2 placeholder is filled twice, giving
// themeFolder/16x16/apps/ then the app id and .png.
QString pngIcon(int size)
{
    return QStringLiteral("%1/%2x%2/apps/%3.png").arg(themeFolder).arg(size).arg(appId);
}

// Share of the square the bolt covers; alike at every size if every size shows one drawing.
double coverage(const QImage &image)
{
    // Sums the alpha of every pixel; a fully opaque pixel adds 255, a clear one 0.
    qint64 alpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            alpha += qAlpha(image.pixel(x, y));
    // Divides by the largest sum possible, so an all-clear image gives 0.0 and an all-opaque one
    // 1.0; a 16x16 image with 128 opaque pixels and the rest clear gives 0.5.
    return double(alpha) / (255.0 * image.width() * image.height());
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void everySizeIsTheBoltOnClearGround_data();
    void everySizeIsTheBoltOnClearGround();
    void themeIconOutlinesTheWindowIcon();
    void scalableIconIsAnSvgOfTheDesignGrid();
    void windowsIconHoldsTheSameDrawingAtFourSizes();
};

void TestIcons::everySizeIsTheBoltOnClearGround_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {16, 32, 48, 64, 128})
        QTest::addRow("%dpx", size) << size;
}

void TestIcons::everySizeIsTheBoltOnClearGround()
{
    QFETCH(int, size);
    QImage image(pngIcon(size));
    QVERIFY2(!image.isNull(), qPrintable(pngIcon(size)));
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    // Converting first means pixel() yields plain ARGB values whatever format the PNG was stored
    // in.
    image = image.convertToFormat(QImage::Format_ARGB32);

    // The bolt runs from the top right corner to the bottom left one.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    // The bottom right corner lies off the bolt's diagonal just as the top left does, so both must
    // be fully clear.
    QCOMPARE(qAlpha(image.pixel(size - 1, size - 1)), 0);
    // For 16 this reads pixel (8, 8); for 128, pixel (64, 64).
    const QRgb centre = image.pixel(size / 2, size / 2);
    QCOMPARE(qAlpha(centre), 255);
    // Red must beat each other channel more than twofold: (200, 60, 40) passes, (200, 120, 40)
    // fails.
    QVERIFY2(qRed(centre) > 2 * qGreen(centre) && qRed(centre) > 2 * qBlue(centre),
             "the bolt is red");

    // The 128px PNG is the reference, so its own row compares it with itself and always passes
    // this step.
    const QImage largest = QImage(pngIcon(128)).convertToFormat(QImage::Format_ARGB32);
    // 0.03 lets the covered share differ by three points of the square, e.g. 0.41 against 0.43
    // passes.
    QVERIFY(qAbs(coverage(image) - coverage(largest)) < 0.03);
}

void TestIcons::themeIconOutlinesTheWindowIcon()
{
    const QImage theme = QImage(pngIcon(32)).convertToFormat(QImage::Format_ARGB32);
    const QImage window(QStringLiteral(SMETKA_SOURCE_DIR "/src/resources/lightning.png"));
    // The loop below reads a fixed 32x32 grid, so the sizes must match before it runs.
    QCOMPARE(window.size(), theme.size());
    // The window icon's palette keeps a pixel exactly where the smooth drawing is not faint.
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((qAlpha(theme.pixel(x, y)) >= 40) != (qAlpha(window.pixel(x, y)) > 0))
                ++differing;
    QCOMPARE(differing, 0);
}

void TestIcons::scalableIconIsAnSvgOfTheDesignGrid()
{
    QFile file(QStringLiteral("%1/scalable/apps/%2.svg").arg(themeFolder, appId));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QStringLiteral("svg"));
    QCOMPARE(xml.namespaceUri(), QStringLiteral("http://www.w3.org/2000/svg"));
    // The attribute must match character for character, so an equivalent viewBox written with
    // other spacing fails.
    QCOMPARE(xml.attributes().value(QStringLiteral("viewBox")), QStringLiteral("0 0 32 32"));
    int paths = 0;
    while (!xml.atEnd()) {
        // Counts path elements at any depth below the root, not only its direct children.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("path"))
            ++paths;
    }
    // Checked after the loop, so a file that breaks off midway fails here rather than merely
    // giving a short count.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(paths, 4);
}

void TestIcons::windowsIconHoldsTheSameDrawingAtFourSizes()
{
    QImageReader reader(QStringLiteral(SMETKA_SOURCE_DIR "/src/resources/windows/smetka.ico"), "ico");
    QCOMPARE(reader.imageCount(), 4);
    QList<int> sizes;
    for (int i = 0; i < 4; ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.width(), image.height());
        const int size = image.width();
        sizes << size;
        // 16, 32 and 48 have themed PNGs to match pixel for pixel; 256 has none, so it gets the
        // same corner, centre and coverage checks as the PNGs do.
        if (size != 256) {
            QCOMPARE(image, QImage(pngIcon(size)).convertToFormat(QImage::Format_ARGB32));
            continue;
        }
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        const QRgb centre = image.pixel(size / 2, size / 2);
        QCOMPARE(qAlpha(centre), 255);
        QVERIFY(qRed(centre) > 2 * qGreen(centre) && qRed(centre) > 2 * qBlue(centre));
        const QImage largest = QImage(pngIcon(128)).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(qAbs(coverage(image) - coverage(largest)) < 0.03);
    }
    // Compared as an ordered list, so the sizes must also appear in the file in this order.
    QCOMPARE(sizes, (QList<int>{16, 32, 48, 256}));
}

QTEST_GUILESS_MAIN(TestIcons)
#include "tst_icons.moc"
