#include "history/ui/billchart.h"

#include "core/numerictext.h"
#include "history/ui/billtablemodel.h"

#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSortFilterProxyModel>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using History::Value;

namespace {

constexpr int minimumSlot = 14;
constexpr int maximumSlot = 56;
constexpr int gridLines = 4;

const QString emptyText = QStringLiteral(
    "В архива още няма сметки. Сметка влиза в него от главния прозорец: „Запиши“, после в прозореца "
    "„Записване“ – дата, „Добави текст“ и „ЗАПИШИ“.");

// Steps of 1, 2, 2.5 or 5 times a power of ten, so the axis reads in round numbers.
double roundUp(double value)
{
    if (value <= 0)
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(value / gridLines)));
    for (double step : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (step * power * gridLines >= value)
            return step * power * gridLines;
    }
    return 10 * power * gridLines;
}

QString axisNumber(double value)
{
    QLocale locale = NumericText::userLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 6);
}

QColor mix(const QColor &a, const QColor &b, double share)
{
    return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                            float(a.greenF() * (1 - share) + b.greenF() * share),
                            float(a.blueF() * (1 - share) + b.blueF() * share));
}

} // namespace

BillChart::BillChart(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setAccessibleName(QStringLiteral("Графика на сметките"));
    setAccessibleDescription(emptyText);
}

void BillChart::setModels(BillTableModel *bills, QSortFilterProxyModel *view, QItemSelectionModel *selection)
{
    m_bills = bills;
    m_view = view;
    m_selection = selection;
    connect(bills, &QAbstractItemModel::modelReset, this, [this] {
        m_end = -1;
        setAccessibleDescription(billCount() == 0 ? emptyText : describe(currentBill()));
        update();
    });
    connect(selection, &QItemSelectionModel::selectionChanged, this, qOverload<>(&QWidget::update));
    connect(selection, &QItemSelectionModel::currentChanged, this, &BillChart::currentChanged);
}

QSize BillChart::sizeHint() const
{
    return {720, 260};
}

QSize BillChart::minimumSizeHint() const
{
    return {240, 140};
}

int BillChart::billCount() const
{
    return m_bills ? m_bills->rowCount() : 0;
}

BillChart::Layout BillChart::layout() const
{
    const QFontMetrics metrics(font());
    const int line = metrics.lineSpacing();
    const int axis = metrics.horizontalAdvance(QStringLiteral("00000,0")) + 10;
    Layout result;
    result.plot = rect().adjusted(axis, 2 * line + 8, -axis, -(line + 10));
    const int count = billCount();
    if (count == 0 || result.plot.width() <= 0)
        return result;
    const int fit = std::max(1, result.plot.width() / minimumSlot);
    result.count = std::min(count, fit);
    const int end = m_end < 0 ? count : std::clamp(m_end, result.count, count);
    result.first = end - result.count;
    result.slot = std::min(double(maximumSlot), double(result.plot.width()) / result.count);
    // A date wider than its bar stands upright under it.
    result.dateWidth = metrics.horizontalAdvance(QStringLiteral("00.00.00")) + 6;
    result.uprightDates = result.slot < result.dateWidth;
    if (result.uprightDates)
        result.plot.setBottom(height() - result.dateWidth - 6);
    return result;
}

QRect BillChart::barRect(int bill) const
{
    const Layout l = layout();
    if (bill < l.first || bill >= l.first + l.count)
        return {};
    const int left = l.plot.left() + int(std::lround((bill - l.first) * l.slot));
    const int right = l.plot.left() + int(std::lround((bill - l.first + 1) * l.slot));
    return QRect(QPoint(left, l.plot.top()), QPoint(right - 1, l.plot.bottom()));
}

int BillChart::billAt(QPoint point) const
{
    const Layout l = layout();
    if (l.count == 0 || point.x() < l.plot.left() || point.y() < l.plot.top() || point.y() > l.plot.bottom() + 1)
        return -1;
    const int index = l.first + int((point.x() - l.plot.left()) / l.slot);
    return index < l.first + l.count ? index : -1;
}

int BillChart::currentBill() const
{
    if (!m_selection || !m_view)
        return -1;
    const QModelIndex current = m_selection->currentIndex();
    return current.isValid() ? m_view->mapToSource(current).row() : -1;
}

QString BillChart::describe(int bill) const
{
    if (!m_bills || bill < 0 || bill >= billCount())
        return QString();
    const History::Bill b = m_bills->archive().bills[bill];
    const auto cell = [this, bill](int column) {
        return m_bills->data(m_bills->index(bill, column)).toString();
    };
    QStringList parts;
    const auto add = [&parts](const QString &label, const QString &text, const QString &unit = QString()) {
        if (!text.isEmpty())
            parts << label + text + unit;
    };
    if (b.meterChanged()) {
        add(QString(), History::meterChangeMark());
    } else {
        add(QStringLiteral("дневна "), cell(BillTableModel::DayKwh), QStringLiteral(" кВтч"));
        add(QStringLiteral("нощна "), cell(BillTableModel::NightKwh), QStringLiteral(" кВтч"));
        add(QStringLiteral("общо "), cell(BillTableModel::TotalKwh), QStringLiteral(" кВтч"));
    }
    add(QStringLiteral("на ден "), cell(BillTableModel::KwhPerDay), QStringLiteral(" кВтч"));
    QString price = cell(BillTableModel::PriceInEuro);
    if (!price.isEmpty() && b.currency == History::Currency::Lev)
        price += QStringLiteral(" (") + cell(BillTableModel::Price) + u')';
    add(QStringLiteral("цена "), price);
    return cell(BillTableModel::Date) + QStringLiteral(": ")
           + (parts.isEmpty() ? QStringLiteral("без данни") : parts.join(QStringLiteral(", ")));
}

void BillChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &colours = palette();
    const QColor text = colours.color(QPalette::Text);
    const QFontMetrics metrics(font());
    const int line = metrics.lineSpacing();

    if (billCount() == 0) {
        painter.setPen(text);
        painter.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, emptyText);
        return;
    }
    const Layout l = layout();
    if (l.count == 0)
        return;

    const History::BillList &bills = m_bills->archive().bills;
    double maxKwh = 0;
    double maxEuro = 0;
    for (int i = l.first; i < l.first + l.count; ++i) {
        const History::Bill bill = bills[i];
        maxKwh = std::max(maxKwh, std::max(0.0, bill.dayKwh().value_or(0)) + std::max(0.0, bill.nightKwh().value_or(0)));
        maxEuro = std::max(maxEuro, bill.euro(Value::PriceWithVat).value_or(0));
    }
    maxKwh = roundUp(maxKwh);
    maxEuro = roundUp(maxEuro);
    const QRect plot = l.plot;
    const auto yOf = [&plot](double value, double max) {
        return plot.bottom() + 1 - value / max * plot.height();
    };

    // Grid and both axes' numbers.
    const QColor grid = mix(colours.color(QPalette::Base), text, 0.15);
    const QColor dayColour = colours.color(QPalette::Highlight);
    const QColor nightColour = mix(dayColour, text, 0.45);
    const QColor priceColour = colours.color(QPalette::LinkVisited);
    for (int step = 0; step <= gridLines; ++step) {
        const int y = int(std::lround(yOf(maxKwh * step / gridLines, maxKwh)));
        painter.setPen(grid);
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(text);
        painter.drawText(QRect(0, y - line / 2, plot.left() - 4, line), Qt::AlignRight | Qt::AlignVCenter,
                         axisNumber(maxKwh * step / gridLines));
        painter.setPen(priceColour);
        painter.drawText(QRect(plot.right() + 4, y - line / 2, width() - plot.right() - 4, line),
                         Qt::AlignLeft | Qt::AlignVCenter, axisNumber(maxEuro * step / gridLines));
    }
    painter.setPen(text);
    painter.drawText(QRect(0, plot.top() - line - 4, plot.left() - 4, line), Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("кВтч"));
    painter.setPen(priceColour);
    painter.drawText(QRect(plot.right() + 4, plot.top() - line - 4, width(), line), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("евро"));

    // Bars, the marks of the selected bills and the dates under them.
    const int current = currentBill();
    const int labelEvery = l.uprightDates ? std::max(1, int(std::ceil((line - 2) / l.slot))) : 1;
    const QColor selectedBackground = mix(colours.color(QPalette::Base), dayColour, 0.2);
    QPainterPath priceLine;
    bool lineOpen = false;
    for (int i = l.first; i < l.first + l.count; ++i) {
        const History::Bill bill = bills[i];
        const QRect slot = barRect(i);
        const bool selected = m_selection && m_view
                              && m_selection->isRowSelected(m_view->mapFromSource(m_bills->index(i, 0)).row());
        if (selected)
            painter.fillRect(slot, selectedBackground);
        const double barWidth = std::max(2.0, l.slot * 0.7);
        const double left = slot.left() + (l.slot - barWidth) / 2;
        const double day = std::max(0.0, bill.dayKwh().value_or(0));
        const double night = std::max(0.0, bill.nightKwh().value_or(0));
        const double dayTop = yOf(day, maxKwh);
        const double nightTop = yOf(day + night, maxKwh);
        painter.fillRect(QRectF(left, dayTop, barWidth, plot.bottom() + 1 - dayTop), dayColour);
        painter.fillRect(QRectF(left, nightTop, barWidth, dayTop - nightTop), nightColour);
        if (i == current) {
            painter.setPen(QPen(text, 2));
            painter.drawRect(QRectF(left, nightTop, barWidth, plot.bottom() + 1 - nightTop));
        }
        if (const std::optional<double> euro = bill.euro(Value::PriceWithVat)) {
            const QPointF point(left + barWidth / 2, yOf(*euro, maxEuro));
            if (lineOpen)
                priceLine.lineTo(point);
            else
                priceLine.moveTo(point);
            lineOpen = true;
        } else {
            lineOpen = false;
        }
        if ((l.first + l.count - 1 - i) % labelEvery == 0) {
            painter.setPen(text);
            const QString date = bill.date.toString(QStringLiteral("dd.MM.yy"));
            const int centre = int(left + barWidth / 2);
            if (l.uprightDates) {
                painter.save();
                painter.translate(centre, plot.bottom() + 4);
                painter.rotate(-90);
                painter.drawText(QRect(-l.dateWidth, -line / 2, l.dateWidth, line), Qt::AlignRight | Qt::AlignVCenter,
                                 date);
                painter.restore();
            } else {
                painter.drawText(QRect(centre - l.dateWidth / 2, plot.bottom() + 4, l.dateWidth, line),
                                 Qt::AlignCenter, date);
            }
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(priceColour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(priceLine);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(text);
    painter.drawLine(plot.bottomLeft() + QPoint(0, 1), plot.bottomRight() + QPoint(0, 1));

    // Legend, and the figures of the current bill above it all.
    int x = plot.left();
    const int legendY = 4 + line;
    const auto legend = [&](const QColor &colour, const QString &caption, bool isLine) {
        if (isLine)
            painter.fillRect(QRect(x, legendY + line / 2 - 1, 14, 3), colour);
        else
            painter.fillRect(QRect(x, legendY + 2, 12, line - 4), colour);
        painter.setPen(text);
        painter.drawText(QRect(x + 18, legendY, width(), line), Qt::AlignLeft | Qt::AlignVCenter, caption);
        x += 18 + metrics.horizontalAdvance(caption) + 16;
    };
    legend(dayColour, QStringLiteral("дневна кВтч"), false);
    legend(nightColour, QStringLiteral("нощна кВтч"), false);
    legend(priceColour, QStringLiteral("цена с ДДС, евро"), true);
    if (current >= 0) {
        painter.setPen(text);
        painter.drawText(QRect(plot.left(), 2, width() - plot.left(), line), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(describe(current), Qt::ElideRight, width() - plot.left() - 4));
    }
}

bool BillChart::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int bill = billAt(help->pos());
        if (bill >= 0)
            QToolTip::showText(help->globalPos(), describe(bill), this, barRect(bill));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void BillChart::mousePressEvent(QMouseEvent *event)
{
    const int bill = billAt(event->position().toPoint());
    if (bill >= 0 && event->button() == Qt::LeftButton)
        select(bill);
    QWidget::mousePressEvent(event);
}

void BillChart::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        scrollBy(-3 * steps);
    event->accept();
}

void BillChart::keyPressEvent(QKeyEvent *event)
{
    const int current = currentBill();
    switch (event->key()) {
    case Qt::Key_Left:
        select(current < 0 ? billCount() - 1 : std::max(0, current - 1));
        break;
    case Qt::Key_Right:
        select(current < 0 ? billCount() - 1 : std::min(billCount() - 1, current + 1));
        break;
    case Qt::Key_Home:
        select(0);
        break;
    case Qt::Key_End:
        select(billCount() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void BillChart::select(int bill)
{
    if (!m_selection || !m_view || bill < 0 || bill >= billCount())
        return;
    const QModelIndex index = m_view->mapFromSource(m_bills->index(bill, 0));
    m_selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void BillChart::scrollBy(int bills)
{
    const Layout l = layout();
    if (l.count == 0)
        return;
    m_end = std::clamp(l.first + l.count + bills, l.count, billCount());
    if (m_end == billCount())
        m_end = -1;
    update();
}

void BillChart::scrollTo(int bill)
{
    const Layout l = layout();
    if (bill < 0 || l.count == 0 || (bill >= l.first && bill < l.first + l.count))
        return;
    m_end = bill < l.first ? bill + l.count : bill + 1;
    if (m_end >= billCount())
        m_end = -1;
}

void BillChart::currentChanged()
{
    const int bill = currentBill();
    scrollTo(bill);
    setAccessibleDescription(describe(bill));
    update();
}
