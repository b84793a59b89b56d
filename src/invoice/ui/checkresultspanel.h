#pragma once

// The check window's result: the period worked out, the lines (or why there are none in their
// place), the totals and the difference from the invoice.

#include "invoice/invoicecheck.h"

#include <QList>
#include <QWidget>

class CheckLinesModel;
class CheckLinesView;
class QLabel;
class QLineEdit;
class QStackedWidget;

class CheckResultsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CheckResultsPanel(QWidget *parent = nullptr);

    CheckLinesModel *lines() const { return m_lines; }
    CheckLinesView *table() const { return m_table; }
    // The check, its numbers written with `decimalPoint`.
    void showCheck(const Invoice::Check &check, QChar decimalPoint);
    // Why there is no check, in the table's place; the totals are emptied.
    void showRefusal(const QString &text);
    // The supplier's total against the check (or that it is no number), and the lines whose
    // typed amounts differ.
    void showDifference(const Invoice::Check &check, bool invoiceTotalNotANumber, QChar decimalPoint);
    // The table, the refusal and the totals, in the order Tab goes through them.
    QList<QWidget *> controlsInOrder() const;

private:
    QLineEdit *resultField(const char *name, const QString &accessibleName);

    QLabel *m_period = nullptr;
    QStackedWidget *m_stack = nullptr;
    CheckLinesModel *m_lines = nullptr;
    CheckLinesView *m_table = nullptr;
    QLabel *m_refusal = nullptr;
    QLineEdit *m_totalKwh = nullptr;
    QLineEdit *m_priceWithVat = nullptr;
    QLineEdit *m_taxable = nullptr;
    QLineEdit *m_vat = nullptr;
    QLineEdit *m_difference = nullptr;
};
