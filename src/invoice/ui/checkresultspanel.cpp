/*
 * Builds the check window's result area and fills it in one of two modes. showCheck puts the lines
 * table on the stack and writes the totals; showRefusal puts the refusal label in the table's
 * place and empties every total. showDifference reads the lines already held by the model, so it
 * needs showCheck to have run for the same check first. The model, view, labels and read-only
 * fields are children of the panel, and controlsInOrder hands them to the window for its Tab
 * chain.
 */
#include "invoice/ui/checkresultspanel.h"

#include "invoice/ui/checklabels.h"
#include "invoice/ui/checklinesmodel.h"
#include "invoice/ui/checklinesview.h"
#include "invoice/ui/invoicemessages.h"
#include "widgets/currencysign.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

using CheckLabels::addLabelled;

namespace {

// "Цена с ДДС (€):" from "Цена с ДДС (%1):".
QString withEuroSign(const QString &caption)
{
    // The caption keeps a %1 placeholder, and the sign comes from CurrencySign, so each caption
    // names the currency the same way.
    return caption.arg(CurrencySign::of(Money::Currency::Euro));
}

} // namespace

CheckResultsPanel::CheckResultsPanel(QWidget *parent)
    : QWidget(parent)
{
    // Word wrap lets a long period line, with its meter change sentence added, break over rows
    // instead of widening the window.
    m_period = new QLabel(this);
    m_period->setObjectName(QStringLiteral("lblPeriod"));
    m_period->setAccessibleName(QStringLiteral("Период на проверката"));
    m_period->setWordWrap(true);
    m_lines = new CheckLinesModel(this);
    m_table = new CheckLinesView(m_lines, this);
    // Selectable text and a strong focus policy let the refusal be reached by Tab and copied; it
    // is one of the controls in controlsInOrder.
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("lblOtkaz"));
    m_refusal->setAccessibleName(QStringLiteral("Защо няма проверка"));
    m_refusal->setWordWrap(true);
    m_refusal->setAlignment(Qt::AlignCenter);
    m_refusal->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_refusal->setFocusPolicy(Qt::StrongFocus);
    m_refusal->setMargin(12);
    // The stack holds the table and the refusal; only setCurrentWidget switches them, so the order
    // they are added in does not matter.
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_table);
    m_stack->addWidget(m_refusal);

    // Each total is a read-only, right-aligned field from resultField; only the difference is set
    // back to the left, because it holds sentences rather than a number.
    m_totalKwh = resultField("SumaKvt", QStringLiteral("Общо кВтч"));
    m_priceWithVat = resultField("SumaDDS", QStringLiteral("Цена с ДДС, евро"));
    m_taxable = resultField("Danachna", QStringLiteral("Данъчна основа, евро"));
    m_vat = resultField("DDS", QStringLiteral("ДДС, евро"));
    m_difference = resultField("Razlika", QStringLiteral("Разлика с фактурата"));
    m_difference->setAlignment(Qt::AlignLeft);
    // The grid puts two caption/field pairs per row, in columns 0–1 and 2–3.
    auto *totals = new QGridLayout;
    addLabelled(totals, 0, 0, QStringLiteral("Общо кВтч:"), m_totalKwh);
    addLabelled(totals, 0, 2, withEuroSign(QStringLiteral("Цена с ДДС (%1):")), m_priceWithVat);
    addLabelled(totals, 1, 0, withEuroSign(QStringLiteral("Данъчна основа (%1):")), m_taxable);
    addLabelled(totals, 1, 2, withEuroSign(QStringLiteral("ДДС (%1):")), m_vat);
    // The difference's caption is added by hand, because its field spans columns 1 to 3 to give
    // long sentences the full width.
    totals->addWidget(CheckLabels::labelFor(QStringLiteral("Разлика:"), m_difference, this), 2, 0);
    totals->addWidget(m_difference, 2, 1, 1, 3);

    // Laid out as the window's own rows, whose spacing it keeps.
    auto *layout = new QVBoxLayout(this);
    // Zero margins line the panel up with the window's other rows.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_period);
    // Stretch 1 gives the table all the spare height, so the totals keep their size.
    layout->addWidget(m_stack, 1);
    layout->addLayout(totals);
}

QLineEdit *CheckResultsPanel::resultField(const char *name, const QString &accessibleName)
{
    // Parented to the panel, so it is deleted with it; the object name is taken as Latin-1.
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(accessibleName);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

void CheckResultsPanel::showCheck(const Invoice::Check &check, QChar decimalPoint)
{
    m_period->setText(InvoiceMessages::checkPeriod(check));
    // The model gets the new lines before sizeAllColumns, so the columns are sized to the new
    // contents.
    m_lines->setLines(check.lines, decimalPoint);
    m_table->sizeAllColumns();
    m_stack->setCurrentWidget(m_table);
    // The kWh total is written with QString::number, not with decimalPoint, unlike the three money
    // fields, which get two decimals.
    m_totalKwh->setText(QString::number(check.totalKwh));
    m_priceWithVat->setText(check.priceWithVat.toString(decimalPoint, 2));
    m_taxable->setText(check.taxableValue.toString(decimalPoint, 2));
    m_vat->setText(check.vat.toString(decimalPoint, 2));
}

void CheckResultsPanel::showRefusal(const QString &text)
{
    m_refusal->setText(text);
    m_stack->setCurrentWidget(m_refusal);
    // Everything derived from a check is emptied, so no figure from an earlier check stays beside
    // the refusal.
    m_period->clear();
    m_lines->clear();
    for (QLineEdit *edit : {m_totalKwh, m_priceWithVat, m_taxable, m_vat, m_difference})
        edit->clear();
}

void CheckResultsPanel::showDifference(const Invoice::Check &check, bool invoiceTotalNotANumber, QChar decimalPoint)
{
    // Either part may be empty: agreement returns nothing when no invoice total was typed, and
    // differingLines returns nothing when no line differs. removeAll drops the empty ones, so the
    // text never starts or ends with a stray "; ".
    QStringList parts;
    if (invoiceTotalNotANumber)
        parts << InvoiceMessages::invoiceTotalNotANumber();
    else
        parts << InvoiceMessages::agreement(check, decimalPoint);
    parts << InvoiceMessages::differingLines(m_lines->lines(), m_lines->differingRows());
    parts.removeAll(QString());
    m_difference->setText(parts.join(QStringLiteral("; ")));
    // The tooltip repeats the whole text for a field narrower than it, and the cursor goes to 0 so
    // the start is shown rather than the end.
    m_difference->setToolTip(m_difference->text());
    m_difference->setCursorPosition(0);
}

QList<QWidget *> CheckResultsPanel::controlsInOrder() const
{
    // The table and the refusal are both listed, but only the one the stack shows is visible, and
    // Qt's focus chain skips the hidden one.
    return {m_table, m_refusal, m_totalKwh, m_priceWithVat, m_taxable, m_vat, m_difference};
}
