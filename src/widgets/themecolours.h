#pragma once

#include <QColor>

class QPalette;
class QTextEdit;
class QWidget;

// The colours the forms fix (a field's light background, a blue caption, a coloured line) kept
// readable in light and dark desktop themes. In a light theme they show exactly as designed; on a
// dark window a caption or line keeps its hue but is lightened, and black follows the theme's
// text. A widget given a colour here follows a theme switched while the program runs.
namespace ThemeColours {

// WCAG 2.1 contrast: at least 4.5:1 for text, 3:1 for lines.
inline constexpr double textContrast = 4.5;
inline constexpr double lineContrast = 3.0;
// What a colour made readable aims at: a margin above those, since a colour rounded to 8-bit
// channels and drawn antialiased measures less on the screen than it does exactly (a blue
// caption of 4.6:1 on Breeze Dark's window is drawn at 4.48:1 at best).
inline constexpr double textAim = 4.7;
inline constexpr double lineAim = 3.2;

// WCAG 2.1 relative luminance (0 black to 1 white) and contrast ratio (1 to 21).
double luminance(QColor colour);
double contrast(QColor a, QColor b);

// Whether the palette draws light text on a dark window.
bool isDark(const QPalette &palette);

// `colour` where it reaches `minimum` contrast on `background`; otherwise the same hue made
// lighter on a dark background or darker on a light one, just enough. Black on a dark
// background becomes `themeText`, where that reads.
QColor readable(QColor colour, QColor background, QColor themeText, double minimum);

// A caption (label, check box) in `colour` on its window's background.
void setTextColour(QWidget *widget, QColor colour);
// A field on a fixed light background, with dark text whatever the theme.
void setFixedBackground(QWidget *field, QColor background);
// A field on the theme's button face instead of its window background (unless it has a fixed one).
void setButtonFace(QWidget *field, bool buttonFace);
// A field whose text cannot be used: its text in red (alertRed, made readable on the field's
// background), whatever its background. Off, the text is the theme's or the fixed one again.
inline constexpr QColor alertRed{0xc0, 0x00, 0x00};
void setAlert(QWidget *field, bool alert);
// A line of `colour` as it is drawn on `widget`'s background.
QColor lineColour(QColor colour, const QWidget *widget);

// A document viewer shown like a word processor's page: on the document's own page colour
// (white unless it sets one) with black as its default text colour, whatever the theme.
void showAsPage(QTextEdit *viewer);

} // namespace ThemeColours
