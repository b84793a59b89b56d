/*
 * Drives a SaveWindow through its widgets on archive files in a fresh temporary folder, and checks
 * what it shows, what it writes byte for byte and which messages it raises in m_log. open() builds
 * an ArchiveAccess on m_archiveFile and shows the single window through Windows::show. It then
 * waits for the load, which runs on a worker thread, and for the window to be exposed and active.
 * click() waits until a store that runs on a worker thread has ended. press() does not wait, and
 * is used where a QLockFile held by the test, standing for another copy of the program, keeps the
 * store waiting. cleanup deletes the window before the access and the folder it uses.
 */
#include "activation.h"
#include "archive/archivefile.h"
#include "archive/ui/savewindow.h"
#include "archivetexts.h"
#include "controls.h"
#include "modalanswer.h"
#include "testfiles.h"
#include "widgets/storeretry.h"
#include "widgets/windowlifetime.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

using Message = ShownMessage;

// The fixture archive from the test data folder; several tests write it as the archive and compare
// the bytes stored afterwards with it.
QByteArray twoEntries()
{
    return readAll(QStringLiteral(SMETKA_ARCHIVE_DATA "/two-entries.txt"));
}

// What a text field shows for an archive text: each line end a paragraph break.
QString shownAs(QString text)
{
    // CRLF is replaced before a lone CR: the other way round, "a\r\nb" would become "a\n\nb" and
    // show an extra empty line. For example, "a\r\nb\rc" becomes "a\nb\nc".
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Enough entries that the archive field has something to scroll.
QString longArchive()
{
    // Sixty entries, each led by a blank line, in the format an addition writes. The day is i % 28
    // + 1 padded to two digits: i = 1 gives "02", i = 27 gives "28" and i = 28 gives "01".
    QString text;
    for (int i = 1; i <= 60; ++i)
        text += QStringLiteral("\r\n\r\n%1 1  2020 | запис %2 **********").arg(i % 28 + 1, 2, 10, QLatin1Char('0')).arg(i);
    return text;
}

// The text of the error raised when the day, month or year is missing.
const QString missingDate = QStringLiteral("Не е въведена дата!");

} // namespace

class SaveWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void initialState();
    void addingWithoutADateAddsOnlyLineEnds_data();
    void addingWithoutADateAddsOnlyLineEnds();
    void datedAdditionAppendsTheEntryAndShowsTheStart();
    void yearTakesFourCharactersOfAnyKind();
    void storeWritesTheExactBytes();
    void storeEnabledOnlyAfterASuccessfulAddition();
    void storeWaitsForAnotherCopyWithoutFreezing();
    void closingWhileWaitingStoresNothing();
    void closingWhileWaitingAsksFirst_data();
    void closingWhileWaitingAsksFirst();
    void closingWithAnUnstoredEntryAsksFirst_data();
    void closingWithAnUnstoredEntryAsksFirst();
    void storeRunsWithTheAdditionLocked();
    void reopeningKeepsStateAndReplacesOnlyData();
    void focusOrder();
    void enterPressesOnlyTheFocusedButtonAndEscapeNothing();
    void lockedFieldsTakeNoTyping();
    void missingArchiveOpensEmptyAndStoreCreatesIt();
    void unreadableArchiveIsReportedAndNotOverwritten();
    void failedStoreIsReportedAndCanBeRetried();
    void leftoverContentIsBackedUpWithANotice();
    void fileChangedMeanwhileIsBackedUpWithANotice();
    void specialOrHugeArchiveIsReportedAtOnce_data();
    void specialOrHugeArchiveIsReportedAtOnce();
    void readOnlyArchiveIsReportedInBulgarian();
    void longLineIsShownInShortParagraphsAndStoredWhole_data();
    void longLineIsShownInShortParagraphsAndStoredWhole();
    void manyLinesAreShownInFewParagraphs();

private:
    // Looks a child of the current window up by object name, through the free ::control helper.
    template <typename T>
    T *control(const char *name) { return ::control<T>(m_window, name); }
    // Always Archiv.txt in the temporary folder. m_archiveFile starts equal to it, but a test may
    // point it elsewhere before open().
    QString archivePath() const { return m_dir->filePath(QStringLiteral("Archiv.txt")); }
    void open();
    void chooseDate(const QString &day, const QString &month, const QString &year);
    // Clicks the button; a store started so is let end, as it is written on a worker thread.
    void click(const char *button)
    {
        press(button);
        // QTRY_VERIFY runs events while it polls, so the store's result, delivered from the worker
        // through the event loop, can arrive and clear isStoring.
        QTRY_VERIFY(!m_window->isStoring());
    }
    // Returns right after the click: a store started this way may still be running or waiting for
    // the lock.
    void press(const char *button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }
    // An entry added and a store started while another copy holds the archive's lock.
    void storeWhileLocked(QLockFile &other);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MessageLog> m_log;
    QString m_archiveFile; // the file the window is opened on
    // Created on the first open() and reused by later calls, so a reopened window is shown for the
    // same archive access.
    std::unique_ptr<ArchiveAccess> m_access;
    // Set by open(). Tests that expect the window to delete itself watch a QPointer of their own
    // instead.
    SaveWindow *m_window = nullptr;
    QPointer<SaveWindow> m_owned; // the one window of its kind, owned here as the shell owns its own
};

void SaveWindowTest::init()
{
    // init runs before each test function and each data row, so every run gets an empty folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Reset here because failedStoreIsReportedAndCanBeRetried points it at a path under a file.
    m_archiveFile = archivePath();
    m_log = std::make_unique<MessageLog>();
}

void SaveWindowTest::cleanup()
{
    // The window goes first, while the access it was shown for and the folder holding its files
    // still exist; deleting a null pointer does nothing, so a window that already closed passes
    // here.
    delete Windows::find(m_owned);
    m_window = nullptr;
    m_access.reset();
    m_log.reset();
    m_dir.reset();
}

void SaveWindowTest::open()
{
    if (!m_access)
        m_access = std::make_unique<ArchiveAccess>(m_archiveFile);
    // With the same m_owned a second call returns the window already shown;
    // reopeningKeepsStateAndReplacesOnlyData relies on that.
    m_window = Windows::show(m_owned, *m_access);
    // The archive is read on a worker thread.
    QTRY_VERIFY(!m_window->isLoading());
    // Key clicks and focus checks need a shown, active window, so open() waits for both before any
    // test goes on.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(makeActive(m_window));
}

// An empty part is skipped, so its combo box stays at index -1 or the year stays empty; that is
// how the rows of addingWithoutADateAddsOnlyLineEnds leave one part out.
void SaveWindowTest::chooseDate(const QString &day, const QString &month, const QString &year)
{
    if (!day.isEmpty()) {
        // Focus is set first so that the key clicks reach the field as a user's typing would; on
        // the non-editable combo box, typing picks the matching item, e.g. "05".
        control<QComboBox>("Den")->setFocus();
        QTest::keyClicks(control<QComboBox>("Den"), day);
    }
    if (!month.isEmpty()) {
        control<QComboBox>("Mes")->setFocus();
        QTest::keyClicks(control<QComboBox>("Mes"), month);
    }
    if (!year.isEmpty()) {
        control<QLineEdit>("God")->setFocus();
        QTest::keyClicks(control<QLineEdit>("God"), year);
    }
}

// Expected rectangles are in window pixels. Labels and buttons also carry their caption; fields
// have none.
void SaveWindowTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Label4") << "Label4" << QRect(16, 24, 49, 17) << "За дата :";
    QTest::newRow("Label2") << "Label2" << QRect(72, 8, 33, 17) << "ДЕН";
    QTest::newRow("Den") << "Den" << QRect(72, 24, 57, 21) << "";
    QTest::newRow("Label1") << "Label1" << QRect(136, 8, 49, 17) << "МЕСЕЦ";
    QTest::newRow("Mes") << "Mes" << QRect(136, 24, 65, 21) << "";
    QTest::newRow("Label3") << "Label3" << QRect(208, 8, 57, 17) << "ГОДИНА";
    QTest::newRow("God") << "God" << QRect(208, 24, 57, 19) << "";
    QTest::newRow("Command2") << "Command2" << QRect(304, 8, 57, 49) << "Добави текст";
    QTest::newRow("Command1") << "Command1" << QRect(392, 8, 137, 49) << "ЗАПИШИ";
    QTest::newRow("data") << "data" << QRect(8, 72, 529, 37) << "";
    QTest::newRow("txtSaves") << "txtSaves" << QRect(8, 120, 529, 273) << "";
}

void SaveWindowTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    open();
    auto *widget = m_window->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), caption);
        // The caption must fit the label's width in the current font, so that no letter is cut
        // off.
        QVERIFY(label->fontMetrics().horizontalAdvance(caption) <= label->width());
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(button->text(), caption);
        // The style's content rectangle for a button is smaller than the button itself; the
        // caption, wrapped at word breaks if needed, must fit inside it.
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect area = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QRect needed = button->fontMetrics().boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, caption);
        QVERIFY2(area.contains(needed), qPrintable(name));
    }
}

void SaveWindowTest::initialState()
{
    writeAll(archivePath(), twoEntries());
    open();
    auto *day = control<QComboBox>("Den");
    auto *month = control<QComboBox>("Mes");
    QStringList days;
    for (int i = 0; i < day->count(); ++i)
        days << day->itemText(i);
    QStringList months;
    for (int i = 0; i < month->count(); ++i)
        months << month->itemText(i);
    // Days are "01" to "31", zero-padded, while months are "1" to "12" without padding; an entry
    // is written with those same item texts.
    QCOMPARE(days.size(), 31);
    QCOMPARE(days.first(), QStringLiteral("01"));
    QCOMPARE(days.at(8), QStringLiteral("09"));
    QCOMPARE(days.last(), QStringLiteral("31"));
    QCOMPARE(months, QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12").split(QLatin1Char(' ')));
    // Nothing is chosen at first, so adding without touching the date raises the missing-date
    // error.
    QCOMPARE(day->currentIndex(), -1);
    QCOMPARE(month->currentIndex(), -1);
    QVERIFY(!day->isEditable() && !month->isEditable());

    auto *year = control<QLineEdit>("God");
    QCOMPARE(year->maxLength(), 4);
    QVERIFY(year->text().isEmpty());

    auto *store = control<QPushButton>("Command1");
    auto *add = control<QPushButton>("Command2");
    QVERIFY(!store->isEnabled());
    QVERIFY(add->isEnabled());
    // Both buttons are auto-default but neither is the default, so Enter presses only the button
    // that has focus (see enterPressesOnlyTheFocusedButtonAndEscapeNothing).
    QVERIFY(store->autoDefault() && add->autoDefault());
    QVERIFY(!store->isDefault() && !add->isDefault());

    auto *data = control<QPlainTextEdit>("data");
    auto *saves = control<QPlainTextEdit>("txtSaves");
    QVERIFY(data->isReadOnly() && saves->isReadOnly());
    // Tab moves focus instead of typing a tab into the read-only fields; focusOrder checks both
    // effects.
    QVERIFY(data->tabChangesFocus() && saves->tabChangesFocus());
    QVERIFY(data->focusPolicy() & Qt::TabFocus);
    QVERIFY(saves->focusPolicy() & Qt::TabFocus);
    // The data field keeps one line with an always-shown horizontal bar; the archive field wraps
    // at its width with an always-shown vertical bar.
    QCOMPARE(data->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(data->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(saves->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(saves->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(data->toPlainText().isEmpty());

    const QString archive = twoEntriesText();
    // The window keeps the archive's line ends as they are, while the field shows each line end as
    // a paragraph break.
    QCOMPARE(m_window->archive().text(), archive);
    QCOMPARE(saves->toPlainText(), shownAs(archive));
    QCOMPARE(QApplication::focusWidget(), day);
    QVERIFY(m_log->messages.isEmpty());
}

void SaveWindowTest::addingWithoutADateAddsOnlyLineEnds_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::newRow("nothing chosen") << "" << "" << "";
    QTest::newRow("no day") << "" << "3" << "2024";
    QTest::newRow("no month") << "05" << "" << "2024";
    QTest::newRow("no year") << "05" << "3" << "";
}

// Every row leaves one part of the date out. Each click raises the error once and still appends
// "\r\n\r\n", so two clicks give two messages and four line pairs, and the store button stays
// disabled.
void SaveWindowTest::addingWithoutADateAddsOnlyLineEnds()
{
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    const QString archive = longArchive();
    writeAll(archivePath(), ArchiveFile::serialise(archive));
    open();
    // setSummary fills the data field, the text a dated addition appends after " | ".
    m_window->setSummary(QStringLiteral("S"));
    chooseDate(day, month, year);

    click("Command2");
    click("Command2");

    QCOMPARE(m_log->messages.size(), 2);
    for (const Message &message : std::as_const(m_log->messages)) {
        QCOMPARE(message.text, missingDate);
        QCOMPARE(message.title, QStringLiteral("Грешка"));
        QCOMPARE(message.icon, QMessageBox::Critical);
        QCOMPARE(message.buttons, QStringList{QStringLiteral("OK")});
    }
    const QString expected = archive + QStringLiteral("\r\n\r\n\r\n\r\n");
    QCOMPARE(m_window->archive().text(), expected);
    auto *saves = control<QPlainTextEdit>("txtSaves");
    QCOMPARE(saves->toPlainText(), shownAs(expected));
    QVERIFY(!control<QPushButton>("Command1")->isEnabled());
    // The insertion point stays after the added line ends, and the view at the end.
    QCOMPARE(saves->textCursor().position(), saves->document()->characterCount() - 1);
    // longArchive gives the scroll bar a range, so "at the maximum" is not the same as "at zero".
    QVERIFY(saves->verticalScrollBar()->maximum() > 0);
    QCOMPARE(saves->verticalScrollBar()->value(), saves->verticalScrollBar()->maximum());
}

void SaveWindowTest::datedAdditionAppendsTheEntryAndShowsTheStart()
{
    const QString archive = longArchive();
    writeAll(archivePath(), ArchiveFile::serialise(archive));
    open();
    m_window->setSummary(QStringLiteral("  дневна-н. 950"));
    auto *saves = control<QPlainTextEdit>("txtSaves");
    // The view is scrolled to the middle first, so that the jump back to the top after the
    // addition can be seen.
    saves->verticalScrollBar()->setValue(saves->verticalScrollBar()->maximum() / 2);
    chooseDate(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"));
    QCOMPARE(control<QComboBox>("Den")->currentText(), QStringLiteral("05"));
    QCOMPARE(control<QComboBox>("Mes")->currentText(), QStringLiteral("3"));

    click("Command2");

    QVERIFY(m_log->messages.isEmpty());
    // The entry is the day item, the month item, two spaces, the year, " | ", the summary as given
    // (its leading blanks kept) and " **********".
    const QString expected = archive + QStringLiteral("\r\n\r\n05 3  2024 |   дневна-н. 950 **********");
    QCOMPARE(m_window->archive().text(), expected);
    QCOMPARE(saves->toPlainText(), shownAs(expected));
    // After a dated addition the cursor and the view go to the start, unlike an undated one, which
    // leaves both at the end.
    QCOMPARE(saves->textCursor().position(), 0);
    QCOMPARE(saves->verticalScrollBar()->value(), 0);
    QVERIFY(control<QPushButton>("Command1")->isEnabled());
}

// The year field takes any four characters and the year is stored as typed: "г" then ".2a4" gives
// "г.2a", the fifth key being refused by maxLength.
void SaveWindowTest::yearTakesFourCharactersOfAnyKind()
{
    open();
    m_window->setSummary(QStringLiteral("S"));
    chooseDate(QStringLiteral("12"), QStringLiteral("12"), QString());
    auto *year = control<QLineEdit>("God");
    year->setFocus();
    // A Cyrillic letter has no key of its own in QTest; it arrives as the key's text.
    QTest::sendKeyEvent(QTest::Click, year, Qt::Key_unknown, QStringLiteral("г"), Qt::NoModifier);
    QTest::keyClicks(year, QStringLiteral(".2a4"));
    QCOMPARE(control<QLineEdit>("God")->text(), QStringLiteral("г.2a"));
    click("Command2");
    QVERIFY(m_log->messages.isEmpty());
    QCOMPARE(m_window->archive().text(), QStringLiteral("\r\n\r\n12 12  г.2a | S **********"));
}

void SaveWindowTest::storeWritesTheExactBytes()
{
    const QByteArray before = twoEntries();
    writeAll(archivePath(), before);
    open();
    m_window->setSummary(QStringLiteral("Сметка"));
    chooseDate(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"));
    click("Command2");
    click("Command1");

    // chopped(3) takes off the fixture's closing quote and CRLF; the expected bytes end with the
    // new entry in the archive's encoding, then that quote and CRLF again.
    const QByteArray expected = before.chopped(3) + QByteArray("\r\n\r\n05 3  2024 | \xd1\xec\xe5\xf2\xea\xe0 **********\"\r\n");
    QCOMPARE(readAll(archivePath()), expected);
    QVERIFY(m_log->messages.isEmpty());
    QVERIFY(control<QPushButton>("Command1")->isEnabled());

    // A second store with nothing new writes the same bytes, raises no message and leaves no other
    // file beside the archive.
    click("Command1");
    QCOMPARE(readAll(archivePath()), expected);
    QVERIFY(m_log->messages.isEmpty());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("Archiv.txt")});
}

// The test holds the archive's ".lock" file as another copy would. The store button then shows the
// waiting caption and is disabled. A timer frees the lock after 150 ms, and the store goes on to
// write.
void SaveWindowTest::storeWaitsForAnotherCopyWithoutFreezing()
{
    const QByteArray before = twoEntries();
    writeAll(archivePath(), before);
    open();
    m_window->setSummary(QStringLiteral("Сметка"));
    chooseDate(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"));
    click("Command2");
    // Another copy, locking the way Qt does, is storing.
    QLockFile other(archivePath() + QStringLiteral(".lock"));
    // tryLock(0) returns at once; the lock is held by this process, but the window sees it as
    // another copy's.
    QVERIFY(other.tryLock(0));
    auto *store = control<QPushButton>("Command1");
    store->setFocus();
    press("Command1");
    QTRY_COMPARE(store->text(), QStringLiteral("Изчаквам другото копие на програмата..."));
    QVERIFY(!store->isEnabled());
    // The window answers meanwhile: events run, and the other copy finishes.
    bool answered = false;
    // The timer can only fire while events run; answered turning true shows the GUI thread was not
    // blocked by the waiting store.
    QTimer::singleShot(150, this, [&answered, &other] {
        answered = true;
        other.unlock();
    });
    QTRY_VERIFY(answered);
    QTRY_COMPARE(readAll(archivePath()),
                 before.chopped(3) + QByteArray("\r\n\r\n05 3  2024 | \xd1\xec\xe5\xf2\xea\xe0 **********\"\r\n"));
    // The worker wrote the file; its result reaches the window from the event loop.
    QTRY_VERIFY(!m_window->isStoring());
    QCOMPARE(store->text(), QStringLiteral("ЗАПИШИ"));
    QVERIFY(store->isEnabled());
    // The window's own focus: under Wine the window need not be the active one.
    QCOMPARE(m_window->focusWidget(), store);
    QVERIFY(m_log->messages.isEmpty());
}

// The window is deleted while its store waits; after the lock is freed and 200 ms have passed, the
// file still holds its old bytes.
void SaveWindowTest::closingWhileWaitingStoresNothing()
{
    const QByteArray before = twoEntries();
    writeAll(archivePath(), before);
    open();
    m_window->setSummary(QStringLiteral("Сметка"));
    chooseDate(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"));
    click("Command2");
    QLockFile other(archivePath() + QStringLiteral(".lock"));
    QVERIFY(other.tryLock(0));
    press("Command1");
    QVERIFY(!control<QPushButton>("Command1")->isEnabled());
    QTRY_VERIFY(control<QPushButton>("Command1")->text() == StoreRetry::waitingCaption());
    // Deleting directly skips close(), so no question is asked, unlike in
    // closingWhileWaitingAsksFirst.
    delete m_window;
    m_window = nullptr;
    other.unlock();
    QTest::qWait(200);
    QCOMPARE(readAll(archivePath()), before);
    QVERIFY(m_log->messages.isEmpty());
}

// Leaves the window with a store waiting behind other and its button showing
// StoreRetry::waitingCaption; the caller frees the lock.
void SaveWindowTest::storeWhileLocked(QLockFile &other)
{
    writeAll(archivePath(), twoEntries());
    open();
    m_window->setSummary(QStringLiteral("Сметка"));
    chooseDate(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"));
    click("Command2");
    QVERIFY(other.tryLock(0));
    press("Command1");
    QTRY_COMPARE(control<QPushButton>("Command1")->text(), StoreRetry::waitingCaption());
}

// The answer "Не" keeps the window and its store, and "Да" closes it without storing.
// freedWhileAsked frees the lock from inside the question.
void SaveWindowTest::closingWhileWaitingAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("freedWhileAsked");
    QTest::newRow("stay and store") << QStringLiteral("Не") << true << false;
    QTest::newRow("close without storing") << QStringLiteral("Да") << false << false;
    QTest::newRow("other copy done while asked, stay") << QStringLiteral("Не") << true << true;
    QTest::newRow("other copy done while asked, close") << QStringLiteral("Да") << false << true;
}

// Closing the window while its store waits for another copy asks whether to give the store up:
// kept, the window stays and stores once the other copy is done; given up, nothing is written.
void SaveWindowTest::closingWhileWaitingAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(bool, stored);
    QFETCH(bool, freedWhileAsked);
    QLockFile other(archivePath() + QStringLiteral(".lock"));
    storeWhileLocked(other);
    QPointer<SaveWindow> window = m_window;
    {
        // The question holds the store: the other copy letting go under it changes nothing
        // until the answer.
        const QByteArray before = readAll(archivePath());
        // The lambda goes to SlowAnswer together with the answer; when freedWhileAsked is set, it
        // frees the lock, which by the comment above happens while the question is shown.
        SlowAnswer asked(answer, [&] {
            if (freedWhileAsked)
                other.unlock();
        });
        m_window->close();
        QVERIFY(asked.seen);
        // Even when the lock was freed during the question, nothing is written before the answer
        // returns.
        QCOMPARE(readAll(archivePath()), before);
        QCOMPARE(asked.title, QStringLiteral("Записване"));
        QCOMPARE(asked.text, QStringLiteral("Архивът още не е записан: чака другото копие на програмата да освободи "
                                            "файла. Да се затвори ли прозорецът без записване?"));
        QCOMPARE(asked.buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Не")}));
        QCOMPARE(asked.defaultButton, QStringLiteral("Не")); // Enter keeps the window and its entry
    }
    // On "Да" the window deletes itself, which the QPointer shows by turning null.
    if (!stored)
        QTRY_VERIFY(window.isNull());
    // The lock is freed here so that a kept store can go on.
    other.unlock();
    const QByteArray before = twoEntries();
    const QByteArray after
        = before.chopped(3) + QByteArray("\r\n\r\n05 3  2024 | \xd1\xec\xe5\xf2\xea\xe0 **********\"\r\n");
    if (stored) {
        // A kept store writes once the lock is free; the window stays visible and no longer holds
        // an unstored entry.
        QTRY_COMPARE(readAll(archivePath()), after);
        QVERIFY(window && window->isVisible());
        QTRY_VERIFY(!window->isStoring());
        QVERIFY(!window->holdsUnstored());
    } else {
        // 200 ms give a dropped store time to write; the bytes must still be the fixture's.
        QTest::qWait(200);
        QCOMPARE(readAll(archivePath()), before);
    }
    QVERIFY(m_log->messages.isEmpty());
}

void SaveWindowTest::closingWithAnUnstoredEntryAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("stay") << QStringLiteral("Не") << false;
    QTest::newRow("close") << QStringLiteral("Да") << true;
}

// An entry added and not stored is lost only when the user agrees; once stored, the window
// closes without a word.
void SaveWindowTest::closingWithAnUnstoredEntryAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    writeAll(archivePath(), twoEntries());
    open();
    m_window->setSummary(QStringLiteral("S"));
    chooseDate(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"));
    click("Command2");
    QVERIFY(m_window->holdsUnstored());
    QPointer<SaveWindow> window = m_window;
    {
        // Armed with the answer for the next question the window asks.
        ModalAnswer asked;
        asked.arm(answer);
        m_window->close();
        QVERIFY(asked.seen);
        QCOMPARE(asked.text,
                 QStringLiteral("Добавеният текст не е записан в архива. Да се затвори ли прозорецът без него?"));
    }
    // Neither answer writes anything.
    QCOMPARE(readAll(archivePath()), twoEntries());
    if (closes) {
        QTRY_VERIFY(window.isNull());
        return;
    }
    QVERIFY(window->isVisible());
    // After a successful store, holdsUnstored is false and close() goes through without an armed
    // answer.
    click("Command1");
    QVERIFY(!m_window->holdsUnstored());
    m_window->close();
    QTRY_VERIFY(window.isNull());
    QVERIFY(m_log->messages.isEmpty());
}

// While the archive is written nothing can be added to it; afterwards the window is as before.
void SaveWindowTest::storeRunsWithTheAdditionLocked()
{
    QLockFile other(archivePath() + QStringLiteral(".lock"));
    storeWhileLocked(other);
    QVERIFY(m_window->isStoring());
    QVERIFY(!control<QPushButton>("Command2")->isEnabled());
    other.unlock();
    QTRY_VERIFY(!m_window->isStoring());
    QVERIFY(control<QPushButton>("Command2")->isEnabled());
    QVERIFY(control<QPushButton>("Command1")->isEnabled());
    QVERIFY(m_log->messages.isEmpty());
}

// The store button starts disabled and a failed addition keeps it so; a successful one enables it.
// After a store it stays enabled, and a later failed addition (year cleared) does not disable it
// again.
void SaveWindowTest::storeEnabledOnlyAfterASuccessfulAddition()
{
    open();
    auto *store = control<QPushButton>("Command1");
    QVERIFY(!store->isEnabled());
    click("Command2");
    QCOMPARE(m_log->messages.size(), 1);
    QVERIFY(!store->isEnabled());
    chooseDate(QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("2025"));
    click("Command2");
    QVERIFY(store->isEnabled());
    click("Command1");
    QVERIFY(store->isEnabled());
    control<QLineEdit>("God")->clear();
    click("Command2");
    QCOMPARE(m_log->messages.size(), 2);
    QVERIFY(store->isEnabled());
}

// Showing the window again returns the same window: setSummary replaces only the data field, while
// the chosen date, the archive and the enabled store button stay.
void SaveWindowTest::reopeningKeepsStateAndReplacesOnlyData()
{
    open();
    Windows::show(m_owned, *m_access)->setSummary(QStringLiteral("първа"));
    chooseDate(QStringLiteral("07"), QStringLiteral("8"), QStringLiteral("2023"));
    click("Command2");
    const QString archive = m_window->archive().text();

    SaveWindow *again = Windows::show(m_owned, *m_access);
    QCOMPARE(again, m_window);
    again->setSummary(QStringLiteral("втора"));

    QCOMPARE(control<QPlainTextEdit>("data")->toPlainText(), QStringLiteral("втора"));
    QCOMPARE(control<QComboBox>("Den")->currentText(), QStringLiteral("07"));
    QCOMPARE(control<QComboBox>("Mes")->currentText(), QStringLiteral("8"));
    QCOMPARE(control<QLineEdit>("God")->text(), QStringLiteral("2023"));
    QCOMPARE(m_window->archive().text(), archive);
    QCOMPARE(control<QPlainTextEdit>("txtSaves")->toPlainText(), shownAs(archive));
    QVERIFY(control<QPushButton>("Command1")->isEnabled());

    click("Command2");
    QCOMPARE(m_window->archive().text(), archive + QStringLiteral("\r\n\r\n07 8  2023 | втора **********"));
}

void SaveWindowTest::focusOrder()
{
    open();
    chooseDate(QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("2025"));
    // A successful addition enables the store button first, since a disabled button would be left
    // out of the Tab order.
    click("Command2");
    control<QComboBox>("Den")->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    // Seven Tabs from the day box visit all seven fields and buttons and come back to it: Den,
    // Mes, God, txtSaves, Command1, data, Command2, then Den again.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringLiteral("Den Mes God txtSaves Command1 data Command2 Den").split(QLatin1Char(' ')));
    // Tab moved on instead of going into the locked fields.
    QCOMPARE(control<QPlainTextEdit>("data")->toPlainText(), QString());
    QVERIFY(!control<QPlainTextEdit>("txtSaves")->toPlainText().contains(QLatin1Char('\t')));
}

// Return and Escape in each field press nothing and close nothing. On the focused add button,
// Return adds, here without a date: one error and "\r\n\r\n". Escape there still leaves the window
// open.
void SaveWindowTest::enterPressesOnlyTheFocusedButtonAndEscapeNothing()
{
    open();
    const char *const fields[] = {"Den", "Mes", "God", "txtSaves", "data"};
    for (const char *name : fields) {
        auto *field = control<QWidget>(name);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Escape);
    }
    QVERIFY(m_log->messages.isEmpty());
    QVERIFY(m_window->archive().text().isEmpty());
    QVERIFY(m_window->isVisible());

    auto *add = control<QPushButton>("Command2");
    add->setFocus();
    QTest::keyClick(add, Qt::Key_Return);
    QCOMPARE(m_log->messages.size(), 1);
    QCOMPARE(m_log->messages.first().text, missingDate);
    QCOMPARE(m_window->archive().text(), QStringLiteral("\r\n\r\n"));
    QTest::keyClick(add, Qt::Key_Escape);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_log->messages.size(), 1);
}

void SaveWindowTest::lockedFieldsTakeNoTyping()
{
    writeAll(archivePath(), twoEntries());
    open();
    m_window->setSummary(QStringLiteral("S"));
    // Typing, Backspace and Delete change neither read-only field, nor the archive behind
    // txtSaves.
    for (const char *name : {"data", "txtSaves"}) {
        auto *field = control<QPlainTextEdit>(name);
        const QString before = field->toPlainText();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("xyz"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->toPlainText(), before);
    }
    QCOMPARE(m_window->archive().text(), twoEntriesText());
}

// A missing archive opens empty without a message. The first store creates the file: a leading
// quote, the archive text, then a closing quote and CRLF.
void SaveWindowTest::missingArchiveOpensEmptyAndStoreCreatesIt()
{
    open();
    QVERIFY(m_log->messages.isEmpty());
    QVERIFY(control<QPlainTextEdit>("txtSaves")->toPlainText().isEmpty());
    QVERIFY(!QFile::exists(archivePath()));
    m_window->setSummary(QStringLiteral("S"));
    chooseDate(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"));
    click("Command2");
    click("Command1");
    QVERIFY(m_log->messages.isEmpty());
    QCOMPARE(readAll(archivePath()), QByteArray("\"\r\n\r\n05 3  2024 | S **********\"\r\n"));
}

// A folder stands where the archive should be. Opening reports one error, and the later store is
// refused with the "not stored" wording instead of writing. The folder is still there.
void SaveWindowTest::unreadableArchiveIsReportedAndNotOverwritten()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Archiv.txt")));
    open();
    QCOMPARE(m_log->messages.size(), 1);
    const Message opening = m_log->messages.first();
    QCOMPARE(opening.title, QStringLiteral("Грешка"));
    QCOMPARE(opening.icon, QMessageBox::Critical);
    QVERIFY2(opening.text.startsWith(QStringLiteral("Файлът „%1“ не може да бъде прочетен: ")
                                         .arg(QDir::toNativeSeparators(archivePath()))),
             qPrintable(opening.text));
    QVERIFY(control<QPlainTextEdit>("txtSaves")->toPlainText().isEmpty());

    chooseDate(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"));
    click("Command2");
    click("Command1");
    QCOMPARE(m_log->messages.size(), 2);
    QCOMPARE(m_log->messages.last().icon, QMessageBox::Critical);
    QVERIFY2(m_log->messages.last().text.startsWith(QStringLiteral("Архивът не е записан: файлът „%1“")
                                                         .arg(QDir::toNativeSeparators(archivePath()))),
             qPrintable(m_log->messages.last().text));
    QVERIFY(QFileInfo(archivePath()).isDir());
}

// The archive's parent path is a plain file, so opening reports nothing but the store fails. The
// entry stays in the window, and once the file is replaced by a folder, the same store button
// succeeds.
void SaveWindowTest::failedStoreIsReportedAndCanBeRetried()
{
    const QString folder = m_dir->filePath(QStringLiteral("program"));
    writeAll(folder, "not a folder");
    m_archiveFile = folder + QStringLiteral("/Archiv.txt");
    open();
    // Created after open(), so it counts only signals sent by the stores.
    QSignalSpy changed(m_access.get(), &ArchiveAccess::changed);
    QVERIFY(m_log->messages.isEmpty());
    m_window->setSummary(QStringLiteral("S"));
    chooseDate(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"));
    click("Command2");
    click("Command1");

    QCOMPARE(m_log->messages.size(), 1);
    QCOMPARE(changed.size(), 0); // nothing was written, so an open history has nothing to read
    const Message failed = m_log->messages.first();
    QCOMPARE(failed.title, QStringLiteral("Грешка"));
    QCOMPARE(failed.icon, QMessageBox::Critical);
    const QString archiveFile = folder + QStringLiteral("/Archiv.txt");
    QVERIFY2(failed.text.startsWith(QStringLiteral("Архивът не може да бъде записан във файла „%1“: ")
                                        .arg(QDir::toNativeSeparators(archiveFile))),
             qPrintable(failed.text));
    const QString kept = QStringLiteral("\r\n\r\n05 3  2024 | S **********");
    QCOMPARE(m_window->archive().text(), kept);
    QCOMPARE(control<QPlainTextEdit>("txtSaves")->toPlainText(), shownAs(kept));
    QVERIFY(control<QPushButton>("Command1")->isEnabled());

    QVERIFY(QFile::remove(folder));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("program")));
    // The retry raises no new message and emits changed once, after the file is written.
    click("Command1");
    QCOMPARE(m_log->messages.size(), 1);
    QCOMPARE(readAll(archiveFile), QByteArray("\"\r\n\r\n05 3  2024 | S **********\"\r\n"));
    QCOMPARE(changed.size(), 1);
}

void SaveWindowTest::leftoverContentIsBackedUpWithANotice()
{
    const QByteArray onDisk("\"a\"\r\n\"b\"\r\n");
    writeAll(archivePath(), onDisk);
    open();
    QVERIFY(m_log->messages.isEmpty());
    QCOMPARE(control<QPlainTextEdit>("txtSaves")->toPlainText(), QStringLiteral("a"));
    m_window->setSummary(QStringLiteral("S"));
    chooseDate(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"));
    click("Command2");
    click("Command1");

    QCOMPARE(m_log->messages.size(), 1);
    const Message notice = m_log->messages.first();
    QCOMPARE(notice.title, QStringLiteral("Записване"));
    QCOMPARE(notice.icon, QMessageBox::Information);
    const QString backup = m_dir->filePath(QStringLiteral("Archiv.bak"));
    QVERIFY2(notice.text.contains(QStringLiteral("„%1“").arg(QDir::toNativeSeparators(backup))), qPrintable(notice.text));
    QCOMPARE(readAll(backup), onDisk);
    QCOMPARE(readAll(archivePath()), QByteArray("\"a\r\n\r\n05 3  2024 | S **********\"\r\n"));

    click("Command1");
    QCOMPARE(m_log->messages.size(), 1);
}

// The file is rewritten after the window read it. The store saves that version to Archiv.bak, with
// the changed-meanwhile notice, and writes the window's own text over it, so the other entry is
// kept only in the backup.
void SaveWindowTest::fileChangedMeanwhileIsBackedUpWithANotice()
{
    writeAll(archivePath(), "\"a\"\r\n");
    open();
    // Another copy of the program stores its own entry while this window is open.
    const QByteArray otherCopy("\"a\r\n\r\n01 1  2024 | other **********\"\r\n");
    writeAll(archivePath(), otherCopy);
    m_window->setSummary(QStringLiteral("S"));
    chooseDate(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"));
    click("Command2");
    click("Command1");

    QCOMPARE(m_log->messages.size(), 1);
    const Message notice = m_log->messages.first();
    QCOMPARE(notice.title, QStringLiteral("Записване"));
    QCOMPARE(notice.icon, QMessageBox::Information);
    const QString backup = m_dir->filePath(QStringLiteral("Archiv.bak"));
    QCOMPARE(notice.text, QStringLiteral("Файлът „%1“ е бил променен, след като прозорецът го прочете (може би от друго "
                                         "копие на програмата). Предишното му съдържание е запазено във файла „%2“.")
                              .arg(QDir::toNativeSeparators(archivePath()), QDir::toNativeSeparators(backup)));
    QCOMPARE(readAll(backup), otherCopy);
    QCOMPARE(readAll(archivePath()), QByteArray("\"a\r\n\r\n05 3  2024 | S **********\"\r\n"));
}

// Both kinds are reported while opening, with the reason. The later store reports the same reason
// and leaves the file as it was.
void SaveWindowTest::specialOrHugeArchiveIsReportedAtOnce_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::addColumn<QString>("reason");
    // A pipe without a writer would block the opening for ever.
    QTest::newRow("named pipe") << true << "това не е обикновен файл";
    QTest::newRow("over the size limit") << false << "файлът е твърде голям";
}

void SaveWindowTest::specialOrHugeArchiveIsReportedAtOnce()
{
    QFETCH(bool, pipe);
    QFETCH(QString, reason);
    if (pipe) {
#ifndef Q_OS_UNIX
        QSKIP("Windows has no named pipes among a folder's files; left to the Linux run");
#else
        // A named pipe readable and writable only by its owner, in place of the archive.
        QCOMPARE(::mkfifo(QFile::encodeName(archivePath()).constData(), 0600), 0);
#endif
    } else {
        QFile file(archivePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(ArchiveDocument::maximumFileSize + 1)); // sparse
    }
    open();
    QCOMPARE(m_log->messages.size(), 1);
    const QString text = m_log->messages.first().text;
    QVERIFY2(text.startsWith(QStringLiteral("Файлът „%1“ не може да бъде прочетен: %2")
                                 .arg(QDir::toNativeSeparators(archivePath()), reason)),
             qPrintable(text));
    // The opening message ends with the paragraph saying this file will not be written over.
    QVERIFY(text.endsWith(QStringLiteral("няма да бъде записан върху този файл.")));

    chooseDate(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"));
    click("Command2");
    click("Command1");
    QCOMPARE(m_log->messages.size(), 2);
    QVERIFY(m_log->messages.last().text.contains(reason));
    if (pipe)
        QVERIFY(!QFileInfo(archivePath()).isFile());
    else
        QCOMPARE(QFileInfo(archivePath()).size(), ArchiveDocument::maximumFileSize + 1);
}

// The file keeps only read permissions, so opening succeeds and the store fails with the read-only
// wording, leaving the bytes as they were.
void SaveWindowTest::readOnlyArchiveIsReportedInBulgarian()
{
    writeAll(archivePath(), "\"a\"\r\n");
    QVERIFY(QFile::setPermissions(archivePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    open();
    QVERIFY(m_log->messages.isEmpty());
    chooseDate(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"));
    click("Command2");
    click("Command1");
    QCOMPARE(m_log->messages.size(), 1);
    QCOMPARE(m_log->messages.first().text,
             QStringLiteral("Архивът не може да бъде записан във файла „%1“: файлът е само за четене.\n\n"
                            "Текстът остава в прозореца и записът може да бъде опитан отново.")
                 .arg(QDir::toNativeSeparators(archivePath())));
    QCOMPARE(readAll(archivePath()), QByteArray("\"a\"\r\n"));
}

// Paragraphs hold at most 4096 characters. "дума " is five characters, so words.left(4095) is 819
// whole words and ends with the blank at index 4094, where the first break falls.
void SaveWindowTest::longLineIsShownInShortParagraphsAndStoredWhole_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("firstShown");
    // A field lays out each paragraph whole; breaking one huge word in it takes minutes.
    QTest::newRow("one word of 20,000 letters") << QString(20000, QChar(0x0436)) << QString(4096, QChar(0x0436));
    QString words;
    while (words.size() < 20000)
        words += QStringLiteral("дума ");
    // Broken after the last blank within the first 4096 characters.
    QTest::newRow("20,000 characters of words") << words << words.left(4095);
}

void SaveWindowTest::longLineIsShownInShortParagraphsAndStoredWhole()
{
    QFETCH(QString, line);
    QFETCH(QString, firstShown);
    writeAll(archivePath(), ArchiveFile::serialise(line));
    open();
    QVERIFY(m_log->messages.isEmpty());
    QCOMPARE(m_window->archive().text(), line);
    auto *saves = control<QPlainTextEdit>("txtSaves");
    QCOMPARE(saves->document()->begin().text(), firstShown);
    QString joined;
    for (QTextBlock block = saves->document()->begin(); block.isValid(); block = block.next()) {
        // A block's length counts its paragraph separator, so length - 1 is its text.
        QVERIFY(block.length() - 1 <= 4096);
        joined += block.text();
    }
    // Joined without separators, the blocks give back the line: the breaks add no characters.
    QCOMPARE(joined, line);
    // 20,000 characters in blocks of at most 4096 need at least five, since four blocks cover only
    // 16,384.
    QVERIFY(saves->document()->blockCount() >= 5);

    m_window->setSummary(QStringLiteral("S"));
    chooseDate(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"));
    click("Command2");
    click("Command1");
    QVERIFY(m_log->messages.isEmpty());
    // The file gets the line whole: the breaks are only in the view.
    QCOMPARE(readAll(archivePath()), ArchiveFile::serialise(QString(line + QStringLiteral("\r\n\r\n05 3  2024 | S **********"))));
    QCOMPARE(saves->document()->lastBlock().text(), QStringLiteral("05 3  2024 | S **********"));
}

// A large archive is shown in paragraphs of many lines each, so that the text field keeps a few
// layouts rather than one for each line; the field's text is the archive's line for line.
void SaveWindowTest::manyLinesAreShownInFewParagraphs()
{
    // Each entry adds two line ends, so 3000 entries plus the CR and LF below make 6002 breaks, or
    // 6003 lines; the check then allows at most 120 blocks.
    QString archive;
    for (int i = 0; i < 3000; ++i)
        archive += QStringLiteral("\r\n\r\n%1 1  2020 | запис %2 **********").arg(i % 28 + 1, 2, 10, QLatin1Char('0')).arg(i);
    // A lone CR and a lone LF each show as a line break, yet are written back to the file as they
    // were.
    archive += QStringLiteral("\rсамо CR\nсамо LF");
    writeAll(archivePath(), ArchiveFile::serialise(archive));
    open();
    auto *saves = control<QPlainTextEdit>("txtSaves");
    QCOMPARE(saves->toPlainText(), shownAs(archive));
    // count returns qsizetype; the cast keeps the comparison in int.
    const int lines = int(shownAs(archive).count(QLatin1Char('\n'))) + 1;
    QVERIFY2(saves->document()->blockCount() * 50 < lines, qPrintable(QString::number(saves->document()->blockCount())));
    for (QTextBlock block = saves->document()->begin(); block.isValid(); block = block.next())
        QVERIFY(block.length() - 1 <= 4096);

    m_window->setSummary(QStringLiteral("S"));
    chooseDate(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"));
    click("Command2");
    click("Command1");
    QVERIFY(m_log->messages.isEmpty());
    QCOMPARE(readAll(archivePath()),
             ArchiveFile::serialise(QString(archive + QStringLiteral("\r\n\r\n05 3  2024 | S **********"))));
    QCOMPARE(saves->toPlainText(), shownAs(archive + QStringLiteral("\r\n\r\n05 3  2024 | S **********")));
}

// The window's widgets need a full QApplication, not the GUI-less one the message test uses.
QTEST_MAIN(SaveWindowTest)
#include "tst_savewindow.moc"
