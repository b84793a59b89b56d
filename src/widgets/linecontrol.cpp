#include "widgets/linecontrol.h"

#include "widgets/themecolours.h"

#include <QPainter>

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
    // One pixel wide box around the line, inclusive of both ends.
    setGeometry(QRect(from, to).normalized().adjusted(0, 0, 1, 1));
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
    painter.drawLine(m_from - pos(), m_to - pos());
}
