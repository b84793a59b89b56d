/*
 * Tests ThemeStyle wrapped around Fusion. Under two dark palettes, a check box's indicator edge
 * must stand out from the window by at least ThemeColours::lineContrast, ticked or not. Under a
 * light palette, the check box must come out pixel for pixel as plain Fusion draws it. draw()
 * renders one check box at its size hint with the given style and palette, and returns the image
 * together with the indicator rectangle.
 */
#include "palettes.h"
#include "widgets/themecolours.h"
#include "widgets/themestyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// The box drawn for a check box, and where its edge is.
struct Drawn
{
    QImage image;
    // In the check box's own coordinates, the same as the grabbed image's.
    QRect indicator;
};

// The check box exists only for the duration of the call; the style passed in stays owned by the
// caller.
Drawn draw(QStyle *style, const QPalette &colours, bool ticked)
{
    QCheckBox box(QStringLiteral("Сменен електромер"));
    box.setStyle(style);
    box.setPalette(colours);
    box.setChecked(ticked);
    box.resize(box.sizeHint());
    QStyleOptionButton option;
    // initFrom copies the box's rectangle, palette and state, so the indicator rectangle matches
    // the size the box was given.
    option.initFrom(&box);
    return {box.grab().toImage(), style->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box)};
}

} // namespace

class ThemeStyleTest : public QObject
{
    Q_OBJECT

private slots:
    void checkBoxSeenInADarkTheme_data();
    void checkBoxSeenInADarkTheme();
    void lightThemeDrawnAsTheDesktopDraws();
};

void ThemeStyleTest::checkBoxSeenInADarkTheme_data()
{
    QTest::addColumn<QPalette>("colours");
    QTest::addColumn<bool>("ticked");
    const QPalette adwaita = adwaitaDark();
    const QPalette breeze = breezeDark();
    QTest::newRow("Adwaita dark, not ticked") << adwaita << false;
    QTest::newRow("Adwaita dark, ticked") << adwaita << true;
    QTest::newRow("Breeze Dark, not ticked") << breeze << false;
    QTest::newRow("Breeze Dark, ticked") << breeze << true;
}

// The box's edge reads against the window as a line must, whether ticked or not.
void ThemeStyleTest::checkBoxSeenInADarkTheme()
{
    QFETCH(QPalette, colours);
    QFETCH(bool, ticked);
    // Each data row builds a fresh ThemeStyle over a new Fusion.
    ThemeStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    const Drawn drawn = draw(&style, colours, ticked);
    const QRect box = drawn.indicator;
    const QColor window = colours.color(QPalette::Window);
    // Samples the middle of each of the indicator's four sides, on its outermost pixels.
    for (const QPoint edge : {QPoint(box.left(), box.center().y()), QPoint(box.center().x(), box.top()),
                              QPoint(box.right(), box.center().y()), QPoint(box.center().x(), box.bottom())}) {
        const double contrast = ThemeColours::contrast(drawn.image.pixelColor(edge), window);
        QVERIFY2(contrast >= ThemeColours::lineContrast,
                 qPrintable(QStringLiteral("%1 at %2,%3").arg(contrast).arg(edge.x()).arg(edge.y())));
    }
}

// A light theme's check box is the desktop style's own, pixel for pixel.
void ThemeStyleTest::lightThemeDrawnAsTheDesktopDraws()
{
    // Only four roles are set; every other role keeps QPalette's default.
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    ThemeStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    // The comparison style is plain Fusion, deleted when the test returns.
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const bool ticked : {false, true})
        QCOMPARE(draw(&style, light, ticked).image, draw(plain.get(), light, ticked).image);
}

QTEST_MAIN(ThemeStyleTest)
#include "tst_themestyle.moc"
