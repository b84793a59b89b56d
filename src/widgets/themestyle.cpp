/*
 * Draws every primitive through the base style and then, only for check-box indicators on a dark
 * palette, draws a one-pixel edge around the box in the theme's Mid colour made to reach lineAim
 * against the window.
 */
#include "widgets/themestyle.h"

#include "widgets/themecolours.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

ThemeStyle::ThemeStyle(QStyle *base)
    : QProxyStyle(base)
{
}

void ThemeStyle::install()
{
    // Wraps a fresh instance of the current style made by name, because the proxy takes ownership
    // of its base, while setStyle() lets the application delete the style it replaces.
    QApplication::setStyle(new ThemeStyle(QStyleFactory::create(QApplication::style()->name())));
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox || !option || !ThemeColours::isDark(option->palette))
        return;
    const QPalette &palette = option->palette;
    const QColor edge = ThemeColours::readable(palette.color(QPalette::Mid), palette.color(QPalette::Window),
                                               palette.color(QPalette::WindowText), ThemeColours::lineAim);
    painter->save();
    // With antialiasing off and the rectangle shrunk by one, the 1-pixel pen lands on whole pixels
    // just inside the indicator's rectangle.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(edge, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
