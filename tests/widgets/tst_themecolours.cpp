/*
 * Tests ThemeColours in four parts. It checks the contrast ratio between two colours, and
 * readable(), which changes a colour just enough to reach a given ratio on a background. It also
 * checks the helpers that keep a widget's designed colours while the application palette switches
 * between the style's standard palette and adwaitaDark. switchTheme sets the application palette
 * and processes events so the widgets receive the change. cleanup restores the standard palette
 * after each test, so a dark palette never carries over into the next one.
 */
#include "widgets/linecontrol.h"
#include "palettes.h"
#include "widgets/themecolours.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTest>

using ThemeColours::contrast;
using ThemeColours::readable;

namespace {

// A theme switched while the program runs reaches the widgets through the event loop.
void switchTheme(const QPalette &palette)
{
    QApplication::setPalette(palette);
    // Processing events delivers the palette change to the widgets before the test reads their
    // palettes.
    QCoreApplication::processEvents();
}

} // namespace

class ThemeColoursTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { switchTheme(QApplication::style()->standardPalette()); }

    void contrastRatio_data();
    void contrastRatio();
    void readable_data();
    void readable();
    void captionFollowsThemeSwitch();
    void fixedBackgroundKeepsDarkText();
    void buttonFaceFollowsTheme();
    void lineLightenedOnlyOnDarkWindow();
};

void ThemeColoursTest::contrastRatio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // Black on white gives the largest ratio, 21, and a colour against itself gives the smallest,
    // 1.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << QColor(0, 0, 255) << QColor(0, 0, 255) << 1.0;
    QTest::newRow("blue on white") << QColor(0, 0, 255) << QColor(Qt::white) << 8.592;
    // The same ratio is expected with the arguments swapped.
    QTest::newRow("order does not matter") << QColor(Qt::white) << QColor(0, 0, 255) << 8.592;
    // (118, 118, 118) on white lands just above 4.5, the threshold readable() is asked for below.
    QTest::newRow("mid grey on white") << QColor(118, 118, 118) << QColor(Qt::white) << 4.542;
    QTest::newRow("green on white") << QColor(0, 192, 0) << QColor(Qt::white) << 2.458;
}

void ThemeColoursTest::contrastRatio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // A tolerance of 0.005 matches the three decimal places of the expected ratios.
    QVERIFY2(qAbs(contrast(a, b) - ratio) < 0.005, qPrintable(QString::number(contrast(a, b))));
}

void ThemeColoursTest::readable_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("unchanged");
    QTest::addColumn<bool>("lighter");
    // The three backgrounds are a light grey window, a dark grey one and a dark blue-grey one.
    const QColor light(239, 239, 239), dark(53, 53, 53), breeze(49, 54, 59);
    QTest::newRow("blue on light window") << QColor(0, 0, 255) << light << true << false;
    QTest::newRow("black on light window") << QColor(Qt::black) << light << true << false;
    QTest::newRow("blue on dark window") << QColor(0, 0, 255) << dark << false << true;
    QTest::newRow("blue on breeze dark") << QColor(0, 0, 255) << breeze << false << true;
    QTest::newRow("dark red on dark window") << QColor(128, 0, 0) << dark << false << true;
    // Yellow and light cyan already lie too close to white, so they must be darkened: neither
    // unchanged nor lighter.
    QTest::newRow("yellow on white") << QColor(255, 255, 0) << QColor(Qt::white) << false << false;
    QTest::newRow("light cyan on white") << QColor(192, 255, 255) << QColor(Qt::white) << false << false;
    QTest::newRow("grey on light yellow") << QColor(160, 160, 160) << QColor(255, 255, 192) << false << false;
}

void ThemeColoursTest::readable()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, background);
    QFETCH(bool, unchanged);
    QFETCH(bool, lighter);
    // The third argument is the same in every row; whatever comes back must reach 4.5 against the
    // background.
    const QColor shown = ThemeColours::readable(colour, background, QColor(238, 238, 236), 4.5);
    QVERIFY2(contrast(shown, background) >= 4.5, qPrintable(shown.name()));
    if (unchanged) {
        QCOMPARE(shown, colour);
        return;
    }
    // Only the lightness may move; the hue must stay the designed colour's.
    QCOMPARE(shown.hslHue(), colour.hslHue());
    QCOMPARE(shown.lightness() > colour.lightness(), lighter);
    // Just enough: a step back towards the designed colour would not read.
    const QColor halfway = QColor::fromRgbF((shown.redF() + colour.redF()) / 2, (shown.greenF() + colour.greenF()) / 2,
                                            (shown.blueF() + colour.blueF()) / 2);
    // The midpoint between the shown and the designed colour must fall below 4.5, so readable()
    // did not overshoot by a large margin.
    QVERIFY(contrast(halfway, background) < 4.5);
}

void ThemeColoursTest::captionFollowsThemeSwitch()
{
    QWidget window;
    auto *blue = new QLabel(QStringLiteral("Цена :"), &window);
    auto *black = new QLabel(QStringLiteral("ед.цена квтч"), &window);
    // Under the standard palette the captions keep exactly the colours they were given.
    ThemeColours::setTextColour(blue, QColor(0, 0, 255));
    ThemeColours::setTextColour(black, Qt::black);
    QCOMPARE(blue->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(black->palette().color(QPalette::WindowText), QColor(Qt::black));

    // On the dark window, pure blue (hue 240) must be lightened to reach 4.5 while keeping its
    // hue.
    switchTheme(adwaitaDark());
    const QColor window_ = adwaitaDark().color(QPalette::Window);
    const QColor shownBlue = blue->palette().color(QPalette::WindowText);
    QVERIFY(contrast(shownBlue, window_) >= 4.5);
    QCOMPARE(shownBlue.hslHue(), 240);
    // A black caption takes the theme's own window text colour rather than a lightened black.
    QCOMPARE(black->palette().color(QPalette::WindowText), adwaitaDark().color(QPalette::WindowText));
    // The caption's own colour does not stop the window background from following the theme.
    QCOMPARE(blue->palette().color(QPalette::Window), window_);

    // After switching back to the standard palette, both captions show their designed colours
    // again.
    switchTheme(QApplication::style()->standardPalette());
    QCOMPARE(blue->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(black->palette().color(QPalette::WindowText), QColor(Qt::black));
}

void ThemeColoursTest::fixedBackgroundKeepsDarkText()
{
    // The dark palette is switched on before the edit exists, so setFixedBackground is checked on
    // a widget created under it.
    switchTheme(adwaitaDark());
    QWidget window;
    auto *edit = new QLineEdit(&window);
    // The fixed light-yellow background keeps black text under the dark palette, and disabled text
    // must still reach 3 against it.
    ThemeColours::setFixedBackground(edit, QColor(255, 255, 192));
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(255, 255, 192));
    QCOMPARE(edit->palette().color(QPalette::Text), QColor(Qt::black));
    QVERIFY(contrast(edit->palette().color(QPalette::Disabled, QPalette::Text), QColor(255, 255, 192)) >= 3.0);

    // After switching back, only Base stays fixed, while Text follows the application palette.
    switchTheme(QApplication::style()->standardPalette());
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(255, 255, 192));
    QCOMPARE(edit->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
}

void ThemeColoursTest::buttonFaceFollowsTheme()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    // While the button face is on, the edit's Base is the palette's Button colour and follows a
    // theme switch; once turned off, Base is the theme's own Base colour again.
    ThemeColours::setButtonFace(edit, true);
    QCOMPARE(edit->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
    switchTheme(adwaitaDark());
    QCOMPARE(edit->palette().color(QPalette::Base), adwaitaDark().color(QPalette::Button));
    ThemeColours::setButtonFace(edit, false);
    QCOMPARE(edit->palette().color(QPalette::Base), adwaitaDark().color(QPalette::Base));
    switchTheme(QApplication::style()->standardPalette());
    QCOMPARE(edit->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

void ThemeColoursTest::lineLightenedOnlyOnDarkWindow()
{
    QWidget window;
    auto *green = new LineControl(QStringLiteral("green"), QPoint(0, 0), QPoint(10, 0), QColor(0, 192, 0),
                                  Qt::SolidLine, &window);
    auto *black = new LineControl(QStringLiteral("black"), QPoint(0, 5), QPoint(10, 5), Qt::black, Qt::SolidLine,
                                  &window);
    auto *darkRed = new LineControl(QStringLiteral("darkRed"), QPoint(0, 8), QPoint(10, 8), QColor(128, 0, 0),
                                    Qt::DashLine, &window);
    // With the standard palette, no line's shown colour differs from its designed colour.
    for (LineControl *line : {green, black, darkRed})
        QCOMPARE(line->shownColour(), line->colour());

    switchTheme(adwaitaDark());
    const QColor background = adwaitaDark().color(QPalette::Window);
    // Under the dark palette, black becomes the theme's window text, green stays as designed, and
    // dark red is lightened to at least 3 while keeping hue 0.
    QCOMPARE(black->shownColour(), adwaitaDark().color(QPalette::WindowText));
    QCOMPARE(green->shownColour(), green->colour()); // reads on dark grey as it is
    QVERIFY(contrast(darkRed->shownColour(), background) >= 3.0);
    QCOMPARE(darkRed->shownColour().hslHue(), 0);
}

QTEST_MAIN(ThemeColoursTest)
#include "tst_themecolours.moc"
