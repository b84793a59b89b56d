/*
 * Checks that text and lines stay readable in light and dark palettes across the program's five
 * windows. darkPalette builds palettes from five colours, and switchTheme applies them. examine
 * walks a window's named, visible and enabled widgets and records in a Findings each
 * foreground–background pair whose contrast falls below the ThemeColours minimum.
 * everyTextReadable also grabs captions and dark-theme lines as pixels, and
 * helpDocumentOnItsOwnPage checks each text run of the help document against its own background.
 * init opens all windows in the light palette before each test, and cleanup deletes them and
 * restores that palette.
 */
#include "app/shell.h"
#include "app/splashwindow.h"
#include "appliance/ui/appliancewindow.h"
#include "archive/ui/savewindow.h"
#include "bill/ui/calcwindow.h"
#include "controls.h"
#include "help/ui/helpwindow.h"
#include "shellfiles.h"
#include "widgets/linecontrol.h"
#include "widgets/themecolours.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextTable>

#include <memory>

using ThemeColours::contrast;

namespace {

// The same colours go to the active, inactive and disabled groups, so a widget looks the same with
// or without focus; only disabled text takes its own grey. The 3D shades derive from the button
// colour; for example, lighter(150) of (60, 60, 60) gives (90, 90, 90).
QPalette darkPalette(QColor window, QColor text, QColor base, QColor button, QColor disabledText)
{
    QPalette dark;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor shown = group == QPalette::Disabled ? disabledText : text;
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, shown);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, shown);
        dark.setColor(group, QPalette::Button, button);
        dark.setColor(group, QPalette::ButtonText, shown);
        dark.setColor(group, QPalette::Light, button.lighter(150));
        dark.setColor(group, QPalette::Midlight, button.lighter(125));
        dark.setColor(group, QPalette::Mid, button.darker(120));
        dark.setColor(group, QPalette::Dark, button.darker(150));
        dark.setColor(group, QPalette::Shadow, Qt::black);
        dark.setColor(group, QPalette::Highlight, QColor(21, 83, 158));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return dark;
}

// The colours of GNOME's Adwaita dark style and of KDE's Breeze Dark.
QPalette adwaitaDark()
{
    return darkPalette({53, 53, 53}, {238, 238, 236}, {45, 45, 45}, {60, 60, 60}, {145, 145, 144});
}

// A dark palette of plain greys, as a hand-made theme would have it.
QPalette plainDark()
{
    return darkPalette({53, 53, 53}, {238, 238, 238}, {45, 45, 45}, {60, 60, 60}, {145, 145, 145});
}

// The strongest contrast any drawn pixel of the widget has with the background: for a caption,
// the core of its letters as they reach the screen, antialiased and in 8-bit channels.
double drawnContrast(QWidget *widget, QColor background)
{
    // grab paints the widget into a pixmap as it would reach the screen, with antialiased edges
    // included.
    const QImage image = widget->grab().toImage();
    // The maximum over all pixels is kept rather than an average, because the antialiased edges of
    // letters blend toward the background and only their cores need to reach the minimum.
    double best = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), background));
    }
    return best;
}

QPalette breezeDark()
{
    // Here buttons share the window colour, and disabled text is darker than in the other dark
    // palettes.
    return darkPalette({49, 54, 59}, {252, 252, 252}, {35, 38, 41}, {49, 54, 59}, {110, 113, 116});
}

QPalette lightPalette()
{
    // This is the style's own standard palette rather than the desktop's, so the light case looks
    // the same wherever the test runs.
    return QApplication::style()->standardPalette();
}

// A theme switched while the program runs reaches the widgets through the event loop.
void switchTheme(const QPalette &palette)
{
    QApplication::setPalette(palette);
    // Without this step, widgets read right after the switch could still hold their old palette.
    QCoreApplication::processEvents();
}

// Gathers results across widgets: checked counts every pair tested, so a caller can tell a real
// pass from one that checked nothing, and unreadable holds one line per failing pair.
struct Findings
{
    int checked = 0;
    QStringList unreadable;

    void check(const QWidget *widget, const QString &what, QColor text, QColor background, double minimum)
    {
        ++checked;
        const double ratio = contrast(text, background);
        // For example, a ratio of 3.196 below the minimum is logged as "3.20:1", after the
        // window's and widget's objectNames and both colour names.
        if (ratio < minimum)
            unreadable << QStringLiteral("%1/%2 %3: %4 on %5, %6:1")
                              .arg(widget->window()->objectName(), widget->objectName(), what, text.name(),
                                   background.name(), QString::number(ratio, 'f', 2));
    }
};

// Every caption, field, button and line of the window against the background it is drawn on.
Findings examine(QWidget *window)
{
    Findings findings;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Greyed-out controls are left out, as WCAG leaves out inactive ones.
        if (!widget->isVisibleTo(window) || !widget->isEnabled() || widget->objectName().isEmpty())
            continue;
        // Each widget's own palette is read, since the program may give single widgets colours of
        // their own over the theme.
        const QPalette &palette = widget->palette();
        if (auto *line = qobject_cast<LineControl *>(widget)) {
            // A light theme shows the lines exactly as laid out (the green one included), a dark
            // one lightens them.
            if (ThemeColours::isDark(palette))
                findings.check(line, QStringLiteral("line"), line->shownColour(), palette.color(QPalette::Window),
                               ThemeColours::lineContrast);
        } else if (auto *label = qobject_cast<QLabel *>(widget); label && !label->text().isEmpty()) {
            findings.check(label, QStringLiteral("caption"), palette.color(QPalette::WindowText),
                           palette.color(QPalette::Window), ThemeColours::textContrast);
        } else if (auto *box = qobject_cast<QCheckBox *>(widget); box && !box->text().isEmpty()) {
            findings.check(box, QStringLiteral("caption"), palette.color(QPalette::WindowText),
                           palette.color(QPalette::Window), ThemeColours::textContrast);
        } else if (auto *frame = qobject_cast<QGroupBox *>(widget)) {
            findings.check(frame, QStringLiteral("title"), palette.color(QPalette::WindowText),
                           palette.color(QPalette::Window), ThemeColours::textContrast);
        } else if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
                   || qobject_cast<QTextEdit *>(widget)) {
            // Editable text is drawn on Base rather than on Window, so its pair differs from that
            // of captions.
            findings.check(widget, QStringLiteral("text"), palette.color(QPalette::Text),
                           palette.color(QPalette::Base), ThemeColours::textContrast);
        } else if (qobject_cast<QPushButton *>(widget) || qobject_cast<QComboBox *>(widget)) {
            findings.check(widget, QStringLiteral("caption"), palette.color(QPalette::ButtonText),
                           palette.color(QPalette::Button), ThemeColours::textContrast);
        }
    }
    return findings;
}

QColor brushColour(const QBrush &brush, QColor otherwise)
{
    // A format with no brush set draws in the enclosing colour, which the caller passes as the
    // fallback.
    return brush.style() != Qt::NoBrush ? brush.color() : otherwise;
}

// Every run of text of the document on its page, its table cell or its own highlight.
Findings examineDocument(QTextEdit *viewer)
{
    Findings findings;
    const QColor page = viewer->palette().color(QPalette::Base);
    const QColor defaultText = viewer->palette().color(QPalette::Text);
    for (QTextBlock block = viewer->document()->begin(); block.isValid(); block = block.next()) {
        // The fallbacks nest: the block's background over the page, then a table cell's over the
        // block, then a run's own background over both, so the innermost brush that is set wins.
        QColor background = brushColour(block.blockFormat().background(), page);
        QTextCursor cursor(block);
        // currentTable is null for blocks outside tables, which leaves the block's background in
        // force.
        if (QTextTable *table = cursor.currentTable())
            background = brushColour(table->cellAt(cursor).format().background(), background);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Runs made only of whitespace draw no letters, so they are skipped.
            if (fragment.text().trimmed().isEmpty())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            findings.check(viewer, QStringLiteral("\"%1\"").arg(fragment.text().left(30)),
                           brushColour(format.foreground(), defaultText),
                           brushColour(format.background(), background), ThemeColours::textContrast);
        }
    }
    return findings;
}

} // namespace

class ThemeContrastTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyTextReadable_data();
    void everyTextReadable();
    void lightThemeKeepsDesignedColours();
    void helpDocumentOnItsOwnPage_data();
    void helpDocumentOnItsOwnPage();

private:
    QList<QWidget *> windows() const;

    QTemporaryDir m_folder;
    std::unique_ptr<Shell> m_shell;
};

void ThemeContrastTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    for (const char *name : {"Ruvek.RTF", "Archiv.txt"}) {
        const QString file = QString::fromLatin1(name);
        // Copies the help document and the archive from the source tree so the help and save
        // windows have real content; QFile::copy refuses to overwrite, which the fresh folder
        // avoids.
        QVERIFY(QFile::copy(QStringLiteral(SMETKA_SOURCE_DIR "/src/resources/") + file, m_folder.filePath(file)));
    }
    m_shell = std::make_unique<Shell>(shellFilesIn(m_folder.path()));
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
}

// All five windows, opened in a light theme, with the initial-charge rows switched on.
void ThemeContrastTest::init()
{
    switchTheme(lightPalette());
    // The splash opened here stays open beside the others and counts among the five windows that
    // everyTextReadable expects.
    m_shell->start();
    CalcWindow *calc = m_shell->showMain();
    m_shell->showSave();
    m_shell->showAppliance();
    m_shell->showHelp();
    for (QWidget *window : windows())
        QVERIFY(QTest::qWaitForWindowExposed(window));
    // Ticking both boxes enables the initial-charge fields bonus and bonusN; examine skips
    // disabled widgets, so without these clicks those fields would go unchecked.
    QTest::mouseClick(control<QCheckBox>(calc, "CheckB"), Qt::LeftButton);
    QTest::mouseClick(control<QCheckBox>(calc, "CheckBN"), Qt::LeftButton);
    QVERIFY(control(calc, "bonus")->isEnabled() && control(calc, "bonusN")->isEnabled());
}

void ThemeContrastTest::cleanup()
{
    // The Shell lives for the whole test case, so each test's windows are deleted here and the
    // light palette is restored before the next init opens them again.
    for (QWidget *window : windows())
        delete window;
    switchTheme(lightPalette());
}

QList<QWidget *> ThemeContrastTest::windows() const
{
    QList<QWidget *> shown;
    // find returns null for a window that is not open, and such entries are dropped, so the list
    // can be shorter than five.
    for (QWidget *window : std::initializer_list<QWidget *>{m_shell->find<SplashWindow>(), m_shell->find<CalcWindow>(),
                                                             m_shell->find<SaveWindow>(), m_shell->find<ApplianceWindow>(),
                                                             m_shell->find<HelpWindow>()}) {
        if (window)
            shown << window;
    }
    return shown;
}

void ThemeContrastTest::everyTextReadable_data()
{
    QTest::addColumn<QPalette>("theme");
    QTest::newRow("light") << lightPalette();
    QTest::newRow("Adwaita dark") << adwaitaDark();
    QTest::newRow("Breeze Dark") << breezeDark();
    QTest::newRow("plain dark") << plainDark();
}

void ThemeContrastTest::everyTextReadable()
{
    QFETCH(QPalette, theme);
    switchTheme(theme);
    const QList<QWidget *> all = windows();
    // The five windows are the splash, calculator, save, appliance and help windows, all opened in
    // init.
    QCOMPARE(all.size(), 5);
    QStringList unreadable;
    for (QWidget *window : all) {
        // Form1 is the splash window's objectName.
        if (window->objectName() == u"Form1") {
            // The splash is its photograph from edge to edge: no theme colour shows.
            auto *picture = control<PictureControl>(window, "Image1");
            QCOMPARE(picture->geometry(), window->rect());
            QCOMPARE(picture->pixmap().size(), window->size());
            continue;
        }
        const Findings findings = examine(window);
        // Requiring at least two checks per window guards against filters that silently skip every
        // widget.
        QVERIFY2(findings.checked >= 2, qPrintable(window->objectName()));
        unreadable << findings.unreadable;
        // What reaches the screen: the captions and lines the program colours, as drawn.
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(window) || !widget->isEnabled() || widget->objectName().isEmpty())
                continue;
            const QColor background = widget->palette().color(QPalette::Window);
            auto *label = qobject_cast<QLabel *>(widget);
            const bool caption = label && !label->text().isEmpty() && label->pixmap().isNull();
            const bool line = ThemeColours::isDark(widget->palette()) && qobject_cast<LineControl *>(widget);
            if (!caption && !line)
                continue;
            const double minimum = caption ? ThemeColours::textContrast : ThemeColours::lineContrast;
            // The grab is measured against the widget's Window colour, so a caption that
            // antialiasing pushes too close to the background fails even when its palette pair
            // passed.
            const double drawn = drawnContrast(widget, background);
            if (drawn < minimum)
                unreadable << QStringLiteral("%1/%2 drawn at %3:1").arg(window->objectName(), widget->objectName(),
                                                                       QString::number(drawn, 'f', 2));
        }
    }
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u'\n')));
}

void ThemeContrastTest::lightThemeKeepsDesignedColours()
{
    // Opened light, through a dark theme and back: every designed colour is exactly as laid out.
    switchTheme(adwaitaDark());
    // Switching back after a dark theme means any colours changed for dark must return exactly to
    // the designed ones.
    switchTheme(lightPalette());
    const QColor lightYellow(255, 255, 192), lightCyan(192, 255, 255), blue(0, 0, 255);
    QWidget *calc = m_shell->find<CalcWindow>();
    for (const char *name : {"D3", "bonus"})
        QCOMPARE(control(calc, name)->palette().color(QPalette::Base), lightYellow);
    for (const char *name : {"N3", "bonusN"})
        QCOMPARE(control(calc, name)->palette().color(QPalette::Base), lightCyan);
    for (const char *name : {"Label3", "Label9", "Label7", "Label10", "Label11", "Label8", "Label17"})
        QCOMPARE(control(calc, name)->palette().color(QPalette::WindowText), blue);
    QCOMPARE(control(calc, "Label6")->palette().color(QPalette::WindowText), QColor(Qt::black));
    // Line2 is the only line with a colour of its own, green (0, 192, 0); the other lines are
    // black.
    QCOMPARE(control<LineControl>(calc, "Line2")->shownColour(), QColor(0, 192, 0));
    for (const char *name : {"Line1", "Line3", "Line4", "Line5", "Line6"})
        QCOMPARE(control<LineControl>(calc, name)->shownColour(), QColor(Qt::black));
    QWidget *appliance = m_shell->find<ApplianceWindow>();
    for (const char *name : {"Label3", "Label9"})
        QCOMPARE(control(appliance, name)->palette().color(QPalette::WindowText), blue);
    // Fields without a colour of their own are the theme's.
    QCOMPARE(control(calc, "D1")->palette().color(QPalette::Base), lightPalette().color(QPalette::Base));
    // Conv1 is expected to take the theme's Button colour as its Base, not the usual field colour.
    QCOMPARE(control(appliance, "Conv1")->palette().color(QPalette::Base), lightPalette().color(QPalette::Button));
}

void ThemeContrastTest::helpDocumentOnItsOwnPage_data()
{
    everyTextReadable_data();
}

void ThemeContrastTest::helpDocumentOnItsOwnPage()
{
    QFETCH(QPalette, theme);
    switchTheme(theme);
    auto *viewer = control<QTextEdit>(m_shell->find<HelpWindow>(), "RichTextBox1");
    // Whatever the theme, the help viewer keeps a white page and black text, so the document's own
    // colours are always judged against that page.
    QCOMPARE(viewer->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(viewer->palette().color(QPalette::Text), QColor(Qt::black));
    const Findings findings = examineDocument(viewer);
    QVERIFY(findings.checked > 50); // the whole help document, headings and tables included
    QVERIFY2(findings.unreadable.isEmpty(), qPrintable(findings.unreadable.join(u'\n')));
}

QTEST_MAIN(ThemeContrastTest)
#include "tst_themecontrast.moc"
