#pragma once

#include <QProxyStyle>

// The desktop's own style, with one thing made readable in a dark theme: a check box's box,
// which dark styles draw nearly in the window's colour, gets an edge with the contrast a line
// must have (ThemeColours::lineContrast), so that a box is seen, ticked or not. In a light
// theme it draws exactly as the desktop's style does.
class ThemeStyle : public QProxyStyle
{
public:
    // Over `base`, which it takes; over the desktop's default style when null.
    explicit ThemeStyle(QStyle *base = nullptr);
    // Puts it over the style the application chose (the desktop's, or one asked for with
    // -style or QT_STYLE_OVERRIDE). Once the QApplication is made, before any window.
    static void install();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
