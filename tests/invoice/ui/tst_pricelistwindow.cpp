#include "activation.h"
#include "app/shell.h"
#include "bill/ui/calcwindow.h"
#include "controls.h"
#include "core/storedfile.h"
#include "invoice/pricelist.h"
#include "invoice/ui/invoicemessages.h"
#include "invoice/ui/pricelistwindow.h"
#include "modalanswer.h"
#include "shellfiles.h"
#include "testfiles.h"
#include "typing.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPointer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// The three rows of the worked example with three parts, a comment and a line not understood.
const QByteArray threeRows = utf8(QStringLiteral("# Цени от решенията на регулатора\r\n"
                                                 "2025-07-01;0,27;0,16;Ц-25\r\n"
                                                 "2026-01-01;0,14;0,08\r\n"
                                                 "цени от 11 януари\r\n"
                                                 "2026-01-11;0,15;0,085;Ц-2\r\n"));

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

class PriceListWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensFromTheMenuOnce();
    void showsRowsNewestFirst();
    void everyControlIsNamedForScreenReaders();
    void currencyFollowsTheTypedDate();
    void addCarriesTheNewestPricesForward_data();
    void addCarriesTheNewestPricesForward();
    void storesWhatWasTyped();
    void storeWaitsForAnotherCopyWithoutFreezing();
    void refusesARowAndNamesIt_data();
    void refusesARowAndNamesIt();
    void removesSelectedRowsAfterAsking();
    void closingAsksOnlyWithChangesNotStored();
    void unrecognisedLinesCountedAndListed();
    void unreadableFileSaysWhyAndStaysUntouched_data();
    void unreadableFileSaysWhyAndStaysUntouched();
    void removedRowStaysRemovedThoughTheFileHadItTwice();
    void windows1251LineShownAsTextAndKeptInABackup();
    void anotherCopysRowsAreKeptAndNamed();
    void listTooLargeAsStoredSaysSo();
    void longNoteShownOnOneLineAndEditedInADialog();
    void checkBeforeTheListsFirstDateNamesIt();

private:
    void writePrices(const QByteArray &bytes) { writeAll(pricesPath(), bytes); }
    QString pricesPath() const { return m_dir->filePath(QStringLiteral("Ceni.txt")); }
    PriceListWindow *open();
    QTableWidget *table() { return control<QTableWidget>(m_window, "tblCeni"); }
    QString cell(int row, int column) { return table()->item(row, column)->text(); }
    QStringList rowTexts(int row);
    // Types into a cell as a user does: F2, the text over what was there, Enter.
    void typeInto(int row, int column, const QString &text);
    QLabel *status() { return control<QLabel>(m_window, "lblSastoyanie"); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Shell> m_shell; // the program's windows, on the files in m_dir
    PriceListWindow *m_window = nullptr;
};

void PriceListWindowTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_shell = std::make_unique<Shell>(shellFilesIn(m_dir->path()));
}

void PriceListWindowTest::cleanup()
{
    m_shell.reset(); // and the windows with it
    m_window = nullptr;
    m_dir.reset();
}

PriceListWindow *PriceListWindowTest::open()
{
    m_window = m_shell->showPriceList();
    if (!QTest::qWaitForWindowExposed(m_window))
        qFatal("the price list window did not show");
    if (!makeActive(m_window))
        qFatal("the price list window did not become active");
    return m_window;
}

QStringList PriceListWindowTest::rowTexts(int row)
{
    QStringList texts;
    for (int column = 0; column < PriceListWindow::ColumnCount; ++column)
        texts << cell(row, column);
    return texts;
}

void PriceListWindowTest::typeInto(int row, int column, const QString &text)
{
    QVERIFY2(typeIntoCell(table(), row, column, text), "no editor opened in the cell, or it stayed");
}

void PriceListWindowTest::opensFromTheMenuOnce()
{
    CalcWindow *main = m_shell->showMain();
    auto *menu = main->findChild<QMenu *>(QStringLiteral("mnuMenu"));
    QStringList names;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        names << action->objectName();
    const qsizetype next = names.indexOf(QStringLiteral("mnuNova"));
    QVERIFY(next >= 0);
    QCOMPARE(names.mid(next, 3),
             (QStringList{QStringLiteral("mnuNova"), QStringLiteral("mnuCeni"), QStringLiteral("mnuProverka")}));
    auto *item = main->findChild<QAction *>(QStringLiteral("mnuCeni"));
    QCOMPARE(item->text(), QStringLiteral("Цени на тока..."));

    QVERIFY(!m_shell->find<PriceListWindow>());
    item->trigger();
    m_window = m_shell->find<PriceListWindow>();
    QVERIFY(m_window);
    QCOMPARE(m_window->objectName(), QStringLiteral("Ceni"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Цени на тока"));
    item->trigger();
    QCOMPARE(m_shell->find<PriceListWindow>(), m_window);
    // Nothing was written by opening it.
    QVERIFY(!QFile::exists(pricesPath()));
}

void PriceListWindowTest::showsRowsNewestFirst()
{
    writePrices(threeRows);
    open();
    QCOMPARE(table()->rowCount(), 3);
    const QStringList headers{QStringLiteral("В сила от"), QStringLiteral("Дневна"), QStringLiteral("Нощна"),
                              QStringLiteral("Валута"), QStringLiteral("Бележка")};
    for (int column = 0; column < headers.size(); ++column)
        QCOMPARE(table()->horizontalHeaderItem(column)->text(), headers[column]);
    QCOMPARE(rowTexts(0), (QStringList{QStringLiteral("11.01.2026"), QStringLiteral("0,15"), QStringLiteral("0,085"),
                                       QStringLiteral("€"), QStringLiteral("Ц-2")}));
    QCOMPARE(rowTexts(1), (QStringList{QStringLiteral("01.01.2026"), QStringLiteral("0,14"), QStringLiteral("0,08"),
                                       QStringLiteral("€"), QString()}));
    QCOMPARE(rowTexts(2), (QStringList{QStringLiteral("01.07.2025"), QStringLiteral("0,27"), QStringLiteral("0,16"),
                                       QStringLiteral("лв."), QStringLiteral("Ц-25")}));
    // The currency is never typed.
    QVERIFY(!(table()->item(0, PriceListWindow::Currency)->flags() & Qt::ItemIsEditable));
    QVERIFY(table()->item(0, PriceListWindow::Day)->flags() & Qt::ItemIsEditable);
    QVERIFY(!m_window->isModified());
}

void PriceListWindowTest::everyControlIsNamedForScreenReaders()
{
    writePrices(threeRows);
    open();
    for (const char *name : {"tblCeni", "cmdDobavi", "cmdIztrii", "cmdZapishi", "cmdNerazpoznati", "lblSastoyanie"})
        QVERIFY2(!control(m_window, name)->accessibleName().isEmpty(), name);
    QCOMPARE(control<QPushButton>(m_window, "cmdDobavi")->text(), QStringLiteral("Добави"));
    QCOMPARE(control<QPushButton>(m_window, "cmdIztrii")->text(), QStringLiteral("Изтрий"));
    QCOMPARE(control<QPushButton>(m_window, "cmdZapishi")->text(), QStringLiteral("Запиши"));
    // Tab leaves the table for the buttons, in their order.
    table()->setFocus();
    QStringList reached;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(reached, (QStringList{QStringLiteral("cmdDobavi"), QStringLiteral("cmdIztrii"),
                                   QStringLiteral("cmdNerazpoznati"), QStringLiteral("cmdZapishi")}));
}

void PriceListWindowTest::currencyFollowsTheTypedDate()
{
    writePrices("2026-01-01;0,14;0,08\r\n");
    open();
    typeInto(0, PriceListWindow::From, QStringLiteral("31.12.2025"));
    QCOMPARE(cell(0, PriceListWindow::Currency), QStringLiteral("лв."));
    typeInto(0, PriceListWindow::From, QStringLiteral("1.1.2026"));
    QCOMPARE(cell(0, PriceListWindow::Currency), QStringLiteral("€"));
    typeInto(0, PriceListWindow::From, QStringLiteral("не е дата"));
    QCOMPARE(cell(0, PriceListWindow::Currency), QString());
    QVERIFY(m_window->isModified());
}

void PriceListWindowTest::addCarriesTheNewestPricesForward_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("night");
    const bool euroToday = Money::currencyOn(QDate::currentDate()) == Money::Currency::Euro;
    // 0,27 лв. is 0,13805 €, 0,16 лв. 0,08181 €.
    QTest::newRow("newest in leva") << QByteArray("2024-07-01;0,2;0,1\r\n2025-07-01;0,27;0,16\r\n")
                                    << (euroToday ? QStringLiteral("0,13805") : QStringLiteral("0,27"))
                                    << (euroToday ? QStringLiteral("0,08181") : QStringLiteral("0,16"));
    QTest::newRow("newest in euro") << QByteArray("2026-01-01;0,14;0,08\r\n2025-07-01;0,27;0,16\r\n")
                                    << (euroToday ? QStringLiteral("0,14") : QStringLiteral("0,27382"))
                                    << (euroToday ? QStringLiteral("0,08") : QStringLiteral("0,15647"));
    QTest::newRow("no rows") << QByteArray() << QString() << QString();
}

void PriceListWindowTest::addCarriesTheNewestPricesForward()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, day);
    QFETCH(QString, night);
    writePrices(file);
    open();
    const int before = table()->rowCount();
    QTest::mouseClick(control<QPushButton>(m_window, "cmdDobavi"), Qt::LeftButton);
    QCOMPARE(table()->rowCount(), before + 1);
    QCOMPARE(cell(0, PriceListWindow::From), today());
    QCOMPARE(cell(0, PriceListWindow::Day), day);
    QCOMPARE(cell(0, PriceListWindow::Night), night);
    QCOMPARE(cell(0, PriceListWindow::Currency),
             Money::currencyOn(QDate::currentDate()) == Money::Currency::Euro ? QStringLiteral("€")
                                                                                     : QStringLiteral("лв."));
    QVERIFY(m_window->isModified());
    // The cursor is in the new row's day price, ready for the new figure.
    QCOMPARE(table()->currentRow(), 0);
    QCOMPARE(table()->currentColumn(), int(PriceListWindow::Day));
}

void PriceListWindowTest::storesWhatWasTyped()
{
    writePrices(threeRows);
    open();
    QTest::mouseClick(control<QPushButton>(m_window, "cmdDobavi"), Qt::LeftButton);
    typeInto(0, PriceListWindow::From, QStringLiteral("01.07.2026"));
    typeInto(0, PriceListWindow::Day, QStringLiteral("0.15"));
    typeInto(0, PriceListWindow::Night, QStringLiteral(" 0,085 "));
    typeInto(0, PriceListWindow::Note, QStringLiteral("Решение Ц-26"));
    typeInto(3, PriceListWindow::Day, QStringLiteral("0,275"));
    QTest::mouseClick(control<QPushButton>(m_window, "cmdZapishi"), Qt::LeftButton);

    QVERIFY(!m_window->isModified());
    QCOMPARE(readAll(pricesPath()), utf8(QStringLiteral("# Цени от решенията на регулатора\r\n"
                                                        "цени от 11 януари\r\n"
                                                        "2025-07-01;0,275;0,16;Ц-25\r\n"
                                                        "2026-01-01;0,14;0,08\r\n"
                                                        "2026-01-11;0,15;0,085;Ц-2\r\n"
                                                        "2026-07-01;0,15;0,085;Решение Ц-26\r\n")));
    // Shown again as stored, newest first.
    QCOMPARE(cell(0, PriceListWindow::From), QStringLiteral("01.07.2026"));
    QCOMPARE(cell(3, PriceListWindow::Day), QStringLiteral("0,275"));
}

void PriceListWindowTest::storeWaitsForAnotherCopyWithoutFreezing()
{
    writePrices(threeRows);
    open();
    typeInto(0, PriceListWindow::Day, QStringLiteral("0,16"));
    // Another copy, locking the way Qt does, is storing the price list.
    QLockFile other(StoredFile::lockPath(pricesPath()));
    QVERIFY(other.tryLock(0));
    MessageLog log;
    auto *save = control<QPushButton>(m_window, "cmdZapishi");
    save->setFocus();
    QTest::mouseClick(save, Qt::LeftButton);

    // The click came back at once: the button says why nothing happens yet, and nothing can be
    // typed, added or removed meanwhile.
    QCOMPARE(save->text(), QStringLiteral("Изчаквам другото копие на програмата..."));
    QVERIFY(!save->isEnabled());
    QVERIFY(!control<QPushButton>(m_window, "cmdDobavi")->isEnabled());
    QVERIFY(!control<QPushButton>(m_window, "cmdIztrii")->isEnabled());
    QCOMPARE(table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(readAll(pricesPath()), threeRows);
    // The window answers meanwhile: a key moves the cursor through the rows.
    table()->setFocus();
    table()->setCurrentCell(0, PriceListWindow::From);
    QTest::keyClick(table(), Qt::Key_Down);
    QCOMPARE(table()->currentRow(), 1);
    QVERIFY(m_window->isModified());

    // The other copy finishes: the store goes through from the event loop.
    other.unlock();
    QTRY_VERIFY(!m_window->isModified());
    QCOMPARE(readAll(pricesPath()), utf8(QStringLiteral("# Цени от решенията на регулатора\r\n"
                                                        "цени от 11 януари\r\n"
                                                        "2025-07-01;0,27;0,16;Ц-25\r\n"
                                                        "2026-01-01;0,14;0,08\r\n"
                                                        "2026-01-11;0,16;0,085;Ц-2\r\n")));
    QCOMPARE(save->text(), QStringLiteral("Запиши"));
    QVERIFY(save->isEnabled());
    QVERIFY(control<QPushButton>(m_window, "cmdDobavi")->isEnabled());
    QVERIFY(table()->editTriggers() != QAbstractItemView::NoEditTriggers);
    QVERIFY(log.messages.isEmpty());
    QVERIFY(!QFile::exists(StoredFile::lockPath(pricesPath())));
}

void PriceListWindowTest::refusesARowAndNamesIt_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    QTest::newRow("same date as another row") << int(PriceListWindow::From) << QStringLiteral("11.01.2026")
                                              << QStringLiteral("Ред 2: датата е същата като на ред 1");
    QTest::newRow("before 2000") << int(PriceListWindow::From) << QStringLiteral("31.12.1999")
                                 << QStringLiteral("Ред 2: датата липсва или не е между 01.01.2000 и 31.12.2099");
    QTest::newRow("after 2099") << int(PriceListWindow::From) << QStringLiteral("01.01.2100")
                                << QStringLiteral("Ред 2: датата липсва или не е между 01.01.2000 и 31.12.2099");
    QTest::newRow("no date") << int(PriceListWindow::From) << QString()
                             << QStringLiteral("Ред 2: датата липсва");
    QTest::newRow("price in words") << int(PriceListWindow::Day) << QStringLiteral("петнайсет")
                                    << QStringLiteral("Ред 2: дневната цена не е число");
    QTest::newRow("price with an exponent") << int(PriceListWindow::Night) << QStringLiteral("1e-1")
                                            << QStringLiteral("Ред 2: нощната цена не е число");
    QTest::newRow("price below nought") << int(PriceListWindow::Night) << QStringLiteral("-0,08")
                                        << QStringLiteral("Ред 2: нощната цена е под нула");
}

void PriceListWindowTest::refusesARowAndNamesIt()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    writePrices(threeRows);
    open();
    typeInto(1, column, typed);
    ModalAnswer answer;
    answer.arm();
    QTest::mouseClick(control<QPushButton>(m_window, "cmdZapishi"), Qt::LeftButton);
    QVERIFY(answer.seen);
    QVERIFY2(answer.text.contains(said), qPrintable(answer.text));
    QCOMPARE(answer.icon, QMessageBox::Critical);
    QCOMPARE(readAll(pricesPath()), threeRows);
    QVERIFY(m_window->isModified());
    // The cursor goes to the refused cell.
    QCOMPARE(table()->currentRow(), 1);
    QCOMPARE(table()->currentColumn(), column);
}

void PriceListWindowTest::removesSelectedRowsAfterAsking()
{
    writePrices(threeRows);
    open();
    table()->selectRow(1);
    ModalAnswer keep;
    keep.arm(QStringLiteral("Не"));
    QTest::mouseClick(control<QPushButton>(m_window, "cmdIztrii"), Qt::LeftButton);
    QVERIFY(keep.seen);
    QCOMPARE(keep.buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Не")}));
    QCOMPARE(table()->rowCount(), 3);
    QVERIFY(!m_window->isModified());

    ModalAnswer remove;
    remove.arm(QStringLiteral("Да"));
    QTest::mouseClick(control<QPushButton>(m_window, "cmdIztrii"), Qt::LeftButton);
    QVERIFY(remove.seen);
    QCOMPARE(table()->rowCount(), 2);
    QCOMPARE(cell(0, PriceListWindow::From), QStringLiteral("11.01.2026"));
    QCOMPARE(cell(1, PriceListWindow::From), QStringLiteral("01.07.2025"));
    QVERIFY(m_window->isModified());
    QCOMPARE(readAll(pricesPath()), threeRows); // until stored
}

void PriceListWindowTest::closingAsksOnlyWithChangesNotStored()
{
    writePrices(threeRows);
    open();
    ModalAnswer none;
    none.arm();
    m_window->close();
    QCoreApplication::processEvents();
    QVERIFY(!none.seen);
    QVERIFY(!m_shell->find<PriceListWindow>());

    open();
    typeInto(0, PriceListWindow::Note, QStringLiteral("друга бележка"));
    ModalAnswer stay;
    stay.arm(QStringLiteral("Не"));
    m_window->close();
    QVERIFY(stay.seen);
    QVERIFY(m_shell->find<PriceListWindow>());
    ModalAnswer leave;
    leave.arm(QStringLiteral("Да"));
    m_window->close();
    QVERIFY(leave.seen);
    QVERIFY(!m_shell->find<PriceListWindow>());
    QCOMPARE(readAll(pricesPath()), threeRows);
}

void PriceListWindowTest::unrecognisedLinesCountedAndListed()
{
    writePrices(threeRows + "2026-02-30;0,14;0,08\r\n");
    open();
    QVERIFY2(status()->text().contains(QStringLiteral("Неразпознати редове във файла: 2")), qPrintable(status()->text()));
    auto *button = control<QPushButton>(m_window, "cmdNerazpoznati");
    QVERIFY(button->isEnabled());
    QString listed;
    QTimer::singleShot(0, [&listed] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        listed = dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtNerazpoznati"))->toPlainText();
        dialog->accept();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(listed, QStringLiteral("ред 4: цени от 11 януари\nред 6: 2026-02-30;0,14;0,08"));

    // A list without such lines has nothing to list.
    delete m_window;
    writePrices("2026-01-01;0,14;0,08\r\n");
    open();
    QVERIFY(!control<QPushButton>(m_window, "cmdNerazpoznati")->isEnabled());
    QVERIFY(!status()->text().contains(QStringLiteral("Неразпознати")));
}

enum class Unreadable { Folder, Huge, Fifo };
Q_DECLARE_METATYPE(Unreadable)

void PriceListWindowTest::unreadableFileSaysWhyAndStaysUntouched_data()
{
    QTest::addColumn<Unreadable>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << Unreadable::Folder << QStringLiteral("на мястото на файла има папка");
    QTest::newRow("over 1 MB") << Unreadable::Huge << QStringLiteral("файлът е твърде голям (допустимият размер е до 1 MB)");
    QTest::newRow("a named pipe") << Unreadable::Fifo << QStringLiteral("това не е обикновен файл");
}

void PriceListWindowTest::unreadableFileSaysWhyAndStaysUntouched()
{
    QFETCH(Unreadable, kind);
    QFETCH(QString, reason);
    const QByteArray huge = QByteArray(2 * 1024 * 1024, ';');
    if (kind == Unreadable::Folder) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Ceni.txt")));
    } else if (kind == Unreadable::Huge) {
        writePrices(huge);
    } else {
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(pricesPath()).constData(), 0600), 0);
#else
        QSKIP("Windows has no named pipes among a folder's files");
#endif
    }
    open();
    QVERIFY2(status()->text().contains(reason), qPrintable(status()->text()));
    QCOMPARE(table()->rowCount(), 0);

    QTest::mouseClick(control<QPushButton>(m_window, "cmdDobavi"), Qt::LeftButton);
    typeInto(0, PriceListWindow::Day, QStringLiteral("0,15"));
    typeInto(0, PriceListWindow::Night, QStringLiteral("0,085"));
    ModalAnswer answer;
    answer.arm();
    QVERIFY(!m_window->store());
    QVERIFY(answer.seen);
    QVERIFY2(answer.text.contains(reason), qPrintable(answer.text));
    if (kind == Unreadable::Huge)
        QCOMPARE(readAll(pricesPath()), huge);
    else
        QVERIFY(!QFileInfo(pricesPath()).isFile());
    QVERIFY(!QFile::exists(StoredFile::lockPath(pricesPath())));
}

void PriceListWindowTest::removedRowStaysRemovedThoughTheFileHadItTwice()
{
    writePrices(utf8(QStringLiteral("2026-01-01;0,10;0,05;стара\n2026-07-01;0,15;0,085\n2026-01-01;0,14;0,08;нова\n")));
    open();
    QCOMPARE(table()->rowCount(), 2);
    // The row set aside is told of, but not as a line not understood.
    QVERIFY2(status()->text().contains(QStringLiteral("Редове с повторена дата във файла: 1")),
             qPrintable(status()->text()));
    QVERIFY(!status()->text().contains(QStringLiteral("Неразпознати")));
    QVERIFY(!control<QPushButton>(m_window, "cmdNerazpoznati")->isEnabled());

    table()->selectRow(1);
    QCOMPARE(cell(1, PriceListWindow::Note), QStringLiteral("нова"));
    ModalAnswer remove;
    remove.arm(QStringLiteral("Да"));
    QTest::mouseClick(control<QPushButton>(m_window, "cmdIztrii"), Qt::LeftButton);
    QVERIFY(m_window->store());
    QCOMPARE(readAll(pricesPath()), QByteArray("2026-07-01;0,15;0,085\r\n"));
    QCOMPARE(table()->rowCount(), 1);
    QVERIFY(!status()->text().contains(QStringLiteral("повторена дата")));
}

void PriceListWindowTest::windows1251LineShownAsTextAndKeptInABackup()
{
    const QByteArray mixed = utf8(QStringLiteral("2026-01-01;0,14;0,08;Решение\r\n"))
                             + QByteArray("\xF1\xF2\xE0\xF0\xE0\r\n"); // "стара" in Windows-1251
    writePrices(mixed);
    open();
    QCOMPARE(cell(0, PriceListWindow::Note), QStringLiteral("Решение"));
    // Some lines, not the file: the rest of it is UTF-8.
    QVERIFY2(status()->text().contains(QStringLiteral("Редове от файла са прочетени в кодировка Windows-1251")),
             qPrintable(status()->text()));
    ModalAnswer told;
    told.arm();
    QVERIFY(m_window->store());
    QVERIFY(told.seen);
    QVERIFY2(told.text.contains(QStringLiteral("Ceni.bak")), qPrintable(told.text));
    QVERIFY2(told.text.contains(QStringLiteral("Windows-1251")), qPrintable(told.text));
    QCOMPARE(readAll(m_dir->filePath(QStringLiteral("Ceni.bak"))), mixed);
    QCOMPARE(readAll(pricesPath()), utf8(QStringLiteral("стара\r\n2026-01-01;0,14;0,08;Решение\r\n")));
}

void PriceListWindowTest::anotherCopysRowsAreKeptAndNamed()
{
    writePrices(threeRows);
    open();
    // Another copy read the list at the same time.
    PriceListWindow other(pricesPath());
    auto *otherTable = other.findChild<QTableWidget *>(QStringLiteral("tblCeni"));
    otherTable->item(2, PriceListWindow::Day)->setText(QStringLiteral("0,28"));
    QVERIFY(other.isModified());

    // This copy adds a row and stores first.
    QTest::mouseClick(control<QPushButton>(m_window, "cmdDobavi"), Qt::LeftButton);
    typeInto(0, PriceListWindow::From, QStringLiteral("01.07.2026"));
    typeInto(0, PriceListWindow::Day, QStringLiteral("0,16"));
    typeInto(0, PriceListWindow::Night, QStringLiteral("0,09"));
    QVERIFY(m_window->store());

    // The other stores its change: this copy's row stays, and the message says so.
    ModalAnswer told;
    told.arm();
    QVERIFY(other.store());
    QVERIFY(told.seen);
    QVERIFY2(told.text.contains(QStringLiteral("Ceni.bak")), qPrintable(told.text));
    QVERIFY2(told.text.contains(QStringLiteral("са запазени: 01.07.2026")), qPrintable(told.text));
    QCOMPARE(readAll(pricesPath()), utf8(QStringLiteral("# Цени от решенията на регулатора\r\n"
                                                        "цени от 11 януари\r\n"
                                                        "2025-07-01;0,28;0,16;Ц-25\r\n"
                                                        "2026-01-01;0,14;0,08\r\n"
                                                        "2026-01-11;0,15;0,085;Ц-2\r\n"
                                                        "2026-07-01;0,16;0,09\r\n")));
    QCOMPARE(otherTable->rowCount(), 4);
    QCOMPARE(otherTable->item(0, PriceListWindow::From)->text(), QStringLiteral("01.07.2026"));
}

void PriceListWindowTest::listTooLargeAsStoredSaysSo()
{
    // Under 1 MB with LF line ends, over it with the CR LF a store writes.
    QByteArray file;
    const QByteArray comment = "# " + QByteArray(98, 'x') + '\n';
    while (file.size() + comment.size() <= 1'048'000)
        file += comment;
    file += "2026-01-01;0,14;0,08\n";
    QVERIFY(file.size() < Invoice::PriceListDocument::maximumFileSize);
    writePrices(file);
    open();
    typeInto(0, PriceListWindow::Day, QStringLiteral("0,15"));
    ModalAnswer answer;
    answer.arm();
    QVERIFY(!m_window->store());
    QVERIFY(answer.seen);
    QVERIFY2(answer.text.contains(QStringLiteral("записан, списъкът би бил по-голям от 1 MB")), qPrintable(answer.text));
    QVERIFY(!answer.text.contains(QStringLiteral("файлът е твърде голям")));
    QCOMPARE(readAll(pricesPath()), file);
}

void PriceListWindowTest::longNoteShownOnOneLineAndEditedInADialog()
{
    // About a megabyte in UTF-8, just under the list's limit.
    const QString note = QStringLiteral("Решение ") + QString(500'000, u'ц');
    writePrices(utf8(QStringLiteral("2026-01-01;0,14;0,08;") + note + QStringLiteral("\r\n2026-07-01;0,15;0,085;къса\r\n")));
    open();
    QCOMPARE(table()->rowCount(), 2);
    const QString shown = cell(1, PriceListWindow::Note);
    QVERIFY(shown.startsWith(QStringLiteral("Решение ццц")));
    QVERIFY(shown.endsWith(u'…'));
    QVERIFY(shown.size() < 1000);
    QVERIFY(table()->item(1, PriceListWindow::Note)->toolTip().startsWith(QStringLiteral("Решение ццц")));
    QCOMPARE(table()->item(0, PriceListWindow::Note)->toolTip(), QStringLiteral("къса"));

    // F2 on the long note opens the dialog with the whole of it; "Отказ" changes nothing.
    QString given;
    const auto answerWith = [&given](const QString &press, const QString &text) {
        QTimer::singleShot(0, [&given, press, text] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QStringLiteral("Belezhka"))
                return;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Бележка"));
            auto *edit = dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtBelezhka"));
            given = edit->toPlainText();
            if (!text.isNull())
                edit->setPlainText(text);
            const QList<QAbstractButton *> buttons = dialog->findChild<QDialogButtonBox *>()->buttons();
            for (QAbstractButton *button : buttons) {
                if (button->text() == press)
                    button->click();
            }
        });
    };
    table()->setCurrentCell(1, PriceListWindow::Note);
    table()->setFocus();
    answerWith(QStringLiteral("Отказ"), QStringLiteral("не"));
    QTest::keyClick(table(), Qt::Key_F2);
    QCOMPARE(given, note);
    QVERIFY(!m_window->isModified());

    answerWith(QStringLiteral("ОК"), QStringLiteral("Решение Ц-1"));
    QTest::keyClick(table(), Qt::Key_F2);
    QVERIFY(m_window->isModified());
    QCOMPARE(cell(1, PriceListWindow::Note), QStringLiteral("Решение Ц-1"));

    // A short note is typed in its cell as before, once the window is active again.
    QVERIFY(makeActive(m_window));
    typeInto(0, PriceListWindow::Note, QStringLiteral("Ц-2"));
    QVERIFY(m_window->store());
    QCOMPARE(readAll(pricesPath()), utf8(QStringLiteral("2026-01-01;0,14;0,08;Решение Ц-1\r\n2026-07-01;0,15;0,085;Ц-2\r\n")));
}

void PriceListWindowTest::checkBeforeTheListsFirstDateNamesIt()
{
    // A period before the list's first date asks for no row the list would refuse.
    Invoice::CheckProblem early;
    early.cause = Invoice::CheckCause::NoPriceOnFirstDay;
    early.date = QDate(1900, 1, 1);
    const QString said = InvoiceMessages::checkProblem(early);
    QVERIFY2(said.contains(QStringLiteral("01.01.2000")), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("Добавете")), qPrintable(said));

    early.date = QDate(2025, 6, 30);
    QCOMPARE(InvoiceMessages::checkProblem(early),
             QStringLiteral("Няма цена в сила на 30.06.2025, първия ден от периода. Добавете я в „Цени на тока...“."));
}

QTEST_MAIN(PriceListWindowTest)
#include "tst_pricelistwindow.moc"
