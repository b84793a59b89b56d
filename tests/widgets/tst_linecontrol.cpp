/*
 * Checks that a LineControl built from two end points, given in either order, takes exactly the
 * rectangle those points span and paints it black on a white form. Each data row gives the end
 * points and the expected pixel rectangle. The test first compares the widget's geometry, then
 * grabs the shown form and checks all 400 pixels of the 20 by 20 area.
 */
#include "widgets/linecontrol.h"

#include <QImage>
#include <QTest>

// Lines are placed and drawn from their two end points, whichever way they run.
class LineControlTest : public QObject
{
    Q_OBJECT

private slots:
    void drawsFromEndToEnd_data();
    void drawsFromEndToEnd();
};

void LineControlTest::drawsFromEndToEnd_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("pixels"); // the line's pixels, both ends included

    // From y 3 to y 15 is 15 − 3 + 1 = 13 pixels, hence QRect(5, 3, 1, 13); the "up" row swaps the
    // points and must give the same rectangle.
    QTest::newRow("down") << QPoint(5, 3) << QPoint(5, 15) << QRect(5, 3, 1, 13);
    QTest::newRow("up") << QPoint(5, 15) << QPoint(5, 3) << QRect(5, 3, 1, 13);
    QTest::newRow("right") << QPoint(2, 7) << QPoint(17, 7) << QRect(2, 7, 16, 1);
    QTest::newRow("left") << QPoint(17, 7) << QPoint(2, 7) << QRect(2, 7, 16, 1);
    // A line whose ends coincide still covers one pixel.
    QTest::newRow("one point") << QPoint(9, 9) << QPoint(9, 9) << QRect(9, 9, 1, 1);
}

void LineControlTest::drawsFromEndToEnd()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, pixels);

    QWidget form;
    form.resize(20, 20);
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, Qt::white);
    form.setPalette(palette);
    // Auto-fill paints the white window colour, so every pixel outside the line has a known value
    // to compare against.
    form.setAutoFillBackground(true);
    auto *line = new LineControl(QStringLiteral("Line1"), from, to, Qt::black, Qt::SolidLine, &form);
    QCOMPARE(line->geometry(), pixels);
    form.show();
    // The grab waits until the window is exposed, so the form has been painted before its pixels
    // are read.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QImage image = form.grab().toImage();
    for (int y = 0; y < form.height(); ++y) {
        for (int x = 0; x < form.width(); ++x) {
            // Black inside the expected rectangle and white elsewhere, so a line one pixel too
            // long or too short fails at its end pixel.
            const QColor expected = pixels.contains(x, y) ? QColor(Qt::black) : QColor(Qt::white);
            if (image.pixelColor(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(image.pixelColor(x, y).name())));
        }
    }
}

QTEST_MAIN(LineControlTest)
#include "tst_linecontrol.moc"
