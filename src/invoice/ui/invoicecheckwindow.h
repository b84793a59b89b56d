#pragma once

// The invoice check window "Проверка на фактура": the period, the readings, a self-reading
// for each day on which the period is divided, a meter change, and the supplier's total in;
// the lines of each sub-period, zone and price component, the totals and the difference out,
// worked out again on every keystroke. Each line's amount as the invoice prints it may be
// typed into the table, and the lines that differ are named under it. It reads the price list when it opens (and again when the price list
// window stores it) and the archive only for the date of its newest entry; it writes nothing
// but the PDF the user asks for.

#include "invoice/checkform.h"
#include "invoice/invoicecheck.h"
#include "invoice/pricelist.h"
#include "invoice/ui/checkpdf.h"

#include <QFileSystemWatcher>
#include <QMap>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

class CheckLinesModel;
struct FileProblem;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableView;
class QThread;

namespace History {
class ArchiveAccess;
class ArchiveLoader;
struct ReadResult;
} // namespace History

class InvoiceCheckWindow : public QWidget
{
    Q_OBJECT

public:
    // Starts the period from the newest bill read through archive; the prices come from the
    // price list at priceListPath.
    InvoiceCheckWindow(const History::ArchiveAccess &archive, QString priceListPath, QWidget *parent = nullptr);
    // Waits for a PDF being written: it ends by itself, and never as half a file.
    ~InvoiceCheckWindow() override;

    // The main window's readings, each where it holds a whole number of 0 or more.
    void setReadings(const QString &dayOld, const QString &dayNew, const QString &nightOld, const QString &nightNew);
    // Reads Ceni.txt again and works the check out afresh. The window also follows changes made
    // to the file outside it, working out afresh only where the prices read differ.
    void reloadPrices();
    bool isLoadingArchive() const;

    const Invoice::CheckResult &result() const { return m_result; }
    // The home the check is for, named at the top of the PDF.
    void setHome(const CheckPdf::Home &home) { m_home = home; }
    const CheckPdf::Home &home() const { return m_home; }
    // The program's other kept files (other homes' archives and prices, the list of homes): the
    // PDF is never written over them either.
    void setOtherKeptFiles(QStringList files) { m_otherKeptFiles = std::move(files); }
    // Starts writing the check as a PDF on a worker thread, the window answering meanwhile;
    // pdfWritten comes once it is written whole or has failed, and the window says where it
    // went or why it could not. Returns whether it started: not without a check, nor while
    // another PDF is being written.
    bool writePdf(const QString &path);
    bool isWritingPdf() const { return m_pdfWriter != nullptr; }

signals:
    void pdfWritten(bool ok);

protected:
    // Closing while a PDF is being written waits for it to be written.
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    QGroupBox *buildReadings();
    QGroupBox *buildSelfReadings();
    void buildMeterChange();
    QLayout *buildInvoiceTotal();
    void showInvoiceCurrency(Money::Currency currency);
    QWidget *buildResult();
    QLayout *buildTotals();
    QLayout *buildButtons();
    QLineEdit *field(const char *name, const QString &accessibleName);
    QLineEdit *resultField(const char *name, const QString &accessibleName);
    QLabel *labelFor(const QString &text, QWidget *buddy);
    // A field with its caption before it, in columns column and column + 1.
    void addLabelled(QGridLayout *grid, int row, int column, const QString &text, QWidget *buddy);

    void archiveRead(const History::ReadResult &read);
    void fillPeriod(const Invoice::PeriodFill &fill);
    void startNewPeriod();
    void moveTypedAmount(int step);
    Invoice::Division selfReadingDays() const;
    void rebuildSelfReadings();
    // Reads Ceni.txt and works the check out afresh, always or only where its prices changed.
    void readPrices(bool always);
    void followPrices();
    void watchPrices();
    void addSelfReading(QGridLayout *grid, QDate date, int number);
    void chainTabOrder();
    Invoice::CheckForm form() const;
    void recalculate();
    void showResult();
    void showDifference();
    void showRefusal(const QString &text);
    void chooseAndWritePdf();
    void pdfFinished();
    void showPdfButton();
    // The columns as wide as their widest texts, measured on a row of each form of text.
    void sizeColumns(std::initializer_list<int> columns);
    void sizeAllColumns();

    QString m_archivePath;
    QString m_priceListPath;
    CheckPdf::Home m_home;
    QStringList m_otherKeptFiles;
    Invoice::PriceList m_prices;
    QString m_pricesProblem; // why Ceni.txt could not be read
    QFileSystemWatcher m_pricesWatcher; // Ceni.txt and its folder
    QTimer m_pricesChanged;             // gathers the watcher's signals of one change
    Invoice::CheckForm::Read m_typed; // what the form read as, for the PDF
    Invoice::CheckResult m_result;
    History::ArchiveLoader *m_archive = nullptr;
    bool m_fromTyped = false; // a date typed: the archive, read after, leaves the period alone
    std::optional<Invoice::ArchivedReadings> m_newest;   // the archive's newest bill
    std::optional<Invoice::ArchivedReadings> m_previous; // and the one before it
    QPushButton *m_newPeriod = nullptr;

    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_dayOld = nullptr;
    QLineEdit *m_dayNew = nullptr;
    QLineEdit *m_nightOld = nullptr;
    QLineEdit *m_nightNew = nullptr;
    QGroupBox *m_selfGroup = nullptr;
    QStackedWidget *m_selfStack = nullptr; // the self-readings, or why there are none
    QScrollArea *m_selfScroll = nullptr;
    QLabel *m_selfNone = nullptr;
    struct SelfRow
    {
        QDate date;
        QLabel *label = nullptr;
        QLineEdit *day = nullptr;
        QLineEdit *night = nullptr;
    };
    QList<SelfRow> m_selfRows;
    QMap<QDate, std::pair<QString, QString>> m_selfTexts; // kept while the dates are changed
    QCheckBox *m_meterChanged = nullptr;
    QWidget *m_meterFields = nullptr;
    QLineEdit *m_meterDate = nullptr;
    QLineEdit *m_dayFinal = nullptr;
    QLineEdit *m_dayFirst = nullptr;
    QLineEdit *m_nightFinal = nullptr;
    QLineEdit *m_nightFirst = nullptr;
    QLineEdit *m_invoice = nullptr;
    QLabel *m_invoiceLabel = nullptr;
    QLabel *m_period = nullptr;
    QStackedWidget *m_resultStack = nullptr;
    CheckLinesModel *m_lines = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_refusal = nullptr;
    QLabel *m_written = nullptr; // where the PDF went
    QLineEdit *m_totalKwh = nullptr;
    QLineEdit *m_priceWithVat = nullptr;
    QLineEdit *m_taxable = nullptr;
    QLineEdit *m_vat = nullptr;
    QLineEdit *m_difference = nullptr;
    QPushButton *m_pdf = nullptr;
    QThread *m_pdfWriter = nullptr; // the PDF being written, on its worker thread
    QString m_pdfPath;
    std::shared_ptr<FileProblem> m_pdfProblem; // the worker's result, read once it has ended
};
