/*
 * Keeps the forms' fixed colours readable against whatever palette a widget inherits. Luminance
 * and contrast follow the WCAG 2.1 formulas. readable() walks a colour's HSL lightness toward
 * white or black until it reaches a given contrast. Each setter records its part of the request on
 * a per-widget Intent object and calls apply(), which builds a palette holding only the roles
 * asked for, worked out from the parent's palette. The Intent's event filter runs apply() again
 * whenever that palette, the application palette or the parent changes. lineColour() and
 * showAsPage() work without an Intent.
 */
#include "widgets/themecolours.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ThemeColours {

double luminance(QColor colour)
{
    // Undoes the sRGB transfer curve for one channel in 0..1: a straight segment up to 0.04045,
    // the 2.4 power above it. For example, 0.5 gives ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214.
    const auto linear = [](float channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 added on both sides keeps the ratio finite for black. White on black gives 1.05 /
    // 0.05 = 21, and any colour on itself gives 1, so the order of a and b does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDark(const QPalette &palette)
{
    // A palette counts as dark exactly when its window is darker than its text, rather than by a
    // fixed luminance threshold.
    return luminance(palette.color(QPalette::Window)) < luminance(palette.color(QPalette::WindowText));
}

QColor readable(QColor colour, QColor background, QColor themeText, double minimum)
{
    // An invalid colour, QColor's default, comes back unchanged, so callers can pass it to mean
    // "no colour"; a colour that already reaches the minimum comes back exactly as designed.
    if (!colour.isValid() || contrast(colour, background) >= minimum)
        return colour;
    // The direction is whichever end contrasts more with the background; on a dark background
    // white wins, and the colour is lightened.
    const bool lighten = contrast(Qt::white, background) >= contrast(Qt::black, background);
    // HSL lightness 0 is black, which would only turn grey when lightened. On a dark background it
    // becomes the theme's text instead, provided that text reaches the minimum itself.
    if (lighten && colour.toHsl().lightness() == 0 && contrast(themeText, background) >= minimum)
        return themeText;
    const QColor hsl = colour.toHsl();
    const float lightness = hsl.lightnessF();
    // Moves lightness in hundredths of the way toward 1 when lightening, or toward 0 when
    // darkening, keeping hue and saturation, and returns the first step that reaches the minimum.
    // For example, lightness 0.4 lightened at step 10 becomes 0.4 + 0.6 × 0.1 = 0.46.
    for (int step = 1; step <= 100; ++step) {
        const float moved = lighten ? lightness + (1 - lightness) * float(step) / 100
                                    : lightness * (1 - float(step) / 100);
        const QColor candidate = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), moved).toRgb();
        if (contrast(candidate, background) >= minimum)
            return candidate;
    }
    // Reached only when even step 100, lightness 1 or 0, falls short of the minimum; the plain end
    // colour is returned then.
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

namespace {

// What the program asked of one widget's colours; it works them out again against the theme
// whenever the palette the widget inherits changes.
class Intent : public QObject
{
public:
    // Looks for the Intent among the widget's direct children by its object name, so repeated
    // setters on one widget share a single Intent; one is made only when none is found. The cast
    // holds as long as nothing else uses that object name.
    static Intent *of(QWidget *widget)
    {
        QObject *found = widget->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly);
        return found ? static_cast<Intent *>(found) : new Intent(widget);
    }

    QColor text;
    QColor fixedBackground;
    // Counts only while fixedBackground is invalid, since apply() checks the fixed background
    // first.
    bool buttonFace = false;
    bool alert = false;

    void apply();

protected:
    // ParentChange is watched too, because apply() takes the theme from the parent widget's
    // palette, which changes with the parent.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange
            || type == QEvent::ParentChange)
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    static QString name() { return QStringLiteral("themeColours"); }

    // Parented to the widget, so the Intent and its event filter are deleted with it.
    explicit Intent(QWidget *widget)
        : QObject(widget)
        , m_widget(widget)
    {
        setObjectName(name());
        widget->installEventFilter(this);
    }

    QWidget *m_widget;
    bool m_applying = false;
};

void Intent::apply()
{
    // setPalette() below sends the widget a palette change that this object's event filter sees;
    // the flag stops that from starting a second apply() while this one runs.
    if (m_applying)
        return;
    m_applying = true;
    const QWidget *parent = m_widget->parentWidget();
    // The theme comes from the parent's palette, or from the application's palette for this widget
    // when it has no parent. It never comes from the widget's own palette, which holds what
    // apply() set last.
    const QPalette theme = parent ? parent->palette() : QApplication::palette(m_widget);
    // Only the roles set here are the widget's own; every other one follows the theme.
    QPalette own;
    if (text.isValid()) {
        // Measured against the theme's colour for the widget's own background role, so a label on
        // the window and a field on its base are each judged on what they sit on. One colour goes
        // to all groups for both roles.
        const QColor shown = readable(text, theme.color(m_widget->backgroundRole()),
                                      theme.color(QPalette::WindowText), textAim);
        own.setColor(QPalette::WindowText, shown);
        own.setColor(QPalette::Text, shown);
    }
    // Worked per colour group, since a theme's active, inactive and disabled colours can differ.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (fixedBackground.isValid()) {
            own.setColor(group, QPalette::Base, fixedBackground);
            const QColor themeText = theme.color(group, QPalette::Text);
            // In the enabled groups the theme's text is kept when it reaches textAim on the fixed
            // background; otherwise black is used.
            if (group != QPalette::Disabled)
                own.setColor(group, QPalette::Text,
                             contrast(themeText, fixedBackground) >= textAim ? themeText : QColor(Qt::black));
            else if (isDark(theme)) // a light theme's grey is made for light fields already
                own.setColor(group, QPalette::Text, readable(themeText, fixedBackground, Qt::black, 3.0));
        } else if (buttonFace) {
            // The theme's button colour stands in for the field's base. The button text replaces
            // the field's text only where the theme's text falls below textAim on that face.
            const QColor face = theme.color(group, QPalette::Button);
            own.setColor(group, QPalette::Base, face);
            if (group != QPalette::Disabled && contrast(theme.color(group, QPalette::Text), face) < textAim)
                own.setColor(group, QPalette::Text, theme.color(group, QPalette::ButtonText));
        }
    }
    if (alert) {
        // Red, made readable on the field's own background in each state but the disabled one.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            // A fixed or button-face base set just above wins over the theme's, so the red is
            // measured against what the field will actually show.
            const QColor base = own.isBrushSet(group, QPalette::Base) ? own.color(group, QPalette::Base)
                                                                      : theme.color(group, QPalette::Base);
            // Overwrites any Text set above for the same group, so an alerted field's text is red
            // on any background. The disabled group keeps whatever the loop gave it.
            own.setColor(group, QPalette::Text, readable(alertRed, base, theme.color(group, QPalette::Text), textAim));
        }
    }
    m_widget->setPalette(own);
    m_applying = false;
}

} // namespace

// Each setter changes one part of the widget's request, keeps the other parts, and reapplies them
// all; an invalid colour takes that part back.
void setTextColour(QWidget *widget, QColor colour)
{
    Intent *intent = Intent::of(widget);
    intent->text = colour;
    intent->apply();
}

void setFixedBackground(QWidget *field, QColor background)
{
    Intent *intent = Intent::of(field);
    intent->fixedBackground = background;
    intent->apply();
}

void setAlert(QWidget *field, bool alert)
{
    Intent *intent = Intent::of(field);
    // An unchanged flag returns before apply(), so the palette is not rebuilt for nothing.
    if (intent->alert == alert)
        return;
    intent->alert = alert;
    intent->apply();
}

void setButtonFace(QWidget *field, bool buttonFace)
{
    Intent *intent = Intent::of(field);
    intent->buttonFace = buttonFace;
    intent->apply();
}

// In a light theme the colour comes back as designed. Only on a dark palette is it moved to reach
// lineAim against the widget's background role.
QColor lineColour(QColor colour, const QWidget *widget)
{
    const QPalette &palette = widget->palette();
    if (!isDark(palette))
        return colour;
    return readable(colour, palette.color(widget->backgroundRole()), palette.color(QPalette::WindowText), lineAim);
}

void showAsPage(QTextEdit *viewer)
{
    // The root frame's background is the page colour the document set for itself; NoBrush means it
    // set none, and white is used.
    const QBrush pageBrush = viewer->document()->rootFrame()->frameFormat().background();
    const QColor page = pageBrush.style() != Qt::NoBrush ? pageBrush.color() : QColor(Qt::white);
    QPalette palette = viewer->palette();
    palette.setColor(QPalette::Base, page);
    // Black goes with the page, since the page colour does not follow the theme either.
    palette.setColor(QPalette::Text, Qt::black);
    viewer->setPalette(palette);
}

} // namespace ThemeColours
