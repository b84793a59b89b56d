#pragma once

#include "invoice/invoicecheck.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <memory>

class QTextDocument;

// The invoice check as an A4 PDF to keep or hand in with a complaint: the period and readings,
// the lines, the totals, the supplier's total and the difference, the rules in one paragraph,
// the day it was made, and that it is the household's own check, not the supplier's document.
// Real text in an embedded TrueType font, so the Cyrillic can be searched and copied.
namespace CheckPdf {

// The home the check is for, as the household's list of homes holds it; what is empty is left
// out (one home with no details: nothing at all).
struct Home
{
    QString name;
    QString meteringPoint; // ИТН
    QString customerNumber;
    QString address;
};

struct Facts
{
    Invoice::CheckInput input; // as the form read it
    Invoice::Check check;
    QList<QString> onInvoice; // each line's amount as typed from the invoice, by line
    Home home;
    QDate made;
    QChar decimalPoint = u',';
};

// The document the PDF prints, as HTML, and laid out for printing: the lines' table repeats
// its header row on every page. Each is made from the facts alone, touching no widget and no
// model, so that the check window renders on a worker thread.
QString html(const Facts &facts);
std::unique_ptr<QTextDocument> document(const Facts &facts);
QByteArray render(const Facts &facts);

} // namespace CheckPdf
