/*
 * Draws one straight line as a mouse-transparent child widget that covers just the line's pixels.
 */
#include "widgets/linecontrol.h"

#include "widgets/themecolours.h"

#include <QPainter>

#include <algorithm>

LineControl::LineControl(const QString &name, QPoint from, QPoint to, QColor colour, Qt::PenStyle style,
                         QWidget *parent)
    : QWidget(parent)
    , m_from(from)
    , m_to(to)
    , m_colour(colour)
    , m_style(style)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The box of the line's pixels, both end points included, whichever way it runs.
    setGeometry(QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                      QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y()))));
}

QColor LineControl::shownColour() const
{
    return ThemeColours::lineColour(m_colour, this);
}

void LineControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen(shownColour(), 1, m_style);
    painter.setPen(pen);
    // The end points are in parent coordinates, so the widget's position is subtracted: from
    // (10,5) to (2,20) sits in a box at (2,5) and is drawn from (8,0) to (0,15).
    painter.drawLine(m_from - pos(), m_to - pos());
}
