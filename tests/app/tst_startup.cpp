#include "app/splashwindow.h"
#include "app/startup.h"
#include "bill/ui/calcwindow.h"
#include "controls.h"
#include "widgets/windowlifetime.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QTest>

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void splashLooksAsLaidOut();
    void clickOnSplashOpensMainWindowForGood();
    void programEndsWithItsLastWindow();
    void unloadedWindowComesBackAfresh();
};

void StartupTest::splashLooksAsLaidOut()
{
    Startup::showSplash();
    auto *splash = Windows::find<SplashWindow>();
    QVERIFY(splash);
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    auto *picture = control<PictureControl>(splash, "Image1");
    QCOMPARE(picture->geometry(), QRect(0, 0, 352, 288));
    QCOMPARE(picture->pixmap().size(), QSize(352, 288));
    // The hand cursor comes just after the window shows.
    QTRY_COMPARE(picture->cursor().shape(), Qt::PointingHandCursor);
    Windows::unload(splash);
}

void StartupTest::clickOnSplashOpensMainWindowForGood()
{
    Startup::showSplash();
    QPointer<SplashWindow> splash = Windows::find<SplashWindow>();
    QVERIFY(splash);
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QVERIFY(!Windows::find<CalcWindow>());

    QTest::mouseClick(control<PictureControl>(splash, "Image1"), Qt::LeftButton,
                      Qt::NoModifier, QPoint(100, 100));
    CalcWindow *calc = Windows::find<CalcWindow>();
    QVERIFY(calc);
    QVERIFY(calc->isVisible());
    QVERIFY(!Windows::find<SplashWindow>());
    QTRY_VERIFY(splash.isNull());
    delete calc;
}

void StartupTest::programEndsWithItsLastWindow()
{
    CalcWindow *calc = Windows::show<CalcWindow>();
    QVERIFY(QTest::qWaitForWindowExposed(calc));
    QTimer::singleShot(0, calc, [calc] { Windows::unload(calc); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // watchdog
    QCOMPARE(QApplication::exec(), 0);
}

void StartupTest::unloadedWindowComesBackAfresh()
{
    CalcWindow *first = Windows::show<CalcWindow>();
    control<QLineEdit>(first, "D1")->setText(QStringLiteral("42"));
    Windows::unload(first);
    CalcWindow *second = Windows::show<CalcWindow>();
    QVERIFY(second != first);
    QCOMPARE(control<QLineEdit>(second, "D1")->text(), QString());
    delete second;
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
