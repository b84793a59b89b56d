#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

// A straight line drawn on a form between two points, solid or dashed.
class LineControl : public QWidget
{
    Q_OBJECT

public:
    // Points in pixels within the parent.
    LineControl(const QString &name, QPoint from, QPoint to, QColor colour, Qt::PenStyle style,
                QWidget *parent);

    QPoint from() const { return m_from; }
    QPoint to() const { return m_to; }
    QColor colour() const { return m_colour; }
    // The colour as drawn: lightened on a dark theme's window, where black follows its text.
    QColor shownColour() const;
    Qt::PenStyle penStyle() const { return m_style; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_from;
    QPoint m_to;
    QColor m_colour;
    Qt::PenStyle m_style;
};
