#include "widgets/backgroundwrite.h"

#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>

// A file written on a worker thread: the button's captions while it is written and after, no
// second write meanwhile, the result on the button's thread whole, and a write under way
// finished before its button goes. Each write waits for the test's word, so what is seen
// meanwhile does not depend on how fast the worker runs.

namespace {

const QString caption = QStringLiteral("Запиши като CSV...");
const QString busyCaption = QStringLiteral("Записвам CSV...");

// A write that waits until go is released, then gives problem.
BackgroundWrite::Write heldWrite(QSemaphore &go, FileProblem problem = {})
{
    return [&go, problem] {
        go.acquire();
        return problem;
    };
}

} // namespace

Q_DECLARE_METATYPE(FileCause)

class BackgroundWriteTest : public QObject
{
    Q_OBJECT

private slots:
    void buttonFitsBothCaptions();
    void writesWhileTheButtonSaysSo_data();
    void writesWhileTheButtonSaysSo();
    void finishWaitsAndGivesTheResultOnce();
    void buttonGoingWaitsForTheWrite();
    void unavailableButtonStaysDisabledAfterTheWrite();
};

void BackgroundWriteTest::buttonFitsBothCaptions()
{
    QPushButton button;
    new BackgroundWrite(&button, caption, busyCaption);
    QCOMPARE(button.text(), caption);
    QPushButton busy(busyCaption);
    QVERIFY(button.minimumWidth() >= busy.sizeHint().width());
    QVERIFY(button.minimumWidth() >= QPushButton(caption).sizeHint().width());
}

void BackgroundWriteTest::writesWhileTheButtonSaysSo_data()
{
    QTest::addColumn<FileCause>("cause");
    QTest::newRow("written") << FileCause::None;
    QTest::newRow("no space") << FileCause::NoSpace;
    QTest::newRow("read-only folder") << FileCause::ReadOnlyFolder;
}

void BackgroundWriteTest::writesWhileTheButtonSaysSo()
{
    QFETCH(FileCause, cause);
    QPushButton button;
    auto *writer = new BackgroundWrite(&button, caption, busyCaption);
    QSignalSpy written(writer, &BackgroundWrite::written);
    QSemaphore go;
    const QString path = QStringLiteral("/tmp/smetki.csv");
    QVERIFY(writer->start(path, heldWrite(go, FileProblem(cause, path, 28))));
    QVERIFY(writer->isWriting());
    QCOMPARE(button.text(), busyCaption);
    QVERIFY(!button.isEnabled());
    // A second write waits for none: it is refused while the first is under way.
    QSemaphore never;
    QVERIFY(!writer->start(QStringLiteral("/tmp/other.csv"), heldWrite(never)));

    go.release();
    QVERIFY(written.wait(60000));
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.first().at(0).toString(), path);
    const auto problem = written.first().at(1).value<FileProblem>();
    QCOMPARE(problem.cause, cause);
    QCOMPARE(problem.systemError, 28); // the worker's result whole
    QCOMPARE(problem.path, path);
    QVERIFY(!writer->isWriting());
    QCOMPARE(button.text(), caption);
    QVERIFY(button.isEnabled());
}

void BackgroundWriteTest::finishWaitsAndGivesTheResultOnce()
{
    QPushButton button;
    auto *writer = new BackgroundWrite(&button, caption, busyCaption);
    QSignalSpy written(writer, &BackgroundWrite::written);
    QSemaphore go;
    QVERIFY(writer->start(QStringLiteral("/tmp/a.csv"), heldWrite(go)));
    go.release();
    writer->finish();
    QCOMPARE(written.size(), 1);
    QCOMPARE(button.text(), caption);
    // The worker's own ending, queued meanwhile, tells nothing more.
    QTest::qWait(50);
    QCoreApplication::processEvents();
    QCOMPARE(written.size(), 1);

    // A second write after it is taken, and gives its own result.
    QVERIFY(writer->start(QStringLiteral("/tmp/b.csv"), heldWrite(go, FileProblem(FileCause::NoSpace, {}))));
    go.release();
    QVERIFY(written.wait(60000));
    QCOMPARE(written.size(), 2);
    QCOMPARE(written.last().at(0).toString(), QStringLiteral("/tmp/b.csv"));
}

void BackgroundWriteTest::buttonGoingWaitsForTheWrite()
{
    std::atomic<bool> whole = false;
    QSemaphore go;
    {
        auto button = std::make_unique<QPushButton>();
        auto *writer = new BackgroundWrite(button.get(), caption, busyCaption);
        QVERIFY(writer->start(QStringLiteral("/tmp/a.csv"), [&go, &whole] {
            go.acquire();
            whole = true;
            return FileProblem();
        }));
        go.release();
    }
    QVERIFY(whole);
}

void BackgroundWriteTest::unavailableButtonStaysDisabledAfterTheWrite()
{
    QPushButton button;
    auto *writer = new BackgroundWrite(&button, caption, busyCaption);
    writer->setAvailable(false);
    QVERIFY(!button.isEnabled());
    QSemaphore go;
    QVERIFY(writer->start(QStringLiteral("/tmp/a.csv"), heldWrite(go)));
    QCOMPARE(button.text(), busyCaption);
    go.release();
    writer->finish();
    QCOMPARE(button.text(), caption);
    QVERIFY(!button.isEnabled());
    writer->setAvailable(true);
    QVERIFY(button.isEnabled());
}

QTEST_MAIN(BackgroundWriteTest)
#include "tst_backgroundwrite.moc"
