#pragma once

#include "core/field.h"
#include "invoice/invoicecheck.h"
#include "invoice/pricelist.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringView>

#include <optional>

// The invoice check's form as the user typed it, and what it reads as: the check's input, or
// the first field (in the form's order) that holds something the check cannot take, with why.
// The window binds its controls to CheckFields, whose form() it reads on every change.
namespace Invoice {

struct TypedSelfReading
{
    QDate date; // a day on which the period is divided
    QString day;
    QString night;
};

struct CheckForm
{
    QString from; // "01.07.2026" or "1.7.2026"
    QString to;
    QString dayOld;
    QString dayNew;
    QString nightOld;
    QString nightNew;
    QList<TypedSelfReading> selfReadings;
    bool meterChanged = false;
    QString meterDate;
    QString dayFinal;
    QString dayFirst;
    QString nightFinal;
    QString nightFirst;
    QString invoiceTotal; // with VAT, in the currency of the invoice (invoiceCurrencyOf the "До" date)

    struct Read;
    Read read() const;
};

// What a form reads as.
struct CheckForm::Read
{
    CheckInput input; // what could be read; an empty field is left out
    // The first field typed but no reading: not a number, not a whole number, below zero.
    std::optional<CheckProblem> problem;
    // The supplier's total was typed but is no number; the check goes on without it.
    bool invoiceTotalNotANumber = false;
};

// The check of what the form reads as. A field that cannot be read is the refusal, except
// where the dates are missing, which is said first.
CheckResult checkInvoice(const PriceList &prices, const CheckForm::Read &form);


// An archived bill's date and the readings it holds.
struct ArchivedReadings
{
    QDate date;
    std::optional<qint64> dayOld;
    std::optional<qint64> dayNew;
    std::optional<qint64> nightOld;
    std::optional<qint64> nightNew;
};

// What a check's period and readings are filled in with; a field left out stays as it is.
struct PeriodFill
{
    std::optional<QDate> from;
    std::optional<QDate> to;
    std::optional<qint64> dayOld;
    std::optional<qint64> dayNew;
    std::optional<qint64> nightOld;
    std::optional<qint64> nightNew;
    bool clearNew = false; // the new readings emptied, for the user to type
};

// The period a check opens on, from the archive's newest bill and the one before it. When the
// form's new readings are none or the newest bill's, the check is of the newest bill: "До" and
// the new readings are its, "От" and the old readings the previous bill's (its new readings,
// else the newest bill's old ones). When the form holds other new readings (a bill worked out
// but not archived yet), the check is of the period since the newest bill: "От" is its date and
// the old readings its new ones where the form has none; "До" stays. Nothing without a bill.
PeriodFill periodFromArchive(const std::optional<ArchivedReadings> &newest,
                             const std::optional<ArchivedReadings> &previous, std::optional<qint64> formDayNew,
                             std::optional<qint64> formNightNew, bool formHasOld);

// "Нов период от последния запис": from the newest bill's date and readings up to today, the
// new readings left to be typed.
PeriodFill newPeriodFromLast(const ArchivedReadings &newest, QDate today);

// The check's form as fields, each named as the window's control bound to it
// (FieldBinding::bind), as the fixed forms' models hold theirs: what the user types goes into a
// field, and what the program fills in shows in the control.
class CheckFields : public QObject
{
    Q_OBJECT

public:
    explicit CheckFields(QObject *parent = nullptr);

    // The typed texts as the check reads them.
    CheckForm form() const;
    // The main window's readings, each where it holds a whole number of 0 or more.
    void setReadings(const QString &dayOld, const QString &dayNew, const QString &nightOld, const QString &nightNew);
    void fill(const PeriodFill &fill);

    // A self-reading for each day the period is divided on, in their order. What was typed for
    // a day stays with it while the dates are changed, and comes back with the day.
    struct SelfReadingFields
    {
        QDate date;
        Field *day = nullptr;
        Field *night = nullptr;
    };
    const QList<SelfReadingFields> &selfReadings() const { return m_selfReadings; }
    void setSelfReadingDays(const QList<QDate> &days);

    Field OtData{QStringLiteral("OtData")};           // from: the day of the old reading
    Field DoData{QStringLiteral("DoData")};           // to: the day of the new reading
    Field DStaro{QStringLiteral("DStaro")};           // day, old reading
    Field DNovo{QStringLiteral("DNovo")};             // day, new reading
    Field NStaro{QStringLiteral("NStaro")};           // night, old reading
    Field NNovo{QStringLiteral("NNovo")};             // night, new reading
    CheckOption chkSmyana{QStringLiteral("chkSmyana")}; // the meter was changed
    Field SmyanaData{QStringLiteral("SmyanaData")};   // the day of the change
    Field SmyanaDStar{QStringLiteral("SmyanaDStar")}; // day, the old meter's last reading
    Field SmyanaDNov{QStringLiteral("SmyanaDNov")};   // day, the new meter's first reading
    Field SmyanaNStar{QStringLiteral("SmyanaNStar")}; // night, the old meter's last reading
    Field SmyanaNNov{QStringLiteral("SmyanaNNov")};   // night, the new meter's first reading
    Field Faktura{QStringLiteral("Faktura")};         // the supplier's total with VAT

signals:
    // A field's text or the meter change changed.
    void changed();

private:
    QList<SelfReadingFields> m_selfReadings;
    QMap<QDate, SelfReadingFields> m_kept; // every day's, shown or not
};

} // namespace Invoice
