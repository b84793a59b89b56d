#pragma once

// The check window's self-readings, "Самоотчет (по желание)": a day's and a night's reading
// for each day on which the period is divided, or why there are none. They scroll in an area of
// their own, of one height whether there are any or not, so that nothing below moves while the
// dates are typed and the result keeps its room.

#include "invoice/checkform.h"

#include <QGroupBox>
#include <QList>

class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;

class SelfReadingsPanel : public QGroupBox
{
    Q_OBJECT

public:
    // Room for a few rows of fields of `fieldHeight`.
    SelfReadingsPanel(Invoice::CheckFields &fields, int fieldHeight, QWidget *parent = nullptr);

    // The rows for the division's days, bound to their fields; or why there are none: the
    // period beyond the bounds, or the meter changed. Whether the rows are other ones now.
    bool showDivision(const Invoice::Division &division, bool meterChanged);
    // The rows' fields, day and night, top to bottom.
    QList<QWidget *> fieldsInOrder() const;

private:
    void addRow(QGridLayout *grid, const Invoice::CheckFields::SelfReadingFields &fields, int number);

    Invoice::CheckFields &m_fields;
    QStackedWidget *m_stack = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_none = nullptr;
    QList<QDate> m_days;            // the rows'
    QList<QLineEdit *> m_edits;     // day and night of each row
};
