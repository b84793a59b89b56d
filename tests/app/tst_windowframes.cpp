/*
 * Opens each of five program windows through one shared Shell and checks its frame: object name,
 * caption, size of the content area, fixed size, window flags and type, title bar buttons and
 * icon, and for the appliance calculator its place on screen. initTestCase builds the Shell once,
 * over files in a temporary folder, and it serves every row. init gives each row a fresh
 * MessageLog, and cleanup deletes whatever windows the shell can still find, so every row opens
 * its window anew. Each row ends by requiring the log to hold no messages.
 */
#include "activation.h"
#include "app/shell.h"
#include "app/splashwindow.h"
#include "appliance/ui/appliancewindow.h"
#include "archive/ui/savewindow.h"
#include "bill/ui/calcwindow.h"
#include "help/ui/helpwindow.h"
#include "modalanswer.h"
#include "shellfiles.h"

#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

// The frame of every window: name, caption, fixed size, title bar buttons, icon, type.
class WindowFramesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void frame_data();
    void frame();

private:
    // Its path is handed to shellFilesIn once, in initTestCase; QTemporaryDir removes the folder
    // when the test object is destroyed.
    QTemporaryDir m_folder;
    // Created once in initTestCase and kept across all rows, so cleanup must delete the windows it
    // made for the next row to open fresh ones.
    std::unique_ptr<Shell> m_shell;
    // Made anew in init and reset in cleanup, so the emptiness check in frame covers only the
    // opening done by that row.
    std::unique_ptr<MessageLog> m_log;
};

namespace {

// Opens the window of the given objectName the way the program does.
QWidget *open(Shell &shell, const QString &name)
{
    // Keyed by the objectName each row expects. at() throws std::out_of_range for a name that is
    // not listed, so a mistyped data row stops the test rather than passing a null window on.
    const std::map<QString, std::function<QWidget *()>> openers = {
        {QStringLiteral("Calc"), [&shell] { return shell.showMain(); }},
        {QStringLiteral("Save"), [&shell] { return shell.showSave(); }},
        {QStringLiteral("kv_calc"), [&shell] { return shell.showAppliance(); }},
        {QStringLiteral("Help"), [&shell] { return shell.showHelp(); }},
        {QStringLiteral("Form1"), [&shell] { return shell.start(); }},
    };
    return openers.at(name)();
}

} // namespace

void WindowFramesTest::initTestCase()
{
    // Stops the run before a Shell is built over a folder that could not be created.
    QVERIFY(m_folder.isValid());
    m_shell = std::make_unique<Shell>(shellFilesIn(m_folder.path()));
    // From here on, every default-constructed QLocale is Bulgarian.
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
}

void WindowFramesTest::init()
{
    m_log = std::make_unique<MessageLog>();
}

void WindowFramesTest::cleanup()
{
    // Every row runs the same five deletions; if find yields a null pointer for a window the row
    // never opened, deleting it does nothing.
    delete m_shell->find<CalcWindow>();
    delete m_shell->find<SaveWindow>();
    delete m_shell->find<ApplianceWindow>();
    delete m_shell->find<HelpWindow>();
    delete m_shell->find<SplashWindow>();
    m_log.reset();
}

void WindowFramesTest::frame_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    // Compared with the central widget's size when the window is a QMainWindow, otherwise with the
    // whole window's size.
    QTest::addColumn<QSize>("content"); // below the menu bar, if any
    QTest::addColumn<bool>("titleBar"); // false: a borderless splash screen
    QTest::addColumn<bool>("minimizeButton");
    QTest::addColumn<bool>("closeButton");
    QTest::addColumn<bool>("centred");

    // The main window: central widget 552 x 320, with minimize and close buttons, and not checked
    // for centring.
    QTest::newRow("main window") << "Calc" << "Сметката за тока..." << QSize(552, 320) << true << true
                                 << true << false;
    QTest::newRow("archive") << "Save" << "Записване" << QSize(542, 403) << true << false << true
                             << false;
    // The only row with centred set, so the screen-position check runs for this window alone.
    QTest::newRow("appliance calculator") << "kv_calc" << "Консумирана мощност от ел. уред"
                                          << QSize(448, 222) << true << false << true << true;
    QTest::newRow("help") << "Help" << "Помощ" << QSize(596, 464) << true << true << true << false;
    // The splash row: its empty title is never compared, because titleBar is false and the caption
    // check is skipped.
    QTest::newRow("splash") << "Form1" << "" << QSize(352, 288) << false << false << false << false;
}

void WindowFramesTest::frame()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QSize, content);
    QFETCH(bool, titleBar);
    QFETCH(bool, minimizeButton);
    QFETCH(bool, closeButton);
    QFETCH(bool, centred);

    QWidget *window = open(*m_shell, name);
    QVERIFY(window);
    // Waits until the platform has exposed the window, so its geometry and frame are real when
    // they are read below.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->objectName(), name);
    if (titleBar)
        QCOMPARE(window->windowTitle(), title);
    auto *main = qobject_cast<QMainWindow *>(window);
    QCOMPARE(main ? main->centralWidget()->size() : window->size(), content);
    // Fixed size: the user cannot resize it.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    // Together with the line above this pins the size: with the minimum equal to the maximum and
    // the size equal to both, no resize is possible.
    QCOMPARE(window->size(), window->maximumSize());

    const Qt::WindowFlags flags = window->windowFlags();
    // A frameless window is expected exactly when the row has no title bar.
    QCOMPARE(flags.testFlag(Qt::FramelessWindowHint), !titleBar);
    // A splash screen window has no taskbar entry.
    QCOMPARE(window->windowType(), titleBar ? Qt::Window : Qt::SplashScreen);
    // Buttons and icon belong to the title bar, so the splash row skips them.
    if (titleBar) {
        QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), minimizeButton);
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), closeButton);
        QVERIFY(!window->windowIcon().isNull());
    }
    if (centred) {
        // A window that fails to become active only draws a warning; the centring check still
        // runs.
        if (!makeActive(window))
            qWarning("the window did not become active");
        // Centred as far as the frame, which the platform adds only once the window shows, allows.
        const QPoint offCentre = window->frameGeometry().center() - window->screen()->availableGeometry().center();
        // The frame's added size is the tolerance. For example, a frame adding 16 px across and 39
        // px down lets the centres differ by up to 17 px across and 40 px down.
        const QSize frame = window->frameGeometry().size() - window->size();
        QVERIFY(std::abs(offCentre.x()) <= frame.width() + 1 && std::abs(offCentre.y()) <= frame.height() + 1);
    }
    // Opening asks nothing and reports nothing.
    QVERIFY(m_log->messages.isEmpty());
}

QTEST_MAIN(WindowFramesTest)
#include "tst_windowframes.moc"
