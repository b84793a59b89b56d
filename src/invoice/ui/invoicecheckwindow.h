#pragma once

// The invoice check window "Проверка на фактура": the period, the readings, a self-reading
// for each day on which the period is divided, a meter change, and the supplier's total in;
// the lines of each sub-period, zone and price component, the totals and the difference out,
// worked out again on every keystroke. Each line's amount as the invoice prints it may be
// typed into the table, and the lines that differ are named under it. It reads the price list
// when it opens (and again when the price list window stores it) and the archive only for the
// date of its newest entry; it writes nothing but the PDF the user asks for. Its controls are
// bound to the check's fields (Invoice::CheckFields), which the check reads.

#include "invoice/checkform.h"
#include "invoice/invoicecheck.h"
#include "invoice/pricelist.h"
#include "invoice/pricelistaccess.h"
#include "invoice/ui/checkpdf.h"

#include <QStringList>
#include <QWidget>

class ArchiveAccess;
struct FileProblem;
class CheckResultsPanel;
class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class BackgroundWrite;
class QPushButton;
class SelfReadingsPanel;

namespace History {
class ArchiveLoader;
struct ReadResult;
} // namespace History

class InvoiceCheckWindow : public QWidget
{
    Q_OBJECT

public:
    // Starts the period from the newest bill read through archive; the prices come through
    // prices, which outlives the window.
    InvoiceCheckWindow(const ArchiveAccess &archive, Invoice::PriceListAccess &prices, QWidget *parent = nullptr);
    // Never waits for the archive or the price list being read: each read ends by itself after
    // the window.
    ~InvoiceCheckWindow() override;

    // The main window's readings, each where it holds a whole number of 0 or more.
    void setReadings(const QString &dayOld, const QString &dayNew, const QString &nightOld, const QString &nightNew);
    // Reads Ceni.txt again and works the check out afresh. The window also follows changes made
    // to the file outside it, read on a worker thread, working out afresh only where the prices
    // read differ.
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
    bool isWritingPdf() const;

signals:
    void pdfWritten(bool ok);

protected:
    // Closing while a PDF is being written waits for it to be written.
    void closeEvent(QCloseEvent *event) override;

private:
    QGroupBox *buildReadings();
    void buildMeterChange(QBoxLayout *window);
    QLayout *buildInvoiceTotal();
    void showInvoiceCurrency(Money::Currency currency);
    QLayout *buildButtons();
    QLineEdit *field(Field &bound, const QString &accessibleName, QWidget *parent);

    void archiveRead(const History::ReadResult &read);
    void startNewPeriod();
    // Works the check out afresh with the prices read, always or only where they changed.
    void showPrices(const Invoice::PriceListRead &read, bool always);
    void showSelfReadings();
    void chainTabOrder();
    void recalculate();
    void showDifference();
    void chooseAndWritePdf();
    void pdfFinished(const QString &path, const FileProblem &problem);
    void showPdfButton();

    Invoice::CheckFields m_fields;
    QString m_archivePath;
    Invoice::PriceListAccess &m_priceList;
    CheckPdf::Home m_home;
    QStringList m_otherKeptFiles;
    Invoice::PriceList m_prices;
    QString m_pricesProblem; // why Ceni.txt could not be read
    Invoice::CheckForm::Read m_typed; // what the form read as, for the PDF
    Invoice::CheckResult m_result;
    History::ArchiveLoader *m_archive = nullptr;
    bool m_fromTyped = false; // a date typed: the archive, read after, leaves the period alone
    std::optional<Invoice::ArchivedReadings> m_newest;   // the archive's newest bill
    std::optional<Invoice::ArchivedReadings> m_previous; // and the one before it

    QList<QLineEdit *> m_readings;   // the period's and the readings' fields, in their order
    QList<QLineEdit *> m_meterEdits; // the meter change's date and readings
    QPushButton *m_newPeriod = nullptr;
    SelfReadingsPanel *m_selfReadings = nullptr;
    QCheckBox *m_meterChanged = nullptr;
    QWidget *m_meterFields = nullptr;
    QLineEdit *m_invoice = nullptr;
    QLabel *m_invoiceLabel = nullptr;
    CheckResultsPanel *m_results = nullptr;
    QLabel *m_written = nullptr; // where the PDF went
    QPushButton *m_pdf = nullptr;
    BackgroundWrite *m_pdfWrite = nullptr; // the button's, writing the PDF on a worker thread
};
