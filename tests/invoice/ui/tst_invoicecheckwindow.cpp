/*
 * Drives the invoice check window as a household would, through a Shell whose windows work on
 * files in a temporary folder. Each test writes a price list and perhaps an archive, and opens the
 * window with open(). It then types readings into the named fields by keystrokes and reads the
 * table model, the totals fields and the refusal label. PDFs are written through writePdf, which
 * waits for the window's pdfWritten signal; except on Windows, their text is read back with
 * pdftotext. init and cleanup give each test its own folder, HOME and Bulgarian locale, and
 * cleanup destroys the shell before the folder.
 */
#include "activation.h"
#include "app/shell.h"
#include "archive/archivefile.h"
#include "archive/billsummary.h"
#include "bill/billmodel.h"
#include "bill/ui/calcwindow.h"
#include "checkperiods.h"
#include "controls.h"
#include "history/archiveloader.h"
#include "invoice/ui/checklinesmodel.h"
#include "invoice/ui/invoicecheckwindow.h"
#include "invoice/ui/pricelistwindow.h"
#include "modalanswer.h"
#include "shellfiles.h"
#include "testfiles.h"
#include "typing.h"

#include <QCheckBox>
#include <QTimer>
#include <QDialog>
#include <QComboBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// From 1 January 2026 day 0,14 and night 0,08 €; from 1 July 2026 0,15 and 0,085 €.
const QByteArray prices2026("2026-01-01;0,14;0,08\r\n2026-07-01;0,15;0,085\r\n");
// A leva row, then the two euro rows of January 2026.
const QByteArray threeParts("2025-07-01;0,27;0,16\r\n2026-01-01;0,14;0,08\r\n2026-01-11;0,15;0,085\r\n");

using Typing = QList<std::pair<QString, QString>>; // control, text

// The first worked example: 10.06.2026 to 10.07.2026, day 1000 → 1300, night 500 → 650.
const Typing juneToJuly{{QStringLiteral("OtData"), QStringLiteral("10.06.2026")},
                        {QStringLiteral("DoData"), QStringLiteral("10.07.2026")},
                        {QStringLiteral("DStaro"), QStringLiteral("1000")},
                        {QStringLiteral("DNovo"), QStringLiteral("1300")},
                        {QStringLiteral("NStaro"), QStringLiteral("500")},
                        {QStringLiteral("NNovo"), QStringLiteral("650")}};

// `count` rows, one on the first of each month from January 2000.
QByteArray monthlyPrices(int count)
{
    // Every row has the same prices, yet each start date is a change the check splits the period
    // on; monthlyPrices(61) runs from 01.01.2000 to 01.01.2005.
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += QDate(2000, 1, 1).addMonths(i).toString(Qt::ISODate).toLatin1() + ";0,2;0,1\r\n";
    return list;
}

// A period from 31.12.1999 to `to`, day 0 → 6000, night 0 → 3000.
Typing fromTheMillennium(const QString &to)
{
    // The old reading's day is 31.12.1999, so the period's first day is 01.01.2000, the first
    // row's date. With monthlyPrices, each later row inside the period is then a change.
    return {{QStringLiteral("OtData"), QStringLiteral("31.12.1999")}, {QStringLiteral("DoData"), to},
            {QStringLiteral("DStaro"), QStringLiteral("0")},          {QStringLiteral("DNovo"), QStringLiteral("6000")},
            {QStringLiteral("NStaro"), QStringLiteral("0")},          {QStringLiteral("NNovo"), QStringLiteral("3000")}};
}

using Cells = std::initializer_list<const char *>;

// Turns UTF-8 literals into QStrings, so the expected cells can be written in Cyrillic as plain
// char strings.
QStringList cells(Cells texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

QList<QStringList> tableOf(std::initializer_list<Cells> rows)
{
    QList<QStringList> table;
    for (const Cells &row : rows)
        table << cells(row);
    return table;
}

// An archive entry of a day, as the archive window writes it.
QString archiveEntry(const QString &day, const QString &month, const QString &year)
{
    // Builds a bill with D1 1000, D2 900 and Res_dds 20 and writes it as an archive entry of the
    // given day. The two CRLFs in front set it apart from the entry before it.
    BillModel bill;
    bill.D1.setText(QStringLiteral("1000"));
    bill.D2.setText(QStringLiteral("900"));
    bill.Res_dds.setText(QStringLiteral("20"));
    return QStringLiteral("\r\n\r\n") + ArchiveEntries::archiveEntry(day, month, year, ArchiveEntries::billSummary(bill));
}

} // namespace

namespace {

#ifndef Q_OS_WIN
// The PDF's text as poppler reads it, or only that of one page (counted from 1); the PDF's
// text is read on the Linux run only.
QString pdfText(const QString &path, int page = 0)
{
    // pdftotext writes UTF-8 to standard output ("-"), and -f and -l limit it to one page. On a 30
    // s timeout or a non-zero exit, the result is a marker with pdftotext's error that no expected
    // text contains, so the checks fail showing why.
    QProcess process;
    QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    process.start(QStringLiteral("pdftotext"), arguments + QStringList{path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}
#endif

int pageCount(const QByteArray &pdf)
{
    // Counts page objects in the raw bytes; the lookahead keeps /Type /Pages, the page tree's
    // node, and longer names from counting. Latin-1 maps each byte to one character, so no byte is
    // lost in decoding.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(pdf).count(page));
}

} // namespace

class InvoiceCheckWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Makes the file dialog Qt's own widget, which pdfProposedInTheDocumentsFolder finds as the
    // active modal widget and accepts.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }
    void init();
    void cleanup();

    void opensFromTheMenuWithTheReadingsOfTheForm();
    void periodFollowsTheArchive();
    void amountsTypedLineAfterLineByTheKeyboard();
    void everyControlIsNamedAndTabRunsTopToBottom();
    void workedExamples_data();
    void workedExamples();
    void componentsCheckedLineByLine();
    void meterChangeAddsBothMetersConsumption();
    void refusalsTakeThePlaceOfTheTable_data();
    void refusalsTakeThePlaceOfTheTable();
    void meterChangeWithoutItsDateSaysSo();
    void selfReadingsAreBoundedAndScroll_data();
    void selfReadingsAreBoundedAndScroll();
    void supplierTotalIsJudgedAsShown_data();
    void supplierTotalIsJudgedAsShown();
    void invoiceInLevaBeforeTheEuro_data();
    void invoiceInLevaBeforeTheEuro();
    void pricesStoredInThePriceListWindowCount();
    void regulatedPricesCheckAnInvoiceFromItsReadings();
    void pdfHoldsTheCheckAsText();
    void pdfRepeatsTheTableHeaderOnEveryPage();
    void pdfNamesTheHome_data();
    void pdfNamesTheHome();
    void pdfHomeFollowsTheListWhileOpen();
    void pdfProposedInTheDocumentsFolder();
    void pdfNeverReplacesTheArchiveOrThePriceList_data();
    void pdfNeverReplacesTheArchiveOrThePriceList();
    void pdfNeverReplacesAnotherHomesFiles_data();
    void pdfNeverReplacesAnotherHomesFiles();
    void pdfIsWrittenWhileTheWindowAnswers();
    void pdfUnderWayIsFinishedWhenTheWindowGoes_data();
    void pdfUnderWayIsFinishedWhenTheWindowGoes();
    void columnsFitTheirWidestCells_data();
    void columnsFitTheirWidestCells();
    void closedWhileTheArchiveIsReadLeavesTheReadToEnd();

private:
    InvoiceCheckWindow *open();
    void type(const Typing &typing);
    bool writePdf(const QString &path);
    QTableView *table() { return control<QTableView>(m_window, "tblProverka"); }
    int rowCount() { return table()->model()->rowCount(); }
    QString text(const char *name) { return control<QLineEdit>(m_window, name)->text(); }
    QStringList row(int at);
    // The refusal label's text, used in failure messages when the table is not shown.
    QString refusal() { return control<QLabel>(m_window, "lblOtkaz")->text(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Shell> m_shell; // the program's windows, on the files in m_dir
    // Set by open() or found in the shell. The shell owns its windows, so cleanup only forgets
    // this pointer.
    InvoiceCheckWindow *m_window = nullptr;
    // HOME as it was before init redirected it, restored in cleanup.
    QByteArray m_home;
};

// Each test runs in the Bulgarian locale, because the numbers typed and shown use its decimal
// comma and grouping. HOME points at the temporary folder, which holds a Documents folder, so on
// Linux the PDF's proposed folder lies inside the test's files.
void InvoiceCheckWindowTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_shell = std::make_unique<Shell>(shellFilesIn(m_dir->path()));
    m_home = qgetenv("HOME");
    qputenv("HOME", m_dir->path().toUtf8());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Documents")));
}

// The shell and its windows go first, while HOME and the folder are still what the windows found;
// the folder is removed last.
void InvoiceCheckWindowTest::cleanup()
{
    m_shell.reset(); // and the windows with it
    m_window = nullptr;
    qputenv("HOME", m_home);
    m_dir.reset();
}

InvoiceCheckWindow *InvoiceCheckWindowTest::open()
{
    // qFatal, not a failed check: every later step needs an exposed, active window whose archive
    // read has ended.
    m_window = m_shell->showInvoiceCheck();
    if (!QTest::qWaitForWindowExposed(m_window))
        qFatal("the check window did not show");
    if (!makeActive(m_window))
        qFatal("the check window did not become active");
    // The archive's newest date arrives from a worker thread; the tests type over it.
    if (!QTest::qWaitFor([this] { return !m_window->isLoadingArchive(); }, 10000))
        qFatal("the archive was not read");
    // Delivers what the archive's arrival queued, so typing starts on a settled window.
    QCoreApplication::processEvents();
    return m_window;
}

void InvoiceCheckWindowTest::type(const Typing &typing)
{
    // Each field is focused and fully selected before typing, so the keys replace what is there;
    // an empty text is sent as Delete on the selection, which empties the field. The text goes
    // through typeKeys as keystrokes, so the window reacts as it does to a user's typing.
    for (const auto &[name, text] : typing) {
        auto *edit = m_window->findChild<QLineEdit *>(name);
        QVERIFY2(edit, qPrintable(name));
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            typeKeys(edit, text);
    }
}

// Writes the check's PDF as "Запиши като PDF..." does and waits until it is written whole or
// has failed; whether it was written.
bool InvoiceCheckWindowTest::writePdf(const QString &path)
{
    // The spy exists before writing starts, so a signal sent at once is not missed.
    QSignalSpy written(m_window, &InvoiceCheckWindow::pdfWritten);
    // A refused PDF returns false with nothing to wait for.
    if (!m_window->writePdf(path))
        return false;
    if (!written.wait(120000))
        qFatal("the PDF was never written");
    // The first argument of pdfWritten says whether the file was written.
    return written.first().first().toBool();
}

// Each column's display text, the strings a user sees.
QStringList InvoiceCheckWindowTest::row(int at)
{
    QStringList cells;
    const QAbstractItemModel *lines = table()->model();
    for (int column = 0; column < lines->columnCount(); ++column)
        cells << lines->index(at, column).data().toString();
    return cells;
}

void InvoiceCheckWindowTest::opensFromTheMenuWithTheReadingsOfTheForm()
{
    // Two archive entries; the newest is dated 10.06.2026.
    writeAll(m_shell->files().archive,
             ArchiveFile::serialise(QString(archiveEntry(QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("2026"))
                                            + archiveEntry(QStringLiteral("10"), QStringLiteral("6"), QStringLiteral("2026")))));
    CalcWindow *main = m_shell->showMain();
    // D2 and N2 hold the old readings, D1 and N1 the new. "1 300" with a grouping space reads as
    // 1300, while words are no number and leave NNovo empty.
    main->bill().D2.setText(QStringLiteral("1000"));
    main->bill().D1.setText(QStringLiteral("1 300"));
    main->bill().N2.setText(QStringLiteral("500"));
    main->bill().N1.setText(QStringLiteral("шестстотин"));
    auto *item = main->findChild<QAction *>(QStringLiteral("mnuProverka"));
    QCOMPARE(item->text(), QStringLiteral("Проверка на фактура..."));
    item->trigger();
    m_window = m_shell->find<InvoiceCheckWindow>();
    QVERIFY(m_window);
    QCOMPARE(m_window->objectName(), QStringLiteral("Proverka"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Проверка на фактура"));
    // QTRY because the archive's newest date comes from a worker thread; "От" takes it, and "До"
    // today's date.
    QTRY_COMPARE(text("OtData"), QStringLiteral("10.06.2026"));
    QCOMPARE(text("DoData"), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(text("DStaro"), QStringLiteral("1000"));
    QCOMPARE(text("DNovo"), QStringLiteral("1300"));
    QCOMPARE(text("NStaro"), QStringLiteral("500"));
    QCOMPARE(text("NNovo"), QString()); // no number there

    // Opened again, it keeps what was typed in it.
    control<QLineEdit>(m_window, "NNovo")->setText(QStringLiteral("650"));
    // A changed form is not read again when the window is already open.
    main->bill().N1.setText(QStringLiteral("700"));
    item->trigger();
    QCOMPARE(m_shell->find<InvoiceCheckWindow>(), m_window);
    QCOMPARE(text("NNovo"), QStringLiteral("650"));
    // The check wrote nothing and changed nothing on the form.
    QCOMPARE(main->bill().N1.text(), QStringLiteral("700"));
    // Opening the check wrote no price list.
    QVERIFY(!QFile::exists(m_shell->files().priceList));
}

namespace {

// An archive entry of the bill with these readings, as the archive window writes it.
QString entryOf(QDate date, const char *dayOld, const char *dayNew, const char *nightOld, const char *nightNew)
{
    // D2 and N2 are the old readings, D1 and N1 the new. The day keeps two digits; the month and
    // year go as plain numbers.
    BillModel bill;
    bill.D2.setText(QString::fromLatin1(dayOld));
    bill.D1.setText(QString::fromLatin1(dayNew));
    bill.N2.setText(QString::fromLatin1(nightOld));
    bill.N1.setText(QString::fromLatin1(nightNew));
    return QStringLiteral("\r\n\r\n")
           + ArchiveEntries::archiveEntry(date.toString(QStringLiteral("dd")), QString::number(date.month()),
                                          QString::number(date.year()), ArchiveEntries::billSummary(bill));
}

} // namespace

// Calculate, archive the bill, check the invoice: the check opens on the bill just archived
// and works at once; "Нов период от последния запис" starts the period after it.
void InvoiceCheckWindowTest::periodFollowsTheArchive()
{
    // Entries of 10.05.2026 and 10.06.2026; the newest has the same readings as the form below.
    writeAll(m_shell->files().priceList, prices2026);
    writeAll(m_shell->files().archive,
             ArchiveFile::serialise(QString(entryOf(QDate(2026, 5, 10), "700", "1000", "400", "500")
                                            + entryOf(QDate(2026, 6, 10), "1000", "1300", "500", "650"))));
    CalcWindow *main = m_shell->showMain();
    main->bill().D2.setText(QStringLiteral("1000"));
    main->bill().D1.setText(QStringLiteral("1300"));
    main->bill().N2.setText(QStringLiteral("500"));
    main->bill().N1.setText(QStringLiteral("650"));
    main->findChild<QAction *>(QStringLiteral("mnuProverka"))->trigger();
    m_window = m_shell->find<InvoiceCheckWindow>();
    QVERIFY(m_window);
    // The form matches the newest entry, so the window takes that bill's period, from the entry
    // before it (10.05.2026) to 10.06.2026. It works the check out at once: 300 + 150 = 450 kWh.
    QTRY_COMPARE(text("DoData"), QStringLiteral("10.06.2026"));
    QCOMPARE(text("OtData"), QStringLiteral("10.05.2026"));
    QCOMPARE(text("DStaro"), QStringLiteral("1000"));
    QCOMPARE(text("DNovo"), QStringLiteral("1300"));
    QVERIFY2(table()->isVisible(), qPrintable(refusal()));
    QCOMPARE(text("SumaKvt"), QStringLiteral("450"));

    auto *newPeriod = control<QPushButton>(m_window, "cmdNovPeriod");
    QCOMPARE(newPeriod->text(), QStringLiteral("&Нов период от последния запис"));
    QVERIFY(newPeriod->isEnabled());
    QVERIFY(makeActive(m_window));
    // The new period starts on the newest entry's day, with that entry's new readings as its old
    // ones, and ends today. The new readings are emptied and the focus goes to the first of them.
    QTest::mouseClick(newPeriod, Qt::LeftButton);
    QCOMPARE(text("OtData"), QStringLiteral("10.06.2026"));
    QCOMPARE(text("DoData"), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(text("DStaro"), QStringLiteral("1300"));
    QCOMPARE(text("NStaro"), QStringLiteral("650"));
    QCOMPARE(text("DNovo"), QString());
    QCOMPARE(text("NNovo"), QString());
    QCOMPARE(QApplication::focusWidget(), control(m_window, "DNovo"));
}

// The invoice's amounts typed as they stand: a key in the table types into the line's
// "По фактура", Tab or Enter goes on to the next line's, Shift+Tab back; past the last, Tab
// leaves the table.
void InvoiceCheckWindowTest::amountsTypedLineAfterLineByTheKeyboard()
{
    writeAll(m_shell->files().priceList, prices2026);
    open();
    type(juneToJuly);
    QVERIFY2(table()->isVisible(), qPrintable(refusal()));
    // Two sub-periods split on 01.07.2026, each with a day and a night line.
    QCOMPARE(rowCount(), 4);
    table()->setFocus();
    // Asking for the zone cell lands on "По фактура": the view moves the current cell to the one
    // editable column.
    table()->setCurrentIndex(table()->model()->index(0, CheckLinesModel::ZoneName));
    QCOMPARE(table()->currentIndex().column(), int(CheckLinesModel::OnInvoice));
    const auto editor = [this] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); };
    QTest::keyClicks(table(), QStringLiteral("2")); // the key opens the cell and is its first character
    QTRY_VERIFY(editor() && table()->isAncestorOf(editor()));
    // After the opening key "2", this makes "28,00".
    QTest::keyClicks(editor(), QStringLiteral("8,00"));
    QTest::keyClick(editor(), Qt::Key_Tab);
    QTRY_VERIFY(editor() && table()->currentIndex().row() == 1);
    QTest::keyClicks(editor(), QStringLiteral("8,00"));
    // Return commits the amount and moves on, as Tab does.
    QTest::keyClick(editor(), Qt::Key_Return);
    QTRY_VERIFY(editor() && table()->currentIndex().row() == 2);
    QTest::keyClick(editor(), Qt::Key_Backtab);
    QTRY_VERIFY(editor() && table()->currentIndex().row() == 1);
    // Escape leaves row 1's editor without typing; its "8,00" was committed by Return, and row 2
    // never got a value.
    QTest::keyClick(editor(), Qt::Key_Escape);
    QTRY_COMPARE(row(0).at(CheckLinesModel::OnInvoice), QStringLiteral("28,00"));
    QCOMPARE(row(1).at(CheckLinesModel::OnInvoice), QStringLiteral("8,00"));
    QCOMPARE(row(2).at(CheckLinesModel::OnInvoice), QString());

    // The last line's Tab leaves the table for what follows it.
    table()->setCurrentIndex(table()->model()->index(3, CheckLinesModel::OnInvoice));
    table()->setFocus();
    // F2 opens the editor on the last line, so the Tab that follows is the editor's own.
    QTest::keyClick(table(), Qt::Key_F2);
    QTRY_VERIFY(editor() && table()->isAncestorOf(editor()));
    QTest::keyClick(editor(), Qt::Key_Tab);
    QTRY_VERIFY(QApplication::focusWidget() && !table()->isAncestorOf(QApplication::focusWidget())
                && QApplication::focusWidget() != table());
}

void InvoiceCheckWindowTest::everyControlIsNamedAndTabRunsTopToBottom()
{
    writeAll(m_shell->files().priceList, prices2026);
    open();
    type(juneToJuly);
    // The tab order expected, from the dates down to the PDF button: Faktura comes before the
    // table and the totals after it.
    const QStringList expected{
        QStringLiteral("OtData"),       QStringLiteral("DoData"),  QStringLiteral("DStaro"),  QStringLiteral("DNovo"),
        QStringLiteral("NStaro"),       QStringLiteral("NNovo"),   QStringLiteral("SamootchetD1"),
        QStringLiteral("SamootchetN1"), QStringLiteral("chkSmyana"), QStringLiteral("Faktura"),
        QStringLiteral("tblProverka"),  QStringLiteral("SumaKvt"), QStringLiteral("SumaDDS"), QStringLiteral("Danachna"),
        QStringLiteral("DDS"),          QStringLiteral("Razlika"), QStringLiteral("cmdPdf")};
    // The window's own focus: under Wine the window need not be the active one.
    const auto focused = [this] {
        QWidget *focus = m_window->focusWidget();
        if (!focus)
            qFatal("nothing in the window has the focus");
        return focus;
    };
    control(m_window, "OtData")->setFocus();
    QStringList reached{focused()->objectName()};
    // Each Tab must land on a control whose top, in the window's coordinates, is not above the
    // previous one's.
    int lastTop = -1;
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        QWidget *focus = focused();
        reached << focus->objectName();
        const int top = focus->mapTo(m_window, QPoint(0, 0)).y();
        QVERIFY2(top >= lastTop, qPrintable(reached.join(u' ')));
        lastTop = top;
    }
    QCOMPARE(reached, expected);

    // With a meter change its fields follow the box, and no self-reading is offered.
    QTest::keyClick(control<QCheckBox>(m_window, "chkSmyana"), Qt::Key_Space);
    // Ticking the box takes the self-reading fields out of the window altogether, not only out of
    // the tab order.
    QVERIFY(!m_window->findChild<QLineEdit *>(QStringLiteral("SamootchetD1")));
    control(m_window, "chkSmyana")->setFocus();
    QStringList meter;
    // Six Tabs from the box: the five meter-change fields, then Faktura.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        meter << focused()->objectName();
    }
    QCOMPARE(meter, (QStringList{QStringLiteral("SmyanaData"), QStringLiteral("SmyanaDStar"), QStringLiteral("SmyanaDNov"),
                                 QStringLiteral("SmyanaNStar"), QStringLiteral("SmyanaNNov"), QStringLiteral("Faktura")}));

    // Every line edit, button and table named by the program must carry an accessible name.
    const QList<QWidget *> widgets = m_window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Qt's own parts (the table's corner button, its scroll bars) have no names of ours.
        const bool ours = !widget->objectName().isEmpty() && !widget->objectName().startsWith(u"qt_");
        if (ours && (qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractButton *>(widget)
                     || qobject_cast<QTableView *>(widget)))
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
    }
    // The totals are shown, not typed.
    for (const char *name : {"SumaKvt", "SumaDDS", "Danachna", "DDS", "Razlika"})
        QVERIFY2(control<QLineEdit>(m_window, name)->isReadOnly(), name);
}

void InvoiceCheckWindowTest::workedExamples_data()
{
    // Each row gives the price list's text, what is typed, the table's rows cell by cell and the
    // five totals.
    QTest::addColumn<QByteArray>("prices");
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("totals"); // SumaKvt, SumaDDS, Danachna, DDS, Razlika

    // Row cells are: zone, component (empty for a list of one price per zone), first and last day,
    // days, kWh, price, amount, its euro for a leva line, the typed amount and the difference. 300
    // day kWh over 30 days split 20:10 into 200 and 100, and 150 night kWh into 100 and 50. 28 + 8
    // + 15 + 4,25 = 55,25 € with VAT, so 55,30 is 0,05 more.
    QTest::newRow("one change inside the period")
        << prices2026 << juneToJuly + Typing{{QStringLiteral("Faktura"), QStringLiteral("55,30")}}
        << tableOf({
               {"дневна", "", "11.06.2026", "30.06.2026", "20", "200", "0,14 €", "28,00 €", "", "", ""},
               {"нощна", "", "11.06.2026", "30.06.2026", "20", "100", "0,08 €", "8,00 €", "", "", ""},
               {"дневна", "", "01.07.2026", "10.07.2026", "10", "100", "0,15 €", "15,00 €", "", "", ""},
               {"нощна", "", "01.07.2026", "10.07.2026", "10", "50", "0,085 €", "4,25 €", "", "", ""}})
        << cells({"450", "55,25", "46,04", "9,21", "фактурата е с 0,05 € повече"});
    // The self-reading on the day of the change fixes the split: by day 1210 − 1000 = 210 in June
    // and 1300 − 1210 = 90 in July, by night 90 and 60. "55.22" with a point is read too, and its
    // 0,02 above 55,20 is called a rounding difference.
    QTest::newRow("a self-reading on the day of the change")
        << prices2026
        << juneToJuly + Typing{{QStringLiteral("SamootchetD1"), QStringLiteral("1210")},
                               {QStringLiteral("SamootchetN1"), QStringLiteral("590")},
                               {QStringLiteral("Faktura"), QStringLiteral("55.22")}}
        << tableOf({
               {"дневна", "", "11.06.2026", "30.06.2026", "20", "210", "0,14 €", "29,40 €", "", "", ""},
               {"нощна", "", "11.06.2026", "30.06.2026", "20", "90", "0,08 €", "7,20 €", "", "", ""},
               {"дневна", "", "01.07.2026", "10.07.2026", "10", "90", "0,15 €", "13,50 €", "", "", ""},
               {"нощна", "", "01.07.2026", "10.07.2026", "10", "60", "0,085 €", "5,10 €", "", "", ""}})
        << cells({"450", "55,20", "46,00", "9,20", "съвпада с изчисленото (разлика от закръгляне 0,02 €)"});
    // A leva row until 31.12.2025 and then two euro rows give parts of 10, 10 and 11 days, with
    // kWh rounded cumulatively. By day, 100 × 10/31 = 32,3 gives 32 and 100 × 20/31 = 64,5 gives
    // 65, so 33 fall in the second part and 35 are left for the third. Leva amounts get their euro
    // (8,64 лв. as 4,42 €); the six euro figures sum to 18,41, so 18,30 is 0,11 less.
    QTest::newRow("three parts and a leva row")
        << threeParts
        << Typing{{QStringLiteral("OtData"), QStringLiteral("21.12.2025")},
                  {QStringLiteral("DoData"), QStringLiteral("21.01.2026")},
                  {QStringLiteral("DStaro"), QStringLiteral("2000")},
                  {QStringLiteral("DNovo"), QStringLiteral("2100")},
                  {QStringLiteral("NStaro"), QStringLiteral("1000")},
                  {QStringLiteral("NNovo"), QStringLiteral("1050")},
                  {QStringLiteral("Faktura"), QStringLiteral("18,30")}}
        << tableOf({
               {"дневна", "", "22.12.2025", "31.12.2025", "10", "32", "0,27 лв.", "8,64 лв.", "4,42 €", "", ""},
               {"нощна", "", "22.12.2025", "31.12.2025", "10", "16", "0,16 лв.", "2,56 лв.", "1,31 €", "", ""},
               {"дневна", "", "01.01.2026", "10.01.2026", "10", "33", "0,14 €", "4,62 €", "", "", ""},
               {"нощна", "", "01.01.2026", "10.01.2026", "10", "16", "0,08 €", "1,28 €", "", "", ""},
               {"дневна", "", "11.01.2026", "21.01.2026", "11", "35", "0,15 €", "5,25 €", "", "", ""},
               {"нощна", "", "11.01.2026", "21.01.2026", "11", "18", "0,085 €", "1,53 €", "", "", ""}})
        << cells({"150", "18,41", "15,34", "3,07", "фактурата е с 0,11 € по-малко"});
    // No change inside 11.02–10.03, 28 days, gives one line per zone; the night's 0 kWh is still
    // shown at 0,00 €. 14,00 with VAT is 11,67 before it and 2,33 VAT, and a total typed without
    // cents agrees exactly.
    QTest::newRow("no change in the period, the total exact")
        << prices2026
        << Typing{{QStringLiteral("OtData"), QStringLiteral("10.02.2026")},
                  {QStringLiteral("DoData"), QStringLiteral("10.03.2026")},
                  {QStringLiteral("DStaro"), QStringLiteral("0")},
                  {QStringLiteral("DNovo"), QStringLiteral("100")},
                  {QStringLiteral("NStaro"), QStringLiteral("0")},
                  {QStringLiteral("NNovo"), QStringLiteral("0")},
                  {QStringLiteral("Faktura"), QStringLiteral("14")}}
        << tableOf({{"дневна", "", "11.02.2026", "10.03.2026", "28", "100", "0,14 €", "14,00 €", "", "", ""},
                              {"нощна", "", "11.02.2026", "10.03.2026", "28", "0", "0,08 €", "0,00 €", "", "", ""}})
        << cells({"100", "14,00", "11,67", "2,33", "съвпада с изчисленото"});
}

void InvoiceCheckWindowTest::workedExamples()
{
    QFETCH(QByteArray, prices);
    QFETCH(Typing, typing);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, totals);
    writeAll(m_shell->files().priceList, prices);
    open();
    type(typing);
    QVERIFY2(table()->isVisible(), qPrintable(refusal()));
    QCOMPARE(rowCount(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(row(i), rows[i]);
    QCOMPARE((QStringList{text("SumaKvt"), text("SumaDDS"), text("Danachna"), text("DDS"), text("Razlika")}), totals);
    // A check that works out enables the PDF.
    QVERIFY(control<QPushButton>(m_window, "cmdPdf")->isEnabled());
    QVERIFY(m_window->result().ok);
}

void InvoiceCheckWindowTest::componentsCheckedLineByLine()
{
    // Prices in components, without VAT: four components per zone.
    writeAll(m_shell->files().priceList, componentPrices2026());
    open();
    type(juneToJuly + Typing{{QStringLiteral("Faktura"), QStringLiteral("60,76")}});
    QVERIFY2(table()->isVisible(), qPrintable(refusal()));
    // Four components for each sub-period and zone, as the invoice lists them.
    QCOMPARE(rowCount(), 16);
    // 200 June day kWh × 0,0896 = 17,92 €.
    QCOMPARE(row(0), cells({"дневна", "Електрическа енергия", "11.06.2026", "30.06.2026", "20", "200", "0,0896 €",
                            "17,92 €", "", "", ""}));
    // Row 5 is the first sub-period's night "Пренос през електроразпределителната мрежа"; rows 0–3
    // are its day components and rows 4–7 its night ones.
    QCOMPARE(row(5).mid(0, 8), cells({"нощна", "Пренос през електроразпределителната мрежа", "11.06.2026",
                                      "30.06.2026", "20", "100", "0,0162 €", "1,62 €"}));
    QCOMPARE(row(15).mid(0, 8), cells({"нощна", "Задължение към обществото", "01.07.2026", "10.07.2026", "10", "50",
                                       "0,0095 €", "0,48 €"}));
    // The taxable value of 50,63 plus 10,13 VAT gives 60,76, the typed total.
    QCOMPARE((QStringList{text("SumaKvt"), text("Danachna"), text("DDS"), text("SumaDDS"), text("Razlika")}),
             cells({"450", "50,63", "10,13", "60,76", "съвпада с изчисленото"}));

    // Amounts typed as the invoice prints them: one agrees, one is ten cents more.
    QVERIFY(typeIntoCell(table(), 0, CheckLinesModel::OnInvoice, QStringLiteral("17,92")));
    QVERIFY(typeIntoCell(table(), 5, CheckLinesModel::OnInvoice, QStringLiteral("1,72")));
    QCOMPARE(row(0).mid(9), cells({"17,92", "0,00 €"}));
    // 1,72 − 1,62 = 0,10, shown in bold and counted as differing; the verdict names the row
    // counted from 1, as "ред 6".
    QCOMPARE(row(5).mid(9), cells({"1,72", "+0,10 €"}));
    const QModelIndex gap = table()->model()->index(5, CheckLinesModel::Difference);
    QVERIFY(gap.data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!table()->model()->index(0, CheckLinesModel::Difference).data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(gap.data(Qt::AccessibleTextRole).toString(), QStringLiteral("+0,10 €, различава се"));
    QCOMPARE(text("Razlika"), QStringLiteral("съвпада с изчисленото; различава се ред 6: Пренос през "
                                             "електроразпределителната мрежа, нощна, 11.06–30.06"));

    // Worked out again, the typed amounts stay with their lines: 101 kWh in June now, 1,64 €.
    type({{QStringLiteral("NNovo"), QStringLiteral("651")}});
    // Night 151 kWh gives June 151 × 20/30 = 100,7, rounded to 101, and 101 × 0,0162 = 1,64, so
    // 1,72 is now 0,08 more.
    QCOMPARE(row(5).mid(9), cells({"1,72", "+0,08 €"}));
    QVERIFY(typeIntoCell(table(), 15, CheckLinesModel::OnInvoice, QStringLiteral("сто")));
    QCOMPARE(row(15).mid(9), cells({"сто", "не е число"}));
    // With two rows differing, the verdict turns plural and lists both.
    QVERIFY(text("Razlika").contains(QStringLiteral("различават се ред 6: Пренос през електроразпределителната "
                                                    "мрежа, нощна, 11.06–30.06; ред 16: Задължение към обществото, "
                                                    "нощна, 01.07–10.07")));
    // Back to 650, so the sums below are those of the first check.
    type({{QStringLiteral("NNovo"), QStringLiteral("650")}});

    // Three amounts copied from the invoice and pasted on the first line fill it and the two
    // below; the paste goes no further than the last line.
    QGuiApplication::clipboard()->setText(QStringLiteral("17,92 €\r\n8,00 €\n\n3,26 €\n"));
    table()->setFocus();
    table()->setCurrentIndex(table()->model()->index(0, CheckLinesModel::OnInvoice));
    // The blank line between the second and third amounts is skipped: three amounts fill rows 0–2,
    // and the current cell ends on the last one filled.
    QTest::keySequence(table(), QKeySequence::Paste);
    QCOMPARE(row(0).mid(9), cells({"17,92 €", "0,00 €"}));
    QCOMPARE(row(1).mid(9, 1), cells({"8,00 €"}));
    QCOMPARE(row(2).mid(9, 1), cells({"3,26 €"}));
    QCOMPARE(table()->currentIndex().row(), 2);
    table()->setCurrentIndex(table()->model()->index(15, CheckLinesModel::OnInvoice));
    // From the last line only one amount fits; the paste adds no rows.
    QTest::keySequence(table(), QKeySequence::Paste);
    QCOMPARE(row(15).mid(9, 1), cells({"17,92 €"}));
    QCOMPARE(rowCount(), 16);
    // Rows 1, 2 and 15 are set back, so the PDF shows rows 6 and 16 differing and row 1 agreeing.
    for (const int pasted : {1, 2})
        QVERIFY(table()->model()->setData(table()->model()->index(pasted, CheckLinesModel::OnInvoice), QString()));
    QVERIFY(table()->model()->setData(table()->model()->index(15, CheckLinesModel::OnInvoice), QStringLiteral("сто")));

#ifndef Q_OS_WIN
    // The PDF carries the components, the typed amounts and the totals as the invoice does.
    const QString path = m_dir->filePath(QStringLiteral("компоненти.pdf"));
    QVERIFY(writePdf(path));
    // simplified() turns the PDF's line breaks into single blanks, so each set of totals reads as
    // one string.
    const QString printed = pdfText(path).simplified();
    for (const QString &expected :
         {QStringLiteral("Компонент"), QStringLiteral("По фактура"), QStringLiteral("Електрическа енергия"),
          QStringLiteral("Задължение към обществото"), QStringLiteral("17,92 €"), QStringLiteral("+0,10 €"),
          QStringLiteral("Данъчна основа: 50,63 € ДДС: 10,13 € Цена с ДДС: 60,76 €"),
          QStringLiteral("различават се ред 6")})
        QVERIFY2(printed.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + printed));
#endif
}

void InvoiceCheckWindowTest::meterChangeAddsBothMetersConsumption()
{
    writeAll(m_shell->files().priceList, prices2026);
    open();
    type(juneToJuly);
    // Self-readings are offered while no meter change is marked; the change's date stays disabled
    // until the box is ticked.
    QVERIFY(m_window->findChild<QLineEdit *>(QStringLiteral("SamootchetD1")));
    QVERIFY(!control(m_window, "SmyanaData")->isEnabled());
    QTest::keyClick(control<QCheckBox>(m_window, "chkSmyana"), Qt::Key_Space);
    QVERIFY(control(m_window, "SmyanaData")->isEnabled());
    // The new meters start at nought on 20 June: day 100 + 50, night 60 + 90.
    type({{QStringLiteral("DNovo"), QStringLiteral("50")},
          {QStringLiteral("NNovo"), QStringLiteral("90")},
          {QStringLiteral("SmyanaData"), QStringLiteral("20.06.2026")},
          {QStringLiteral("SmyanaDStar"), QStringLiteral("1100")},
          {QStringLiteral("SmyanaDNov"), QStringLiteral("0")},
          {QStringLiteral("SmyanaNStar"), QStringLiteral("560")},
          {QStringLiteral("SmyanaNNov"), QStringLiteral("0")}});
    QVERIFY2(table()->isVisible(), qPrintable(refusal()));
    QCOMPARE(rowCount(), 4);
    // The old meter's 1000 → 1100 and the new one's 0 → 50 make 150 day kWh, and 60 + 90 make 150
    // night kWh; over 20 and 10 days each zone splits into 100 and 50. 14 + 8 + 7,50 + 4,25 =
    // 33,75 €.
    QCOMPARE(row(0).mid(4, 4), cells({"20", "100", "0,14 €", "14,00 €"}));
    QCOMPARE(row(1).mid(4, 4), cells({"20", "100", "0,08 €", "8,00 €"}));
    QCOMPARE(row(2).mid(4, 4), cells({"10", "50", "0,15 €", "7,50 €"}));
    QCOMPARE(row(3).mid(4, 4), cells({"10", "50", "0,085 €", "4,25 €"}));
    QCOMPARE(text("SumaDDS"), QStringLiteral("33,75"));
    QCOMPARE(text("Danachna"), QStringLiteral("28,13"));
    QCOMPARE(text("DDS"), QStringLiteral("5,62"));
    QVERIFY(control<QLabel>(m_window, "lblPeriod")->text().contains(QStringLiteral("Сменен електромер на 20.06.2026")));

    // Unticked, the readings are a new reading below the old one again.
    QTest::keyClick(control<QCheckBox>(m_window, "chkSmyana"), Qt::Key_Space);
    // Once the meter change is off again, new readings of 50 and 90 below old ones of 1000 and 500
    // are refused.
    QVERIFY(!table()->isVisible());
    QVERIFY(refusal().contains(QStringLiteral("„Сменен електромер“")));
}

void InvoiceCheckWindowTest::refusalsTakeThePlaceOfTheTable_data()
{
    QTest::addColumn<QByteArray>("prices");
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<QString>("said");
    // Each refusal is compared as a prefix of the label's text, so a row may give only its first
    // sentence.
    QTest::newRow("new day reading below the old")
        << prices2026 << juneToJuly + Typing{{QStringLiteral("DNovo"), QStringLiteral("900")}}
        << QStringLiteral("Новото дневно показание е по-малко от старото. Ако електромерът е сменен през периода, "
                          "отбележете „Сменен електромер“");
    QTest::newRow("new night reading below the old")
        << prices2026 << juneToJuly + Typing{{QStringLiteral("NNovo"), QStringLiteral("499")}}
        << QStringLiteral("Новото нощно показание е по-малко от старото.");
    QTest::newRow("to on the day of from")
        << prices2026 << juneToJuly + Typing{{QStringLiteral("DoData"), QStringLiteral("10.06.2026")}}
        << QStringLiteral("Датата „До“ трябва да е след датата „От“.");
    QTest::newRow("to before from")
        << prices2026 << juneToJuly + Typing{{QStringLiteral("DoData"), QStringLiteral("01.06.2026")}}
        << QStringLiteral("Датата „До“ трябва да е след датата „От“.");
    // 32.06 is no date at all and counts as a date not filled in, unlike 29.02.2025 below, which
    // has its own message.
    QTest::newRow("no date") << prices2026 << juneToJuly + Typing{{QStringLiteral("OtData"), QStringLiteral("32.06.2026")}}
                             << QStringLiteral("Попълнете датите „От“ и „До“");
    // The first day is 11.12.2025, the day after "От", and the list starts on 01.01.2026.
    QTest::newRow("no price on the first day")
        << prices2026 << juneToJuly + Typing{{QStringLiteral("OtData"), QStringLiteral("10.12.2025")}}
        << QStringLiteral("Няма цена в сила на 11.12.2025, първия ден от периода.");
    // Where to get prices from: the regulated prices built into the program.
    QTest::newRow("no price list at all")
        << QByteArray() << juneToJuly
        << QStringLiteral("Няма цени в сила на 11.06.2026, първия ден от периода: „Цени на тока...“ → „Регулирани "
                          "цени...“ ги добавя за района ви, а цени на друг доставчик се въвеждат там от фактурата.");
    QTest::newRow("missing reading") << prices2026 << juneToJuly + Typing{{QStringLiteral("NNovo"), QString()}}
                                     << QStringLiteral("Липсва новото нощно показание.");
    QTest::newRow("reading no number")
        << prices2026 << juneToJuly + Typing{{QStringLiteral("DStaro"), QStringLiteral("хиляда")}}
        << QStringLiteral("Старото дневно показание трябва да е цяло число, 0 или повече.");
    // The same typing as the row above with a longer prefix: the refusal also says what is wrong
    // with the text.
    QTest::newRow("reading no number, said so")
        << prices2026 << juneToJuly + Typing{{QStringLiteral("DStaro"), QStringLiteral("хиляда")}}
        << QStringLiteral("Старото дневно показание трябва да е цяло число, 0 или повече. Въведеното не е число.");
    QTest::newRow("reading with a fraction")
        << prices2026 << juneToJuly + Typing{{QStringLiteral("NNovo"), QStringLiteral("650,5")}}
        << QStringLiteral("Новото нощно показание трябва да е цяло число, 0 или повече. Въведеното не е цяло число.");
    QTest::newRow("a day February 2025 lacks")
        << prices2026 << juneToJuly + Typing{{QStringLiteral("OtData"), QStringLiteral("29.02.2025")}}
        << QStringLiteral("Датата „От“ 29.02.2025 не съществува: в календара няма такъв ден.");
    // The date's refusal comes before the reading's.
    QTest::newRow("a day April lacks, with a reading no number")
        << prices2026
        << juneToJuly + Typing{{QStringLiteral("DoData"), QStringLiteral("31.04.2027")},
                               {QStringLiteral("DStaro"), QStringLiteral("хиляда")}}
        << QStringLiteral("Датата „До“ 31.04.2027 не съществува: в календара няма такъв ден.");
    // The largest 64-bit integer is refused and the limit of 999 999 999 999 given.
    QTest::newRow("reading beyond what is worked out exactly")
        << prices2026 << juneToJuly + Typing{{QStringLiteral("DStaro"), QStringLiteral("9223372036854775807")}}
        << QStringLiteral("Старото дневно показание е твърде голямо: показанието може да е най-много "
                          "999 999 999 999.");
    // A self-reading must lie between its zone's old and new readings: 1301 is above the day's
    // 1300 and 499 below the night's 500.
    QTest::newRow("self-reading above the new reading")
        << prices2026 << juneToJuly + Typing{{QStringLiteral("SamootchetD1"), QStringLiteral("1301")}}
        << QStringLiteral("Самоотчетът към 01.07.2026: дневното показание трябва да е между старото и новото");
    QTest::newRow("self-reading below the old reading")
        << prices2026 << juneToJuly + Typing{{QStringLiteral("SamootchetN1"), QStringLiteral("499")}}
        << QStringLiteral("Самоотчетът към 01.07.2026: нощното показание");
}

void InvoiceCheckWindowTest::refusalsTakeThePlaceOfTheTable()
{
    QFETCH(QByteArray, prices);
    QFETCH(Typing, typing);
    QFETCH(QString, said);
    // An empty price list is not written at all.
    if (!prices.isEmpty())
        writeAll(m_shell->files().priceList, prices);
    open();
    type(typing);
    // A refusal hides the table, shows its label, empties every total and disables the PDF button;
    // writePdf then refuses without making a file.
    QVERIFY(!table()->isVisible());
    QVERIFY(control<QLabel>(m_window, "lblOtkaz")->isVisible());
    QVERIFY2(refusal().startsWith(said), qPrintable(refusal()));
    for (const char *name : {"SumaKvt", "SumaDDS", "Danachna", "DDS", "Razlika"})
        QVERIFY2(text(name).isEmpty(), name);
    QVERIFY(!control<QPushButton>(m_window, "cmdPdf")->isEnabled());
    QVERIFY(!m_window->result().ok);
    QVERIFY(!m_window->writePdf(m_dir->filePath(QStringLiteral("refused.pdf"))));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("refused.pdf"))));
}

void InvoiceCheckWindowTest::meterChangeWithoutItsDateSaysSo()
{
    writeAll(m_shell->files().priceList, prices2026);
    open();
    type(juneToJuly);
    QTest::keyClick(control<QCheckBox>(m_window, "chkSmyana"), Qt::Key_Space);
    // Every reading of the change except its date.
    type({{QStringLiteral("SmyanaDStar"), QStringLiteral("1100")},
          {QStringLiteral("SmyanaDNov"), QStringLiteral("0")},
          {QStringLiteral("SmyanaNStar"), QStringLiteral("560")},
          {QStringLiteral("SmyanaNNov"), QStringLiteral("0")}});
    QCOMPARE(refusal(), QStringLiteral("Липсва датата на смяната на електромера."));
    type({{QStringLiteral("SmyanaData"), QStringLiteral("30.02.2026")}});
    QCOMPARE(refusal(), QStringLiteral("Датата на смяната на електромера 30.02.2026 не съществува: в календара "
                                       "няма такъв ден."));
}

void InvoiceCheckWindowTest::selfReadingsAreBoundedAndScroll_data()
{
    QTest::addColumn<int>("rows");   // monthly rows of the price list from 1 January 2000
    QTest::addColumn<QString>("to"); // "От" is 31.12.1999
    QTest::addColumn<int>("selfReadings");
    QTest::addColumn<QString>("said"); // the refusal, empty for a check

    const QString tooLong = QStringLiteral("Периодът е твърде дълъг: от „От“ до „До“ може да има най-много 10 години. "
                                           "Проверете датите.");
    const QString tooManyDays = QStringLiteral("В периода цената се сменя на повече от 60 дати, а проверката разделя "
                                               "период най-много на 60 дати. Проверете датите или проверете "
                                               "периода на части.");
    // Twelve hundred monthly rows reach 2099, and a period of a century is longer than ten years.
    QTest::newRow("a century of twelve hundred rows") << 1200 << QStringLiteral("31.12.2099") << 0 << tooLong;
    // From 01.01.2000 to 01.02.2005 the price changes on 61 dates after the first day, one more
    // than allowed.
    QTest::newRow("sixty-one days of change") << 1200 << QStringLiteral("01.02.2005") << 0 << tooManyDays;
    // To 01.01.2005 there are 60 dates: one self-reading per date and 2 × 61 lines.
    QTest::newRow("sixty days of change") << 1200 << QStringLiteral("01.01.2005") << 60 << QString();
    // To 01.12.2000 only February to December change: 11 dates.
    QTest::newRow("eleven days of change") << 1200 << QStringLiteral("01.12.2000") << 11 << QString();
}

void InvoiceCheckWindowTest::selfReadingsAreBoundedAndScroll()
{
    QFETCH(int, rows);
    QFETCH(QString, to);
    QFETCH(int, selfReadings);
    QFETCH(QString, said);
    writeAll(m_shell->files().priceList, monthlyPrices(rows));
    open();
    // What is below the self-readings keeps its place while the dates are typed.
    QWidget *group = control(m_window, "grpSamootchet");
    QWidget *invoice = control(m_window, "Faktura");
    // Positions taken before typing and compared at the end.
    const QRect groupBefore = group->geometry();
    const QPoint invoiceBefore = invoice->mapTo(m_window, QPoint(0, 0));
    type(fromTheMillennium(to));
    // One pair of self-reading fields per change date, numbered from 1.
    QCOMPARE(m_window->findChildren<QLineEdit *>(QRegularExpression(QStringLiteral("^SamootchetD"))).size(),
             selfReadings);
    if (!said.isEmpty()) {
        QCOMPARE(refusal(), said);
        // When refused, the self-reading group shows the same text in place of its fields.
        QCOMPARE(control<QLabel>(m_window, "lblBezSamootchet")->text(), said);
        QVERIFY(!table()->isVisible());
    } else {
        QVERIFY2(table()->isVisible(), qPrintable(refusal()));
        QCOMPARE(rowCount(), 2 * (selfReadings + 1));
        // The self-readings scroll in an area of their own; the last is scrolled to by Tab.
        auto *scroll = control<QScrollArea>(m_window, "scrSamootchet");
        // The last field, numbered by the count, must sit inside the scroll area's widget.
        QLineEdit *last = control<QLineEdit>(m_window, QStringLiteral("SamootchetN%1").arg(selfReadings).toLatin1().constData());
        QVERIFY(scroll->widget()->isAncestorOf(last));
        control(m_window, QStringLiteral("SamootchetD%1").arg(selfReadings).toLatin1().constData())->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), last);
        // Reaching it by Tab scrolls it into view: its rectangle, shifted by the scrolled widget's
        // position, lies inside the viewport.
        QVERIFY(scroll->viewport()->rect().contains(last->geometry().translated(scroll->widget()->pos())));
        // The table keeps room for at least four rows, however many self-readings there are.
        QVERIFY2(table()->height() >= 4 * table()->verticalHeader()->defaultSectionSize(),
                 qPrintable(QString::number(table()->height())));
    }
    QCOMPARE(group->geometry(), groupBefore);
    QCOMPARE(invoice->mapTo(m_window, QPoint(0, 0)), invoiceBefore);
}

void InvoiceCheckWindowTest::supplierTotalIsJudgedAsShown_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    // The price with VAT is 55,25 €: a verdict names the amount it was made on.
    QTest::newRow("two cents and a tenth") << QStringLiteral("55,271")
                                           << QStringLiteral("съвпада с изчисленото (разлика от закръгляне 0,02 €)");
    QTest::newRow("two cents") << QStringLiteral("55,27")
                               << QStringLiteral("съвпада с изчисленото (разлика от закръгляне 0,02 €)");
    // Typed totals are taken to the cent first. 55,271 becomes 55,27, two cents off and a rounding
    // difference; 55,275 becomes 55,28, three cents off and reported as more.
    QTest::newRow("two and a half cents") << QStringLiteral("55,275") << QStringLiteral("фактурата е с 0,03 € повече");
    QTest::newRow("two cents and a tenth less")
        << QStringLiteral("55,229") << QStringLiteral("съвпада с изчисленото (разлика от закръгляне 0,02 €)");
    // 55,254 becomes 55,25 and agrees exactly.
    QTest::newRow("below half a cent") << QStringLiteral("55,254") << QStringLiteral("съвпада с изчисленото");
    QTest::newRow("the euro sign after a blank") << QStringLiteral("55,30 €")
                                                 << QStringLiteral("фактурата е с 0,05 € повече");
    QTest::newRow("the euro sign close") << QStringLiteral("55,30€") << QStringLiteral("фактурата е с 0,05 € повече");
    // The lev's sign in a check made in euro is not read as a number.
    QTest::newRow("leva in a check in euro") << QStringLiteral("55,30 лв.")
                                             << QStringLiteral("сумата по фактура не е число");
}

void InvoiceCheckWindowTest::supplierTotalIsJudgedAsShown()
{
    QFETCH(QString, typed);
    QFETCH(QString, said);
    writeAll(m_shell->files().priceList, prices2026);
    open();
    type(juneToJuly + Typing{{QStringLiteral("Faktura"), typed}});
    QCOMPARE(text("SumaDDS"), QStringLiteral("55,25"));
    QCOMPARE(text("Razlika"), said);
}

// A period that ended before the euro was invoiced in leva: its total is typed and judged in
// leva, the totals shown stay in euro.
void InvoiceCheckWindowTest::invoiceInLevaBeforeTheEuro_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption"); // of "Сума по фактура"
    QTest::addColumn<QString>("said");

    // 300 kWh by day at 0,27 лв. and 150 by night at 0,16 лв., with VAT: 105,00 лв., 53,68 €.
    QTest::newRow("in leva") << QStringLiteral("10.11.2025") << QStringLiteral("105,05")
                             << QStringLiteral("Сума по &фактура (лв. с ДДС):")
                             << QStringLiteral("фактурата е с 0,05 лв. повече; цена с ДДС в лева: 105,00 лв.");
    // On a total in leva the lev's sign is read, the euro's is not.
    QTest::newRow("with the lev's sign") << QStringLiteral("10.11.2025") << QStringLiteral("105,00 лв.")
                                         << QStringLiteral("Сума по &фактура (лв. с ДДС):")
                                         << QStringLiteral("съвпада с изчисленото; цена с ДДС в лева: 105,00 лв.");
    QTest::newRow("the euro's sign in leva") << QStringLiteral("10.11.2025") << QStringLiteral("105,00 €")
                                             << QStringLiteral("Сума по &фактура (лв. с ДДС):")
                                             << QStringLiteral("сумата по фактура не е число");
    // The same leva prices, but the period ends in 2026, so the invoice is in euro and 53,68 €
    // agrees.
    QTest::newRow("ended in the euro") << QStringLiteral("10.01.2026") << QStringLiteral("53,68")
                                       << QStringLiteral("Сума по &фактура (€ с ДДС):")
                                       << QStringLiteral("съвпада с изчисленото");
}

void InvoiceCheckWindowTest::invoiceInLevaBeforeTheEuro()
{
    QFETCH(QString, to);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    QFETCH(QString, said);
    writeAll(m_shell->files().priceList, "2025-07-01;0,27;0,16\r\n");
    open();
    // "От" is chosen to give a month: 10.12.2025 for the period ending in January, 10.10.2025 for
    // the one ending in November.
    const QString from = to.endsWith(QStringLiteral("2026")) ? QStringLiteral("10.12.2025") : QStringLiteral("10.10.2025");
    type(Typing{{QStringLiteral("OtData"), from},   {QStringLiteral("DoData"), to},
                {QStringLiteral("DStaro"), QStringLiteral("1000")}, {QStringLiteral("DNovo"), QStringLiteral("1300")},
                {QStringLiteral("NStaro"), QStringLiteral("500")},  {QStringLiteral("NNovo"), QStringLiteral("650")},
                {QStringLiteral("Faktura"), typed}});
    QLabel *label = nullptr;
    // The caption is the label whose buddy is Faktura; its text follows the invoice's currency.
    for (QLabel *each : m_window->findChildren<QLabel *>()) {
        if (each->buddy() == control(m_window, "Faktura"))
            label = each;
    }
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    QCOMPARE(text("SumaDDS"), QStringLiteral("53,68"));
    QCOMPARE(text("Razlika"), said);
}

void InvoiceCheckWindowTest::pricesStoredInThePriceListWindowCount()
{
    // Only the July price, so 11.06.2026 has none.
    writeAll(m_shell->files().priceList, "2026-07-01;0,15;0,085\r\n");
    open();
    type(juneToJuly);
    QVERIFY(refusal().startsWith(QStringLiteral("Няма цени в сила на 11.06.2026")));
    writeAll(m_shell->files().priceList, prices2026);
    // reloadPrices makes the window read the rewritten list and check again at once.
    m_window->reloadPrices();
    QVERIFY2(table()->isVisible(), qPrintable(refusal()));
    QCOMPARE(text("SumaDDS"), QStringLiteral("55,25"));
}

// A household with no price list: the area chosen once in "Цени на тока...", then a 2026
// invoice checked by typing only its dates and readings (south-east, 09.01.2026–10.02.2026,
// day 12000 → 12380, night 6000 → 6190: ten lines, 61,50 + 12,30 = 73,80 €).
void InvoiceCheckWindowTest::regulatedPricesCheckAnInvoiceFromItsReadings()
{
    PriceListWindow *prices = m_shell->showPriceList();
    QVERIFY(QTest::qWaitForWindowExposed(prices));
    // The area asked for in its dialog, which shows inside the click.
    auto *poll = new QTimer(prices);
    poll->setInterval(10);
    // The dialog's own event loop runs inside the mouse click, so a 10 ms timer finds it as the
    // active modal widget. The timer picks the south-east area by the start of its text, accepts
    // the dialog and stops.
    connect(poll, &QTimer::timeout, poll, [poll] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QStringLiteral("Rayon"))
            return;
        poll->stop();
        auto *areas = dialog->findChild<QComboBox *>(QStringLiteral("cboRayon"));
        for (int i = 0; i < areas->count(); ++i) {
            if (areas->itemText(i).startsWith(QStringLiteral("Югоизточна България")))
                areas->setCurrentIndex(i);
        }
        dialog->accept();
    });
    poll->start();
    // The regulated prices are added, then stored to the price list file.
    QTest::mouseClick(control<QPushButton>(prices, "cmdRegulirani"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(prices, "cmdZapishi"), Qt::LeftButton);
    // The file holds the 01.07.2026 period, the second built-in one.
    QVERIFY(readAll(m_shell->files().priceList).contains("2026-07-01"));

    open();
    type(Typing{{QStringLiteral("OtData"), QStringLiteral("09.01.2026")}, {QStringLiteral("DoData"), QStringLiteral("10.02.2026")},
                {QStringLiteral("DStaro"), QStringLiteral("12000")},     {QStringLiteral("DNovo"), QStringLiteral("12380")},
                {QStringLiteral("NStaro"), QStringLiteral("6000")},      {QStringLiteral("NNovo"), QStringLiteral("6190")}});
    QVERIFY2(table()->isVisible(), qPrintable(refusal()));
    // 380 day and 190 night kWh in one price period, five components per zone: ten lines.
    QCOMPARE(rowCount(), 10);
    QCOMPARE(text("Danachna"), QStringLiteral("61,50"));
    QCOMPARE(text("DDS"), QStringLiteral("12,30"));
    QCOMPARE(text("SumaDDS"), QStringLiteral("73,80"));

    const QString path = m_dir->filePath(QStringLiteral("проверка-регулирани.pdf"));
    QVERIFY(writePdf(path));
    QVERIFY(readAll(path).startsWith("%PDF-"));
#ifndef Q_OS_WIN
    const QString printed = pdfText(path).simplified();
    for (const QString &expected : {QStringLiteral("Пренос през електропреносната мрежа"), QStringLiteral("0,00419 €"),
                                    QStringLiteral("Цена с ДДС: 73,80 €"), QStringLiteral("Данъчна основа: 61,50 €"),
                                    QStringLiteral("ДДС: 12,30 €")})
        QVERIFY2(printed.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + printed));
#endif
}

void InvoiceCheckWindowTest::pdfHoldsTheCheckAsText()
{
    writeAll(m_shell->files().priceList, prices2026);
    open();
    type(juneToJuly + Typing{{QStringLiteral("Faktura"), QStringLiteral("55,30")}});
    const QString path = m_dir->filePath(QStringLiteral("проверка.pdf"));
    QVERIFY(writePdf(path));
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.startsWith("%PDF-"));
    // The four lines fit on one page.
    QCOMPARE(pageCount(bytes), 1);
#ifdef Q_OS_WIN
    QSKIP("poppler's pdftotext is read on the Linux run");
#else
    // A missing pdftotext fails here, instead of every text check failing on the marker string.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext is missing: scripts/debian-packages.txt installs poppler-utils");
    // The embedded font carries the Cyrillic: the text reads back as typed.
    const QString text = pdfText(path).simplified();
    // The period is printed from its first day, the day after the old reading, with its 30 days;
    // the date of writing is today's.
    for (const QString &expected :
         {QStringLiteral("Проверка на фактура"), QStringLiteral("от 11.06.2026 до 10.07.2026"),
          QStringLiteral("30 дни"), QStringLiteral("дневна 1000 → 1300, нощна 500 → 650"),
          QStringLiteral("28,00 €"), QStringLiteral("15,00 €"), QStringLiteral("8,00 €"), QStringLiteral("4,25 €"),
          QStringLiteral("Цена с ДДС: 55,25 €"), QStringLiteral("Данъчна основа: 46,04 €"),
          QStringLiteral("ДДС: 9,21 €"), QStringLiteral("Сума по фактура: 55,30 €"),
          QStringLiteral("фактурата е с 0,05 € повече"), QStringLiteral("закръглени кумулативно до цели кВтч"),
          QStringLiteral("Това не е документ на доставчика"),
          QString(QStringLiteral("Изготвено на ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")))})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
#endif
}

void InvoiceCheckWindowTest::pdfRepeatsTheTableHeaderOnEveryPage()
{
    // Sixty days of change in five years: 122 lines, more than a page holds.
    writeAll(m_shell->files().priceList, monthlyPrices(61));
    open();
    type(fromTheMillennium(QStringLiteral("01.01.2005")));
    // 2 × 61: sixty changes give 61 parts, each with a day and a night line.
    QCOMPARE(rowCount(), 122);
    const QString path = m_dir->filePath(QStringLiteral("long.pdf"));
    QVERIFY(writePdf(path));
    const int pages = pageCount(readAll(path));
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
#ifdef Q_OS_WIN
    QSKIP("poppler's pdftotext is read on the Linux run");
#else
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext is missing: scripts/debian-packages.txt installs poppler-utils");
    // Every page the lines run onto starts them under the header; the last page may hold
    // only the totals and the rules.
    const QString zone = table()->model()->headerData(0, Qt::Horizontal).toString();
    // The header is recognised by its first and last column titles.
    const QString lastColumn =
        table()->model()->headerData(table()->model()->columnCount() - 1, Qt::Horizontal).toString();
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(path, page).simplified();
        // Pages without a zone word hold no lines, so they need no header.
        if (!text.contains(QStringLiteral("дневна")) && !text.contains(QStringLiteral("нощна")))
            continue;
        // The zone title must appear exactly once, from the page's header; of the last title only
        // the first word is sought.
        QVERIFY2(text.count(zone) == 1 && text.contains(lastColumn.simplified().section(u' ', 0, 0)),
                 qPrintable(QStringLiteral("page %1: %2").arg(page).arg(text.left(300))));
    }
#endif
}

void InvoiceCheckWindowTest::pdfNamesTheHome_data()
{
    QTest::addColumn<QString>("homes"); // Obekti.txt, none where empty
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QStringList>("leftOut");

    // The four labels, which leftOut may require to be absent.
    const QString all[] = {QStringLiteral("Обект:"), QStringLiteral("ИТН:"), QStringLiteral("Клиентски номер:"),
                           QStringLiteral("Адрес:")};
    QTest::newRow("one home, no list") << QString() << QString() << QStringList()
                                       << QStringList{all[0], all[1], all[2], all[3]};
    // A list line is split at semicolons: name, folder, then ИТН, client number and address, of
    // which the later ones may be left out.
    QTest::newRow("the villa with every detail")
        << QStringLiteral("Апартамент;.\r\nВила;Обекти/Вила;32Z1400000123456;300012345;с. Равда, ул. Морска 5 & 7\r\n")
        << QStringLiteral("Вила")
        << QStringList{QStringLiteral("Обект: Вила"), QStringLiteral("ИТН: 32Z1400000123456"),
                       QStringLiteral("Клиентски номер: 300012345"),
                       QStringLiteral("Адрес: с. Равда, ул. Морска 5 & 7")}
        << QStringList();
    // The flat's page must not take the villa's client number.
    QTest::newRow("the flat with its ИТН only")
        << QStringLiteral("Апартамент;.;32Z1400000999999\r\nВила;Обекти/Вила;32Z1400000123456;300012345\r\n")
        << QStringLiteral("Апартамент")
        << QStringList{QStringLiteral("Обект: Апартамент"), QStringLiteral("ИТН: 32Z1400000999999")}
        << QStringList{all[2], all[3], QStringLiteral("300012345")};
    // One home: its name is in no title, so not on the page either; its details are.
    QTest::newRow("one home with details") << QStringLiteral("Апартамент;.;32Z1400000999999;;гр. София\r\n")
                                           << QStringLiteral("Апартамент")
                                           << QStringList{QStringLiteral("ИТН: 32Z1400000999999"),
                                                          QStringLiteral("Адрес: гр. София")}
                                           << QStringList{all[0], all[2]};
}

void InvoiceCheckWindowTest::pdfNamesTheHome()
{
    QFETCH(QString, homes);
    QFETCH(QString, current);
    QFETCH(QStringList, named);
    QFETCH(QStringList, leftOut);
    // An empty `homes` means no Obekti.txt at all.
    if (!homes.isEmpty())
        writeAll(QDir(m_dir->path()).filePath(QStringLiteral("Obekti.txt")), homes.toUtf8());
    m_shell->setCurrentHome(current);
    // Called after the current home is set, and again whenever the list changes, as
    // pdfHomeFollowsTheListWhileOpen does.
    m_shell->nameHomeIfSeveral();
    writeAll(m_shell->files().priceList, prices2026);
    open();
    type(juneToJuly);
    // The window's home has a name only when the page is expected to print it.
    QCOMPARE(m_window->home().name, named.value(0).startsWith(QStringLiteral("Обект: ")) ? current : QString());
    const QString path = m_dir->filePath(QStringLiteral("обект.pdf"));
    QVERIFY(writePdf(path));
#ifdef Q_OS_WIN
    QSKIP("poppler's pdftotext is read on the Linux run");
#else
    const QString text = pdfText(path, 1).simplified();
    QVERIFY2(text.startsWith(QStringLiteral("Проверка на фактура")), qPrintable(text.left(200)));
    // At the top: before the period.
    const qsizetype period = text.indexOf(QStringLiteral("Период:"));
    for (const QString &expected : std::as_const(named)) {
        const qsizetype at = text.indexOf(expected);
        QVERIFY2(at >= 0 && at < period, qPrintable(expected + QStringLiteral(" not at the top of: ") + text.left(400)));
    }
    for (const QString &absent : std::as_const(leftOut))
        QVERIFY2(!text.contains(absent), qPrintable(absent + QStringLiteral(" in: ") + text.left(400)));
#endif
}

void InvoiceCheckWindowTest::pdfHomeFollowsTheListWhileOpen()
{
    const QString list = QDir(m_dir->path()).filePath(QStringLiteral("Obekti.txt"));
    writeAll(list, QStringLiteral("Апартамент;.;32Z1400000999999\r\nВила;Обекти/Вила\r\n").toUtf8());
    m_shell->setCurrentHome(QStringLiteral("Апартамент"));
    m_shell->nameHomeIfSeveral();
    open();
    // The ИТН comes from the list as the window opens.
    QCOMPARE(m_window->home().meteringPoint, QStringLiteral("32Z1400000999999"));
    // The user renames the flat's address in the list of homes while the check is open.
    writeAll(list, QStringLiteral("Апартамент;.;32Z1400000999999;;гр. Варна\r\nВила;Обекти/Вила\r\n").toUtf8());
    // Called again after the list is rewritten, the open window's home takes the new address and
    // keeps its name.
    m_shell->nameHomeIfSeveral();
    QCOMPARE(m_window->home().address, QStringLiteral("гр. Варна"));
    QCOMPARE(m_window->home().name, QStringLiteral("Апартамент"));
}

void InvoiceCheckWindowTest::pdfProposedInTheDocumentsFolder()
{
    writeAll(m_shell->files().priceList, prices2026);
    open();
    type(juneToJuly);
    const QString target = m_dir->filePath(QStringLiteral("check.pdf"));
    QString offered;
    // A zero timer fires inside the file dialog's own event loop once the dialog is up. It notes
    // the proposed file, points the dialog at the target and accepts it; with no modal file dialog
    // it does nothing, and the wait below fails.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        offered = dialog->selectedFiles().value(0);
        dialog->selectFile(target);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QSignalSpy written(m_window, &InvoiceCheckWindow::pdfWritten);
    QTest::mouseClick(control<QPushButton>(m_window, "cmdPdf"), Qt::LeftButton);
    QVERIFY(written.wait(120000));
#ifdef Q_OS_WIN
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(offered, QDir(documents).filePath(QStringLiteral("proverka-2026-07-10.pdf")));
#else
    // Named after the period's last day, 10.07.2026, and placed in Documents under the HOME that
    // init set.
    QCOMPARE(offered, m_dir->filePath(QStringLiteral("Documents/proverka-2026-07-10.pdf")));
#endif
    QVERIFY(readAll(target).startsWith("%PDF-"));
    // The window says where it went.
    QCOMPARE(control<QLabel>(m_window, "lblZapisano")->text(),
             QStringLiteral("Записано в „%1“.").arg(QDir::toNativeSeparators(target)));
}

void InvoiceCheckWindowTest::pdfNeverReplacesTheArchiveOrThePriceList_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the archive") << QStringLiteral("Archiv.txt");
    QTest::newRow("the price list") << QStringLiteral("Ceni.txt");
    QTest::newRow("the price list's backup") << QStringLiteral("Ceni.bak");
}

void InvoiceCheckWindowTest::pdfNeverReplacesTheArchiveOrThePriceList()
{
    QFETCH(QString, name);
    writeAll(m_shell->files().priceList, prices2026);
    // An archive of one entry, to be compared byte for byte after the refused write.
    const QByteArray archive = ArchiveFile::serialise(
        archiveEntry(QStringLiteral("10"), QStringLiteral("6"), QStringLiteral("2026")));
    writeAll(m_shell->files().archive, archive);
    open();
    type(juneToJuly);
    const QString target = m_dir->filePath(name);
    // Ceni.bak need not exist; if it did not, it must still not exist afterwards.
    const QByteArray before = QFile::exists(target) ? readAll(target) : QByteArray();
    // ModalAnswer is armed before the write; afterwards it must have seen a message saying the
    // file was not written.
    ModalAnswer answer;
    answer.arm();
    QVERIFY(!writePdf(target));
    QVERIFY(answer.seen);
    QVERIFY2(answer.text.contains(QStringLiteral("не е записан")), qPrintable(answer.text));
    QCOMPARE(readAll(m_shell->files().archive), archive);
    QCOMPARE(readAll(m_shell->files().priceList), prices2026);
    if (before.isEmpty())
        QVERIFY(!QFile::exists(target));
}

void InvoiceCheckWindowTest::pdfNeverReplacesAnotherHomesFiles_data()
{
    QTest::addColumn<QString>("name"); // in the data folder
    QTest::newRow("the villa's archive") << QStringLiteral("Обекти/Вила/Archiv.txt");
    QTest::newRow("the villa's prices") << QStringLiteral("Обекти/Вила/Ceni.txt");
    QTest::newRow("the list of homes") << QStringLiteral("Obekti.txt");
    QTest::newRow("the remembered home") << QStringLiteral("Obekt.txt");
}

void InvoiceCheckWindowTest::pdfNeverReplacesAnotherHomesFiles()
{
    QFETCH(QString, name);
    const QDir data(m_dir->path());
    // A second home, Вила, with files of its own beside the current home's.
    QVERIFY(data.mkpath(QStringLiteral("Обекти/Вила")));
    writeAll(data.filePath(QStringLiteral("Obekti.txt")), QStringLiteral("Апартамент;.\r\nВила;Обекти/Вила\r\n").toUtf8());
    writeAll(data.filePath(QStringLiteral("Obekt.txt")), QStringLiteral("Апартамент\r\n").toUtf8());
    writeAll(data.filePath(QStringLiteral("Обекти/Вила/Archiv.txt")), "\"villa\"\r\n");
    writeAll(data.filePath(QStringLiteral("Обекти/Вила/Ceni.txt")), prices2026);
    m_shell->setCurrentHome(QStringLiteral("Апартамент"));
    m_shell->nameHomeIfSeveral();
    writeAll(m_shell->files().priceList, prices2026);
    open();
    type(juneToJuly);
    const QString target = data.filePath(name);
    // Each of these files exists, so its bytes are compared after the refused write.
    const QByteArray before = readAll(target);
    ModalAnswer answer;
    answer.arm();
    QVERIFY(!writePdf(target));
    QVERIFY(answer.seen);
    QVERIFY2(answer.text.contains(QStringLiteral("не е записан")), qPrintable(answer.text));
    QCOMPARE(readAll(target), before);
}

void InvoiceCheckWindowTest::pdfIsWrittenWhileTheWindowAnswers()
{
    writeAll(m_shell->files().priceList, prices2026);
    open();
    type(juneToJuly);
    auto *button = control<QPushButton>(m_window, "cmdPdf");
    QCOMPARE(button->text(), QStringLiteral("Запиши като PDF..."));
    const QString path = m_dir->filePath(QStringLiteral("на заден план.pdf"));
    const QString second = m_dir->filePath(QStringLiteral("второ.pdf"));
    QSignalSpy written(m_window, &InvoiceCheckWindow::pdfWritten);
    // Returns at once, while a worker writes the PDF.
    QVERIFY(m_window->writePdf(path));

    // Until the worker is done (its news comes through the event loop, which has not turned
    // yet), the button says so and takes no second PDF, whatever is typed meanwhile.
    QVERIFY(m_window->isWritingPdf());
    QCOMPARE(button->text(), QStringLiteral("Записвам PDF..."));
    QVERIFY(!button->isEnabled());
    // The check still works out while the PDF is written: a total typed now is judged at once.
    control<QLineEdit>(m_window, "Faktura")->setText(QStringLiteral("55,30"));
    QCOMPARE(text("Razlika"), QStringLiteral("фактурата е с 0,05 € повече"));
    QVERIFY(!button->isEnabled());
    // A second PDF is refused while one is under way, and never appears.
    QVERIFY(!m_window->writePdf(second));

    QVERIFY(written.wait(120000));
    // One signal, for the one PDF.
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.first().first().toBool(), true);
    QVERIFY(!m_window->isWritingPdf());
    QCOMPARE(button->text(), QStringLiteral("Запиши като PDF..."));
    QVERIFY(button->isEnabled());
    // Whole once the window says it is written.
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.startsWith("%PDF-"));
    // The file ends with its %%EOF marker, so it is whole.
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    QCOMPARE(control<QLabel>(m_window, "lblZapisano")->text(),
             QStringLiteral("Записано в „%1“.").arg(QDir::toNativeSeparators(path)));
    QVERIFY(!QFile::exists(second));
}

void InvoiceCheckWindowTest::pdfUnderWayIsFinishedWhenTheWindowGoes_data()
{
    QTest::addColumn<bool>("deleted"); // or closed, as its close box does
    QTest::newRow("closed") << false;
    QTest::newRow("deleted") << true;
}

void InvoiceCheckWindowTest::pdfUnderWayIsFinishedWhenTheWindowGoes()
{
    QFETCH(bool, deleted);
    // 122 lines over several pages: the PDF is still being written as the window goes.
    writeAll(m_shell->files().priceList, monthlyPrices(61));
    open();
    type(fromTheMillennium(QStringLiteral("01.01.2005")));
    const QString path = m_dir->filePath(QStringLiteral("затворен.pdf"));
    QSignalSpy written(m_window, &InvoiceCheckWindow::pdfWritten);
    // The QPointer turns null once the window object is destroyed, whether it was closed or
    // deleted.
    const QPointer<InvoiceCheckWindow> window = m_window;
    QVERIFY(m_window->writePdf(path));
    // Whether the window is deleted or closed, the call returns only after the PDF is written, as
    // the checks below require.
    if (deleted)
        delete m_window;
    else
        QVERIFY(m_window->close());
    // Forgotten in both cases, so nothing is left pointing at the window.
    m_window = nullptr;

    // The window waited for it: the file is whole the moment it is gone.
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    QVERIFY(pageCount(bytes) >= 2);
    // Closed, it told of the PDF as it went; the worker's own news, coming after, finds no
    // window or nothing left to do.
    QCOMPARE(written.size(), deleted ? 0 : 1);
    // A closed window is destroyed later; QTRY waits until it is.
    QTRY_VERIFY(!window);
    QCoreApplication::processEvents();
    QCOMPARE(written.size(), deleted ? 0 : 1);
    if (!deleted)
        QCOMPARE(written.first().first().toBool(), true);
}

void InvoiceCheckWindowTest::columnsFitTheirWidestCells_data()
{
    QTest::addColumn<QByteArray>("prices");
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<QStringList>("amounts"); // typed into "По фактура" from the first line down

    // Each row gives a table with cells of different widths: component names, leva lines with
    // their euro, or typed amounts.
    QTest::newRow("components") << componentPrices2026() << juneToJuly << QStringList();
    QTest::newRow("leva and euro") << threeParts
                                   << Typing{{QStringLiteral("OtData"), QStringLiteral("21.12.2025")},
                                             {QStringLiteral("DoData"), QStringLiteral("21.01.2026")},
                                             {QStringLiteral("DStaro"), QStringLiteral("2000")},
                                             {QStringLiteral("DNovo"), QStringLiteral("2100")},
                                             {QStringLiteral("NStaro"), QStringLiteral("1000")},
                                             {QStringLiteral("NNovo"), QStringLiteral("1050")}}
                                   << QStringList();
    // Agreeing, far apart (in bold), no number and too large: the two columns widen as typed.
    QTest::newRow("amounts typed") << componentPrices2026() << juneToJuly
                                   << QStringList{QStringLiteral("17,92"), QStringLiteral("1 234 567,89 €"),
                                                  QStringLiteral("сто"), QStringLiteral("99999999999999")};
}

void InvoiceCheckWindowTest::columnsFitTheirWidestCells()
{
    QFETCH(QByteArray, prices);
    QFETCH(Typing, typing);
    QFETCH(QStringList, amounts);
    writeAll(m_shell->files().priceList, prices);
    open();
    type(typing);
    QVERIFY2(table()->isVisible(), qPrintable(refusal()));
    // Typed into the first rows, from row 0 down.
    for (int row = 0; row < amounts.size(); ++row)
        QVERIFY(table()->model()->setData(table()->model()->index(row, CheckLinesModel::OnInvoice), amounts[row]));
    // As wide as the header would make each column fitting it to every cell by itself (the
    // table's own measure of a column, public as the view's).
    QHeaderView *header = table()->horizontalHeader();
    const QAbstractItemView *view = table();
    for (int column = 0; column < CheckLinesModel::ColumnCount; ++column) {
        if (column == CheckLinesModel::Component)
            continue; // takes the room left
        // Each column is the wider of its header title and its widest cell.
        QCOMPARE(header->sectionSize(column), std::max(header->sectionSizeHint(column), view->sizeHintForColumn(column)));
    }
}

// Closed while it reads a large archive for its newest bill, the window does not wait for the
// read: the reader ends by itself after it, held by the program until then.
void InvoiceCheckWindowTest::closedWhileTheArchiveIsReadLeavesTheReadToEnd()
{
    // Copies of one entry until the text passes twenty million characters, so the read takes long
    // enough for the window to go during it.
    const QString entry = entryOf(QDate(2026, 5, 10), "700", "1000", "400", "500");
    QString text;
    while (text.size() < 20'000'000)
        text += entry;
    writeAll(m_shell->files().archive, ArchiveFile::serialise(text));
    // ArchiveLoader objects parented directly to the application.
    const auto readers = [] {
        return QCoreApplication::instance()->findChildren<History::ArchiveLoader *>(Qt::FindDirectChildrenOnly);
    };
    QVERIFY(readers().isEmpty());
    m_window = m_shell->showInvoiceCheck();
    // If the read ended before this point, the test is skipped, not failed.
    if (!m_window->isLoadingArchive())
        QSKIP("the archive was read before the window could go");
    delete m_window;
    m_window = nullptr;
    // Deleting the window left the one reader alive and still reading.
    QCOMPARE(readers().size(), 1);
    QVERIFY(readers().first()->isLoading());
    // The reader goes by itself once its read ends, within two minutes.
    QTRY_VERIFY_WITH_TIMEOUT(readers().isEmpty(), 120000);
}

QTEST_MAIN(InvoiceCheckWindowTest)
#include "tst_invoicecheckwindow.moc"
