/*
 * Drives the startup path through Shell: start shows the splash window, a click or key on it
 * replaces it with the calculator window, and showMain opens that window directly. init builds a
 * fresh Shell over a temporary folder for every test and cleanup destroys it, so no window or
 * state carries over. The tests check the splash picture pixel for pixel, check that leaving the
 * splash removes it for good and that the event loop ends with the last window, and check that an
 * unloaded window comes back empty.
 */
#include "app/shell.h"
#include "app/splashwindow.h"
#include "bill/ui/calcwindow.h"
#include "controls.h"
#include "shellfiles.h"
#include "widgets/windowlifetime.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <memory>

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void splashLooksAsLaidOut();
    void clickOnSplashOpensMainWindowForGood_data();
    void clickOnSplashOpensMainWindowForGood();
    void programEndsWithItsLastWindow();
    void unloadedWindowComesBackAfresh();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<Shell> m_shell;
};

void StartupTest::init()
{
    QVERIFY(m_folder.isValid());
    m_shell = std::make_unique<Shell>(shellFilesIn(m_folder.path()));
}

void StartupTest::cleanup()
{
    m_shell.reset();
}

void StartupTest::splashLooksAsLaidOut()
{
    SplashWindow *splash = m_shell->start();
    QCOMPARE(m_shell->find<SplashWindow>(), splash);
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    auto *picture = control<PictureControl>(splash, "Image1");
    QCOMPARE(picture->geometry(), QRect(0, 0, 352, 288));
    QCOMPARE(picture->pixmap().size(), QSize(352, 288));
    // The picture as Qt's own reader sees the file, pixel for pixel.
    QImage stored(QStringLiteral(":/meter.ppm"), "PPM");
    QVERIFY(!stored.isNull());
    // Both sides are converted to RGB32 so that a difference in pixel format alone does not fail
    // the comparison.
    QCOMPARE(picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32), stored.convertToFormat(QImage::Format_RGB32));
    // The picture, its name, the hand cursor and the icon come just after the window shows.
    QTRY_COMPARE(picture->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(picture->isVisible());
    QCOMPARE(picture->accessibleName(), QStringLiteral("Щракнете или натиснете Enter, за да продължите"));
    QVERIFY(!splash->windowIcon().isNull());
    Windows::unload(splash);
}

void StartupTest::clickOnSplashOpensMainWindowForGood_data()
{
    QTest::addColumn<int>("key"); // none: a click on the picture
    QTest::newRow("click") << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void StartupTest::clickOnSplashOpensMainWindowForGood()
{
    QFETCH(int, key);
    // A QPointer is used because the splash is expected to be deleted once it is left; it then
    // reads as null instead of dangling.
    QPointer<SplashWindow> splash = m_shell->start();
    QVERIFY(splash);
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QVERIFY(!m_shell->find<CalcWindow>());

    if (key == 0) {
        // The point (100, 100) lies well inside the 352 × 288 picture.
        QTest::mouseClick(control<PictureControl>(splash, "Image1"), Qt::LeftButton, Qt::NoModifier,
                          QPoint(100, 100));
    } else {
        // The splash has the keyboard from the start.
        QTRY_COMPARE(QApplication::focusWidget(), splash.data());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    }
    CalcWindow *calc = m_shell->find<CalcWindow>();
    QVERIFY(calc);
    QVERIFY(calc->isVisible());
    QVERIFY(!m_shell->find<SplashWindow>());
    // The deletion may happen only when control returns to the event loop, so the pointer is
    // polled until it clears.
    QTRY_VERIFY(splash.isNull());
}

void StartupTest::programEndsWithItsLastWindow()
{
    CalcWindow *calc = m_shell->showMain();
    QVERIFY(QTest::qWaitForWindowExposed(calc));
    // The unload is queued with a zero delay so that it runs once exec has started; exec should
    // then return 0 when the last window goes.
    QTimer::singleShot(0, calc, [calc] { Windows::unload(calc); });
    // If the loop never ends, this exits it with 1 after five seconds, failing the comparison
    // instead of hanging.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // watchdog
    QCOMPARE(QApplication::exec(), 0);
}

void StartupTest::unloadedWindowComesBackAfresh()
{
    CalcWindow *first = m_shell->showMain();
    control<QLineEdit>(first, "D1")->setText(QStringLiteral("42"));
    Windows::unload(first);
    CalcWindow *second = m_shell->showMain();
    QVERIFY(second != first);
    QCOMPARE(control<QLineEdit>(second, "D1")->text(), QString());
    delete second;
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
