#include "invoice/ui/selfreadingspanel.h"

#include "invoice/ui/invoicemessages.h"
#include "widgets/fieldbinding.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The self-readings shown at once in their scroll area, which has this room whether there are
// self-readings or not.
constexpr int selfReadingsInView = 3;

} // namespace

SelfReadingsPanel::SelfReadingsPanel(Invoice::CheckFields &fields, int fieldHeight, QWidget *parent)
    : QGroupBox(QStringLiteral("Самоотчет (по желание)"), parent)
    , m_fields(fields)
{
    setObjectName(QStringLiteral("grpSamootchet"));
    auto *layout = new QVBoxLayout(this);
    m_stack = new QStackedWidget(this);
    m_none = new QLabel(m_stack);
    m_none->setObjectName(QStringLiteral("lblBezSamootchet"));
    m_none->setWordWrap(true);
    m_none->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll = new QScrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("scrSamootchet"));
    m_scroll->setAccessibleName(QStringLiteral("Самоотчети"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to its fields, and scrolls them into view
    m_stack->addWidget(m_none);
    m_stack->addWidget(m_scroll);
    // The rows are line edits laid out as the readings' are.
    const int spacing = std::max(0, style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
    m_stack->setFixedHeight(selfReadingsInView * fieldHeight + (selfReadingsInView - 1) * spacing);
    layout->addWidget(m_stack);
}

// The rows are made on a widget not yet shown, so no row lays the others out again, and the
// widget then takes the old one's place in the scroll area at once: the work grows with the
// number of rows, never with its square.
bool SelfReadingsPanel::showDivision(const Invoice::Division &division, bool meterChanged)
{
    const QList<QDate> &days = division.days;
    const QString none = division.beyondBounds ? InvoiceMessages::checkProblem(*division.beyondBounds)
                                               : InvoiceMessages::noSelfReading(meterChanged);
    // Asked on every keystroke in the form: most leave the rows as they are.
    if (m_scroll->widget() && days == m_days && (!days.isEmpty() || none == m_none->text()))
        return false;
    m_days = days;
    m_fields.setSelfReadingDays(days);
    m_edits.clear();
    m_none->setText(none);

    auto *rows = new QWidget;
    auto *grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    int number = 0;
    for (const Invoice::CheckFields::SelfReadingFields &self : m_fields.selfReadings())
        addRow(grid, self, ++number);
    m_scroll->setWidget(rows); // the rows shown before go with their widget
    if (days.isEmpty()) {
        m_stack->setCurrentWidget(m_none);
    } else {
        m_scroll->setMinimumWidth(rows->minimumSizeHint().width() + m_scroll->verticalScrollBar()->sizeHint().width());
        m_stack->setCurrentWidget(m_scroll);
    }
    return true;
}

void SelfReadingsPanel::addRow(QGridLayout *grid, const Invoice::CheckFields::SelfReadingFields &fields, int number)
{
    QWidget *rows = grid->parentWidget();
    const QString when = InvoiceMessages::dateText(fields.date);
    auto *label = new QLabel(QStringLiteral("Самоотчет към %1:").arg(when), rows);
    auto *day = new QLineEdit(rows);
    day->setObjectName(QStringLiteral("SamootchetD%1").arg(number));
    day->setAccessibleName(QStringLiteral("Самоотчет към %1, дневна").arg(when));
    auto *night = new QLineEdit(rows);
    night->setObjectName(QStringLiteral("SamootchetN%1").arg(number));
    night->setAccessibleName(QStringLiteral("Самоотчет към %1, нощна").arg(when));
    FieldBinding::bind(day, fields.day);
    FieldBinding::bind(night, fields.night);
    day->setPlaceholderText(QStringLiteral("дневна"));
    night->setPlaceholderText(QStringLiteral("нощна"));
    grid->addWidget(label, number - 1, 0);
    grid->addWidget(day, number - 1, 1);
    grid->addWidget(night, number - 1, 2);
    label->setBuddy(day);
    m_edits << day << night;
}

QList<QWidget *> SelfReadingsPanel::fieldsInOrder() const
{
    return {m_edits.cbegin(), m_edits.cend()};
}
