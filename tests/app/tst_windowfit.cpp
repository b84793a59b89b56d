#include "activation.h"
#include "app/shell.h"
#include "appliance/ui/appliancewindow.h"
#include "archive/ui/savewindow.h"
#include "bill/ui/calcwindow.h"
#include "help/ui/helpwindow.h"
#include "history/ui/historywindow.h"
#include "homes/ui/homeswindow.h"
#include "invoice/ui/invoicecheckwindow.h"
#include "invoice/ui/pricelistwindow.h"
#include "modalanswer.h"
#include "shellfiles.h"
#include "testfiles.h"
#include "widgets/windowlifetime.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QHeaderView>
#include <QTableView>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

// Every window on a common laptop: a screen of 1366 × 768 with a panel leaves 1366 × 728.
// The test runs on an offscreen screen of that size (see main below).
const QSize laptop(1366, 728);

class WindowFitTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithinTheScreen_data();
    void opensWithinTheScreen();
    void largeCheckKeepsItsButtonsAndTotalsInView();

private:
    QWidget *open(const QString &name);

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<MessageLog> m_log;
};

void WindowFitTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), laptop);
}

void WindowFitTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_shell = std::make_unique<Shell>(shellFilesIn(m_folder->path()));
    m_log = std::make_unique<MessageLog>();
}

void WindowFitTest::cleanup()
{
    m_shell.reset(); // and its windows
    m_log.reset();
    m_folder.reset();
}

// Opens the window of the given objectName the way the program does.
QWidget *WindowFitTest::open(const QString &name)
{
    Shell &shell = *m_shell;
    const std::map<QString, std::function<QWidget *()>> openers = {
        {QStringLiteral("Calc"), [&shell] { return shell.showMain(); }},
        {QStringLiteral("Save"), [&shell] { return shell.showSave(); }},
        {QStringLiteral("kv_calc"), [&shell] { return shell.showAppliance(); }},
        {QStringLiteral("Help"), [&shell] { return shell.showHelp(); }},
        {QStringLiteral("Istoria"), [&shell] { return shell.showHistory(); }},
        {QStringLiteral("Ceni"), [&shell] { return shell.showPriceList(); }},
        {QStringLiteral("Proverka"), [&shell] { return shell.showInvoiceCheck(); }},
        {QStringLiteral("Obekti"), [&shell] { return shell.showHomes(); }},
    };
    QWidget *window = openers.at(name)();
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("the window did not show");
    return window;
}

namespace {

// The buttons and fields of the window that are shown but cut off by its edge.
QStringList cutOff(QWidget *window)
{
    QStringList names;
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (!qobject_cast<QAbstractButton *>(control) && !qobject_cast<QLineEdit *>(control))
            continue;
        if (!control->isVisibleTo(window) || control->window() != window)
            continue;
        // Fields in a scroll area are scrolled to; the area itself must be in view.
        QWidget *shown = control;
        for (QWidget *up = control->parentWidget(); up && up != window; up = up->parentWidget()) {
            if (up->objectName() == QLatin1String("qt_scrollarea_viewport"))
                shown = up;
        }
        const QRect where(shown->mapTo(window, QPoint(0, 0)), shown->size());
        if (!window->rect().contains(where))
            names << (control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                                      : control->objectName());
    }
    return names;
}

} // namespace

void WindowFitTest::opensWithinTheScreen_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"Calc", "Save", "kv_calc", "Help", "Istoria", "Ceni", "Proverka", "Obekti"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void WindowFitTest::opensWithinTheScreen()
{
    QFETCH(QString, name);
    QWidget *window = open(name);
    QCOMPARE(window->objectName(), name);
    const QRect available = window->screen()->availableGeometry();
    // Its frame as the platform draws it, and as large as a desktop's title bar may be.
    const QRect framed = window->frameGeometry();
    QVERIFY2(available.contains(framed), qPrintable(QStringLiteral("%1,%2 %3×%4")
                                                         .arg(framed.x()).arg(framed.y())
                                                         .arg(framed.width()).arg(framed.height())));
    const QSize withDesktopFrame = window->size().grownBy(Windows::assumedFrame);
    QVERIFY2(withDesktopFrame.width() <= laptop.width() && withDesktopFrame.height() <= laptop.height(),
             qPrintable(QStringLiteral("%1×%2").arg(withDesktopFrame.width()).arg(withDesktopFrame.height())));
    QVERIFY(window->geometry().top() - Windows::assumedFrame.top() >= available.top());
    const QStringList hidden = cutOff(window);
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QLatin1Char(' '))));
    QVERIFY(m_log->messages.isEmpty());
}

// A check of many sub-periods: the self-readings and the lines scroll, the rest stays put.
void WindowFitTest::largeCheckKeepsItsButtonsAndTotalsInView()
{
    QByteArray prices;
    for (int month = 1; month <= 12; ++month)
        prices += QStringLiteral("2026-%1-01;0,2%1;0,1%1\r\n").arg(month, 2, 10, QLatin1Char('0')).toUtf8();
    writeAll(m_shell->files().priceList, prices);
    QWidget *window = open(QStringLiteral("Proverka"));
    const QRect before = window->frameGeometry();
    const std::pair<const char *, const char *> typed[] = {{"OtData", "01.01.2026"}, {"DoData", "31.12.2026"},
                                                           {"DStaro", "1000"},       {"DNovo", "5000"},
                                                           {"NStaro", "500"},        {"NNovo", "2500"}};
    for (const auto &[field, text] : typed)
        window->findChild<QLineEdit *>(QString::fromLatin1(field))->setText(QString::fromUtf8(text));
    QCoreApplication::processEvents();
    auto *table = window->findChild<QTableView *>(QStringLiteral("tblProverka"));
    QVERIFY(table->isVisible());
    QCOMPARE(table->model()->rowCount(), 24);
    QCOMPARE(window->frameGeometry(), before);
    const QStringList hidden = cutOff(window);
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QLatin1Char(' '))));
    QVERIFY(table->height() >= 4 * table->verticalHeader()->defaultSectionSize());
}

// The offscreen platform's one screen made the laptop's size, before the application starts.
// The platform's arguments are split at colons, so the file is named by a path without one
// (a Windows path has its drive's): a name in the working folder.
int main(int argc, char *argv[])
{
    const QString config = QStringLiteral("tst_windowfit-%1.json").arg(QCoreApplication::applicationPid());
    writeAll(config, QStringLiteral(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                         .arg(laptop.width())
                         .arg(laptop.height())
                         .toUtf8());
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toUtf8());
    int status = 0;
    {
        QApplication application(argc, argv);
        WindowFitTest test;
        status = QTest::qExec(&test, argc, argv);
    }
    QFile::remove(config);
    return status;
}

#include "tst_windowfit.moc"
