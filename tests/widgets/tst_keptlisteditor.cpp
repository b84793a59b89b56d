/*
 * Tests KeptListEditor by driving ListWindow, a small window over one KeptFile with a "Запиши"
 * button, a status line and an unrecognised-lines button. init gives each test a fresh temporary
 * folder, each test writes the list file there before open() builds and shows the window, and
 * cleanup destroys the window before the folder. Another copy of the program is imitated by
 * holding a QLockFile on StoredFile::lockPath, which makes a store wait instead of going through.
 * Modal questions and messages are answered and recorded by ModalAnswer and SlowAnswer, so the
 * tests can check which question was asked, its title, text and icon.
 */
#include "core/keptfile.h"
#include "core/storedfile.h"
#include "modalanswer.h"
#include "testfiles.h"
#include "widgets/keptlisteditor.h"
#include "widgets/storeretry.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLockFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// The two contents differ only in the second line; every store writes typed, so reading typed back
// proves a store went through and reading before proves none did.
const QByteArray before = QByteArrayLiteral("# a list\r\nold\r\n");
const QByteArray typed = QByteArrayLiteral("# a list\r\nnew\r\n");

// The tests compare the shown question with these two strings to learn which branch closeEvent
// took.
const QString discardQuestion = QStringLiteral("Промените не са записани. Да се затвори ли прозорецът без тях?");
const QString storeQuestion = QStringLiteral("Да бъдат ли записани промените?");

// The list's sentence on a backup: what happened, then where the file as it was is kept.
std::function<QString(const QString &)> saying(const QString &what)
{
    // The returned function appends the backup path to the fixed words: "прекодиран, пазен в "
    // with a path P gives that text followed by P, which is why the tests match only the message's
    // start.
    return [what](const QString &backupPath) -> QString { return what + backupPath; };
}

// A window over one kept file, as the list windows use the editor: "Запиши" stores the typed
// text, the status line counts, and closing asks one of the two questions.
class ListWindow : public QWidget
{
public:
    ListWindow(const QString &path, bool askToStore)
        : m_file(path, 1024 * 1024)
        , m_askToStore(askToStore)
    {
        // The file is read before any store, so when a test writes the file after open() the store
        // finds the disk changed and reports the merged outcome.
        m_file.read();
        auto *save = new QPushButton(QStringLiteral("Запиши"), this);
        // saveButton() finds the button by this name, so the two must stay in step.
        save->setObjectName(QStringLiteral("cmdZapishi"));
        // The caption "Списък" becomes the message title that theStoresResultIsTold checks;
        // notStored builds its sentence from the failing path, merged and the other three from the
        // backup path.
        editor = new KeptListEditor(
            this, save, QStringLiteral("Списък"),
            {.notStored =
                 [](const auto &result) { return QStringLiteral("не е записан: %1").arg(result.problem.path); },
             .merged = [](const auto &result) { return QStringLiteral("слят, пазен в %1").arg(result.backupPath); },
             .recoded = saying(QStringLiteral("прекодиран, пазен в ")),
             .reformatted = saying(QStringLiteral("преформатиран, пазен в ")),
             .supersededDropped = saying(QStringLiteral("без отпадналите, пазен в "))});
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(editor->statusLine(QStringLiteral("Състояние")));
        // The button is enabled only when showStatus reports unrecognised lines, as
        // statusLineSaysWhatTheFileHolds checks; the one line returned here is what it would list.
        layout->addWidget(editor->unrecognisedButton(QStringLiteral("Тези редове не са разпознати."), [] {
            return QList<LineText::KeptLine>{{2, QStringLiteral("?"), false}};
        }));
        layout->addWidget(save);
        // The result of store() is dropped here; a store that waits finishes later and signals
        // stored then.
        QObject::connect(save, &QPushButton::clicked, this, [this] { store(); });
        // modified starts true so that closing asks a question; only a store that goes through
        // clears it.
        QObject::connect(editor, &KeptListEditor::stored, this, [this] { modified = false; });
    }

    // Returns false while the store waits on another copy's lock or fails, true once written; the
    // callback ignores what is on disk and always writes typed.
    bool store()
    {
        return editor->store(m_file.lockTimeout(), [this] {
            return m_file.tryStore([](const KeptFile::OnDisk &) { return typed; });
        });
    }
    KeptFile &file() { return m_file; }

    KeptListEditor *editor = nullptr;
    bool modified = true;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // mayCloseStoring may itself run store() when the answer is to store; a false result keeps
        // the window open.
        const bool may = m_askToStore ? editor->mayCloseStoring(modified, storeQuestion, [this] { return store(); })
                                      : editor->mayCloseDiscarding(modified, discardQuestion);
        event->setAccepted(may);
    }

private:
    KeptFile m_file;
    bool m_askToStore;
};

} // namespace

class KeptListEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void closingWhileWaitingHoldsTheStore_data();
    void closingWhileWaitingHoldsTheStore();
    void closingUnchangedAsksNothing_data();
    void closingUnchangedAsksNothing();
    void theStoresResultIsTold_data();
    void theStoresResultIsTold();
    void editingIsLockedWhileTheStoreWaits();
    void statusLineSaysWhatTheFileHolds_data();
    void statusLineSaysWhatTheFileHolds();

private:
    QString filePath() const { return m_dir->filePath(QStringLiteral("list.txt")); }
    ListWindow *open(bool askToStore, const QString &path = QString());
    QPushButton *saveButton() const { return m_window->findChild<QPushButton *>(QStringLiteral("cmdZapishi")); }

    // cleanup resets these by hand so the window, and any store it is waiting on, goes before the
    // folder its file lives in.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ListWindow> m_window;
};

void KeptListEditorTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void KeptListEditorTest::cleanup()
{
    m_window.reset();
    m_dir.reset();
}

ListWindow *KeptListEditorTest::open(bool askToStore, const QString &path)
{
    // An empty path means the default list.txt in the test's folder.
    m_window = std::make_unique<ListWindow>(path.isEmpty() ? filePath() : path, askToStore);
    // Shown so that close() delivers closeEvent and isVisible() reflects whether the window
    // closed.
    m_window->show();
    return m_window.get();
}

void KeptListEditorTest::closingWhileWaitingHoldsTheStore_data()
{
    QTest::addColumn<bool>("askToStore");
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("closes");
    // With the store question: "Да" stores and closes, "Не" drops the changes and closes, "Отказ"
    // stays open and lets the waiting store go on.
    QTest::newRow("store, then close") << true << QStringLiteral("Да") << true << true;
    QTest::newRow("drop the changes") << true << QStringLiteral("Не") << false << true;
    QTest::newRow("stay, storing") << true << QStringLiteral("Отказ") << true << false;
    // With the discard question "Да" means closing without the changes; "Не" keeps the window and
    // its waiting store.
    QTest::newRow("close without them") << false << QStringLiteral("Да") << false << true;
    QTest::newRow("stay, not closing") << false << QStringLiteral("Не") << true << false;
}

// The other copy lets go while the close question is up: nothing is written until the answer;
// given up, the store never goes through; kept, it does, and with "Да" to storing the window
// goes once it is done.
void KeptListEditorTest::closingWhileWaitingHoldsTheStore()
{
    QFETCH(bool, askToStore);
    QFETCH(QString, press);
    QFETCH(bool, stored);
    QFETCH(bool, closes);
    writeAll(filePath(), before);
    ListWindow *window = open(askToStore);
    // Holding the lock with a zero timeout must succeed at once; while it is held the window's
    // store can only wait.
    QLockFile other(StoredFile::lockPath(filePath()));
    QVERIFY(other.tryLock(0));
    QVERIFY(!window->store());
    QVERIFY(window->editor->isWaiting());
    QCOMPARE(saveButton()->text(), StoreRetry::waitingCaption());

    // The callback lets the lock go while the question is still up, so a store that ignored the
    // pending answer would have its chance to write too early.
    SlowAnswer answer(press, [&] { other.unlock(); });
    window->close();
    QVERIFY(answer.seen);
    QCOMPARE(answer.text, askToStore ? storeQuestion : discardQuestion);
    // "Не" is the safe answer where "Да" discards the changes.
    if (!askToStore)
        QCOMPARE(answer.defaultButton, QStringLiteral("Не"));
    if (stored) {
        // QTRY_ is needed because the store finishes asynchronously once the lock is free.
        QTRY_COMPARE(readAll(filePath()), typed);
        QTRY_VERIFY(!window->modified);
    } else {
        // Gives a store that wrongly went on 200 ms to write before the file is checked for its
        // old contents.
        QTest::qWait(200);
        QCOMPARE(readAll(filePath()), before);
        QVERIFY(!window->editor->isRunning());
    }
    QTRY_COMPARE(window->isVisible(), !closes);
    // In every row the button's caption is back to normal and the lock file is gone once all is
    // settled.
    QCOMPARE(saveButton()->text(), QStringLiteral("Запиши"));
    QVERIFY(!QFile::exists(StoredFile::lockPath(filePath())));
}

void KeptListEditorTest::closingUnchangedAsksNothing_data()
{
    QTest::addColumn<bool>("askToStore");
    QTest::newRow("asking to store") << true;
    QTest::newRow("asking to discard") << false;
}

void KeptListEditorTest::closingUnchangedAsksNothing()
{
    QFETCH(bool, askToStore);
    writeAll(filePath(), before);
    ListWindow *window = open(askToStore);
    // Unmodified, neither question may be asked; ModalAnswer is armed with "Отказ" so a shown
    // question would be answered and recorded, and seen staying false proves none was.
    window->modified = false;
    ModalAnswer answer;
    answer.arm(QStringLiteral("Отказ"));
    QVERIFY(window->close());
    QVERIFY(!answer.seen);
    QCOMPARE(readAll(filePath()), before);
}

void KeptListEditorTest::theStoresResultIsTold_data()
{
    QTest::addColumn<int>("unseen");
    QTest::addColumn<bool>("changedMeanwhile");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("told"); // the message's start; empty: no message
    QTest::addColumn<bool>("error");
    QTest::newRow("stored as it was") << int(KeptFile::Unseen::Nothing) << false << false << QString() << false;
    QTest::newRow("written meanwhile") << int(KeptFile::Unseen::Nothing) << true << false
                                       << QStringLiteral("слят, пазен в ") << false;
    QTest::newRow("recoded") << int(KeptFile::Unseen::Recoded) << false << false
                             << QStringLiteral("прекодиран, пазен в ") << false;
    QTest::newRow("reformatted") << int(KeptFile::Unseen::Reformatted) << false << false
                                 << QStringLiteral("преформатиран, пазен в ") << false;
    QTest::newRow("superseded dropped") << int(KeptFile::Unseen::Leftovers) << false << false
                                        << QStringLiteral("без отпадналите, пазен в ") << false;
    QTest::newRow("not stored") << int(KeptFile::Unseen::Nothing) << false << true << QStringLiteral("не е записан: ")
                                << true;
}

// Each outcome is told in the list's own words, under the window's caption; stored() follows a
// store that went through, notStored() one that did not.
void KeptListEditorTest::theStoresResultIsTold()
{
    QFETCH(int, unseen);
    QFETCH(bool, changedMeanwhile);
    QFETCH(bool, fails);
    QFETCH(QString, told);
    QFETCH(bool, error);
    // A file in place of the folder: the list cannot be written there.
    const QString path = fails ? m_dir->filePath(QStringLiteral("notafolder/list.txt")) : filePath();
    if (fails)
        writeAll(m_dir->filePath(QStringLiteral("notafolder")), before);
    else
        writeAll(path, before);
    ListWindow *window = open(false, path);
    // Forces what the file reports as changed behind the window's back, which picks the message;
    // the column stores an int, hence the cast back.
    window->file().setUnseen(KeptFile::Unseen(unseen));
    // Written after open(), so the disk no longer matches what read() saw and the store has to
    // merge.
    if (changedMeanwhile)
        writeAll(path, QByteArrayLiteral("# another copy's\r\n"));
    QSignalSpy stored(window->editor, &KeptListEditor::stored);
    QSignalSpy notStored(window->editor, &KeptListEditor::notStored);

    ModalAnswer answer;
    answer.arm();
    // No lock is held, so the store ends before store() returns and its result is known at once.
    QCOMPARE(window->store(), !fails);
    QCOMPARE(answer.seen, !told.isEmpty());
    if (answer.seen) {
        QCOMPARE(answer.title, QStringLiteral("Списък"));
        QVERIFY2(answer.text.startsWith(told), qPrintable(answer.text));
        // A failed store is told with the critical icon, every other outcome with the information
        // icon.
        QCOMPARE(answer.icon, error ? QMessageBox::Critical : QMessageBox::Information);
    }
    QCOMPARE(stored.size(), fails ? 0 : 1);
    QCOMPARE(notStored.size(), fails ? 1 : 0);
    if (!fails)
        QCOMPARE(readAll(path), typed);
}

// While the store waits, lockChanged says so and a second store is not started; once the
// other copy lets go, the store goes through and the lock is let go of.
void KeptListEditorTest::editingIsLockedWhileTheStoreWaits()
{
    writeAll(filePath(), before);
    ListWindow *window = open(false);
    QSignalSpy locked(window->editor, &KeptListEditor::lockChanged);
    QSignalSpy stored(window->editor, &KeptListEditor::stored);
    QLockFile other(StoredFile::lockPath(filePath()));
    QVERIFY(other.tryLock(0));
    // The first store waits and emits lockChanged(true) once.
    QVERIFY(!window->store());
    QCOMPARE(locked.size(), 1);
    QCOMPARE(locked.at(0).at(0).toBool(), true);
    // A second store while the first waits returns false and emits nothing more.
    QVERIFY(!window->store());
    QCOMPARE(locked.size(), 1);
    // Letting go lets the waiting store finish; it then emits lockChanged(false), the second
    // emission.
    other.unlock();
    QTRY_COMPARE(stored.size(), 1);
    QCOMPARE(locked.size(), 2);
    QCOMPARE(locked.at(1).at(0).toBool(), false);
    QCOMPARE(readAll(filePath()), typed);
    QVERIFY(!window->editor->isRunning());
}

void KeptListEditorTest::statusLineSaysWhatTheFileHolds_data()
{
    QTest::addColumn<qsizetype>("unrecognised");
    QTest::addColumn<QString>("superseded");
    QTest::addColumn<bool>("cp1251");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("expected");
    // The text is the window's count, then the unrecognised lines, the superseded note, the
    // encoding note, then the unsaved-changes note, each present only when its input asks for it.
    QTest::newRow("rows alone") << qsizetype(0) << QString() << false << false << QStringLiteral("Редове: 2.");
    QTest::newRow("modified") << qsizetype(0) << QString() << false << true
                              << QStringLiteral("Редове: 2. Има незаписани промени.");
    QTest::newRow("everything")
        << qsizetype(3) << QStringLiteral("Отпадат 1.") << true << true
        << QStringLiteral("Редове: 2. Неразпознати редове във файла: 3 (остават във файла при записване). Отпадат 1. "
                          "Редове от файла са прочетени в кодировка Windows-1251 и ще бъдат записани в UTF-8. Има "
                          "незаписани промени.");
}

// The window's count first, then what the file holds beside its rows, then the changes; the
// "Неразпознати редове..." button only where there are such lines, and none when the file
// could not be read.
void KeptListEditorTest::statusLineSaysWhatTheFileHolds()
{
    QFETCH(qsizetype, unrecognised);
    QFETCH(QString, superseded);
    QFETCH(bool, cp1251);
    QFETCH(bool, modified);
    QFETCH(QString, expected);
    ListWindow *window = open(false);
    window->editor->showStatus(QStringLiteral("Редове: 2."),
                               {.unrecognised = unrecognised, .superseded = superseded, .readAsCp1251 = cp1251},
                               modified);
    // Both widgets are found by object names the editor gives them.
    const auto *status = m_window->findChild<QLabel *>(QStringLiteral("lblSastoyanie"));
    QVERIFY(status);
    QCOMPARE(status->text(), expected);
    auto *lines = m_window->findChild<QPushButton *>(QStringLiteral("cmdNerazpoznati"));
    QVERIFY(lines);
    QCOMPARE(lines->isEnabled(), unrecognised > 0);

    // Unreadable replaces the whole status text and disables the lines button even in rows that
    // reported unrecognised lines.
    window->editor->showUnreadable(QStringLiteral("Не може да бъде прочетен."));
    QCOMPARE(status->text(), QStringLiteral("Не може да бъде прочетен."));
    QVERIFY(!lines->isEnabled());
}

QTEST_MAIN(KeptListEditorTest)
#include "tst_keptlisteditor.moc"
