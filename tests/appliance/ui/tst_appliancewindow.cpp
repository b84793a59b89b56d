/*
 * Drives the real ApplianceWindow with simulated keys and clicks. It checks the position, kind and
 * caption of each of its 21 controls, that every caption fits, the swap of the locked time field
 * on Check1, the conversions and calculation, the tab order, the Enter and Escape keys, closing,
 * and that showing twice gives one window. Every test opens the window through open(), which hands
 * Windows::show the one QPointer m_owned, and cleanup deletes whatever it still points to, so each
 * test starts from a new window. Several checks compare the widgets' texts with
 * window->appliance(), so what is shown must match the model.
 */
#include "appliance/ui/appliancewindow.h"
#include "controls.h"
#include "core/numerictext.h"
#include "widgets/windowlifetime.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTextLayout>

#include <cmath>

namespace {

// A position of the layout in twips, on screen at 15 twips to a pixel.
QRect pixels(int left, int top, int width, int height)
{
    // Integer division drops any remainder: pixels(120, 120, 1935, 375) gives QRect(8, 8, 129,
    // 25).
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QLineEdit *edit(QWidget *window, const char *name)
{
    return control<QLineEdit>(window, name);
}

bool hasButtonFace(QLineEdit *edit)
{
    // A field counts as shaded when its base colour equals the palette's button colour.
    return edit->palette().color(QPalette::Base) == edit->palette().color(QPalette::Button);
}

// The same rule as in the model test: the written form of hours times 60, or nothing when the
// hours cannot be read or the product is not finite.
std::optional<QString> minutesFor(const QString &hours)
{
    const std::optional<double> value = NumericText::read(hours);
    if (!value || !std::isfinite(*value * 60))
        return std::nullopt;
    return NumericText::write(*value * 60);
}

// Lays the caption out line by line as the label does and checks that every line's ink lies
// inside the label: no word wider than the label and no line below its bottom edge.
bool inkFits(QLabel *label)
{
    // The contents rect leaves out the label's frame and margins, so the ink must fit inside the
    // area that is left.
    const QRect area = label->contentsRect();
    const QFontMetricsF metrics(label->font());
    QTextLayout layout(label->text(), label->font());
    QTextOption option(Qt::AlignLeft);
    // Wraps only when the label itself wraps, so a label that does not wrap gets a single line.
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    bool fits = true;
    qreal top = 0;
    layout.beginLayout();
    // Each line is given the full width and placed one line spacing below the last, until the
    // layout has no text left for another line.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, top));
        top += metrics.lineSpacing();
        // Trimmed, so the blank left at a wrap point adds no width to the ink.
        const QString text = label->text().mid(line.textStart(), line.textLength()).trimmed();
        const QRectF ink = metrics.tightBoundingRect(text);
        // Baseline is the line's top plus its ascent; the tight rect's y lies above the baseline
        // (negative), so adding it and the height gives the bottom of the glyphs.
        const qreal inkBottom = line.y() + line.ascent() + ink.y() + ink.height();
        // A line wider than the area can only come from a single word that cannot be wrapped.
        if (line.naturalTextWidth() > area.width() || inkBottom > area.height()) {
            // Warns and carries on, so every line that does not fit is reported, not just the
            // first.
            qWarning("line \"%s\" of %s: %g wide, ink down to %g, in %d x %d", qPrintable(text),
                     qPrintable(label->objectName()), line.naturalTextWidth(), inkBottom, area.width(),
                     area.height());
            fits = false;
        }
    }
    layout.endLayout();
    return fits;
}

} // namespace

class ApplianceWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsAtTheirPositions_data();
    void controlsAtTheirPositions();
    void captionsFit();
    void checkBoxShowsOnlyItsBox();
    void initialState_data();
    void initialState();
    void checkSwapsTheLockedField();
    void calculatesWhatIsTyped();
    void nothingIsCalculatedWhileTyping();
    void typingHoursRewritesThem();
    void exchangeSettlesWhileTyping_data();
    void exchangeSettlesWhileTyping();
    void tabFollowsTheFocusOrder();
    void enterPressesCalculate_data();
    void enterPressesCalculate();
    void enterOnCloseButtonCloses();
    void escapeDoesNotClose_data();
    void escapeDoesNotClose();
    void closeButtonUnloads();
    void showingTwiceGivesOneWindow();

private:
    ApplianceWindow *open();
    void typeExample(ApplianceWindow *window);
    QPointer<ApplianceWindow> m_owned; // the one window of its kind, owned here as the shell owns its own
};

void ApplianceWindowTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
}

void ApplianceWindowTest::cleanup()
{
    // QPointer becomes null once the window is destroyed, so after a test that closed the window
    // this deletes a null pointer and does nothing.
    delete m_owned.data();
}

ApplianceWindow *ApplianceWindowTest::open()
{
    // Given the same m_owned again, it returns the window already open, as
    // showingTwiceGivesOneWindow checks.
    ApplianceWindow *window = Windows::show(m_owned);
    // A window that does not become active only draws a warning; the tests that depend on focus
    // then fail on their own checks.
    if (!QTest::qWaitForWindowActive(window))
        qWarning("the window did not become active");
    return window;
}

void ApplianceWindowTest::typeExample(ApplianceWindow *window)
{
    // Typed through the line edits as a user would; this gives Conv1 "2" and Conv2 "1,5" before
    // anything is calculated.
    QTest::keyClicks(edit(window, "Text1"), QStringLiteral("2000"));
    QTest::keyClicks(edit(window, "Text2"), QStringLiteral("90"));
    QTest::keyClicks(edit(window, "Cena"), QStringLiteral("0,2"));
}

void ApplianceWindowTest::controlsAtTheirPositions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("colour");

    // Most captions use the application's normal text colour; the two captions of the results are
    // pure blue.
    const QColor plain = QApplication::palette().color(QPalette::WindowText);
    const QColor blue(0, 0, 255);
    const QString label = QStringLiteral("QLabel");
    const QString field = QStringLiteral("QLineEdit");
    QTest::newRow("Label1") << label << pixels(120, 120, 1935, 375) << QStringLiteral("Мощност на уреда във ВАТОВЕ :") << plain;
    QTest::newRow("Text1") << field << pixels(120, 600, 1815, 285) << QString() << QColor();
    QTest::newRow("Label11") << label << pixels(2040, 600, 135, 255) << QStringLiteral("=") << plain;
    QTest::newRow("Label6") << label << pixels(2280, 360, 1095, 255) << QStringLiteral("киловата :") << plain;
    QTest::newRow("Conv1") << field << pixels(2280, 600, 1095, 285) << QString() << QColor();
    QTest::newRow("Label2") << label << pixels(120, 960, 1815, 375) << QStringLiteral("Време на работа в МИНУТИ :") << plain;
    QTest::newRow("Text2") << field << pixels(120, 1440, 1815, 285) << QString() << QColor();
    QTest::newRow("Label10") << label << pixels(2040, 1440, 135, 255) << QStringLiteral("=") << plain;
    QTest::newRow("Label5") << label << pixels(2280, 1200, 1095, 255) << QStringLiteral("часа :") << plain;
    QTest::newRow("Conv2") << field << pixels(2280, 1440, 1095, 285) << QString() << QColor();
    // The check box is a QAbstractButton, so controlsAtTheirPositions compares its text with this
    // row's empty caption.
    QTest::newRow("Check1") << QStringLiteral("QCheckBox") << pixels(1920, 1800, 255, 195) << QString() << QColor();
    QTest::newRow("Label3") << label << pixels(120, 2160, 1815, 255) << QStringLiteral("Консумирани КВТЧ :") << blue;
    QTest::newRow("Text3") << field << pixels(120, 2400, 2775, 285) << QString() << QColor();
    QTest::newRow("Label4") << label << pixels(3000, 2400, 135, 255) << QStringLiteral("X") << plain;
    QTest::newRow("Label8") << label << pixels(3240, 1800, 495, 615) << QStringLiteral("Ед. цена квтч. :") << plain;
    QTest::newRow("Cena") << field << pixels(3240, 2400, 495, 285) << QString() << QColor();
    QTest::newRow("Label7") << label << pixels(3840, 2400, 135, 255) << QStringLiteral("=") << plain;
    QTest::newRow("Label9") << label << pixels(4080, 2160, 1335, 255) << QStringLiteral("Цена :") << blue;
    QTest::newRow("Res") << field << pixels(4080, 2400, 2535, 285) << QString() << QColor();
    QTest::newRow("Command1") << QStringLiteral("QPushButton") << pixels(120, 2760, 2775, 495) << QStringLiteral("Изчисли") << QColor();
    QTest::newRow("Command2") << QStringLiteral("QPushButton") << pixels(4920, 2880, 1695, 375) << QStringLiteral("Затвори") << QColor();
}

void ApplianceWindowTest::controlsAtTheirPositions()
{
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QColor, colour);

    ApplianceWindow *window = open();
    // The data tag is the control's object name.
    QWidget *widget = control(window, QTest::currentDataTag());
    QCOMPARE(widget->parentWidget(), window);
    // The exact class name, so a subclass of the expected widget would not match.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(widget->isVisible());
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        QCOMPARE(button->text(), caption);
    }
}

void ApplianceWindowTest::captionsFit()
{
    ApplianceWindow *window = open();
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    // One label per label row of controlsAtTheirPositions_data.
    QCOMPARE(labels.size(), 11);
    for (QLabel *label : labels)
        QVERIFY2(inkFits(label), qPrintable(label->objectName()));
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        // The text plus the style's button margin on both sides must fit within the button's
        // width.
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin <= button->width(),
                 qPrintable(button->objectName()));
        QVERIFY2(button->fontMetrics().height() <= button->height(), qPrintable(button->objectName()));
    }
    for (QLineEdit *field : window->findChildren<QLineEdit *>())
        QVERIFY2(field->fontMetrics().height() <= field->contentsRect().height(), qPrintable(field->objectName()));
}

void ApplianceWindowTest::checkBoxShowsOnlyItsBox()
{
    ApplianceWindow *window = open();
    auto *box = control<QCheckBox>(window, "Check1");
    QVERIFY(box->text().isEmpty());
    QCOMPARE(box->accessibleName(), QStringLiteral("Въвеждане на времето в часове"));
    QCOMPARE(box->toolTip(), QStringLiteral("Въвеждане на времето в часове"));
    const int indicatorWidth = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
    const int indicatorHeight = box->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, box);
    // The box has no caption, so only the style's indicator must fit within the 17 x 13 pixel
    // geometry it is given.
    QVERIFY(indicatorWidth <= box->width());
    QVERIFY(indicatorHeight <= box->height());
}

void ApplianceWindowTest::initialState_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("buttonFace");

    QTest::newRow("Text1") << false << false;
    QTest::newRow("Conv1") << true << true;
    QTest::newRow("Text2") << false << false;
    QTest::newRow("Conv2") << true << true;
    // The results are read-only but keep the normal field background.
    QTest::newRow("Text3") << true << false;
    QTest::newRow("Cena") << false << false;
    QTest::newRow("Res") << true << false;
}

void ApplianceWindowTest::initialState()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, buttonFace);

    ApplianceWindow *window = open();
    QLineEdit *field = edit(window, QTest::currentDataTag());
    QVERIFY(field->isEnabled());
    QVERIFY(field->text().isEmpty());
    QCOMPARE(field->isReadOnly(), readOnly);
    QCOMPARE(hasButtonFace(field), buttonFace);
    QVERIFY(!control<QCheckBox>(window, "Check1")->isChecked());
}

void ApplianceWindowTest::checkSwapsTheLockedField()
{
    ApplianceWindow *window = open();
    QLineEdit *minutes = edit(window, "Text2");
    QLineEdit *hours = edit(window, "Conv2");
    auto *check = control<QCheckBox>(window, "Check1");
    // The minutes start unshaded, and their base colour is kept as the normal field background.
    QVERIFY(minutes->palette().color(QPalette::Base) != minutes->palette().color(QPalette::Button));
    const QColor windowBackground = minutes->palette().color(QPalette::Base);

    QTest::keyClicks(minutes, QStringLiteral("90"));
    QCOMPARE(hours->text(), QStringLiteral("1,5"));
    // Conv2 is read-only while unchecked, so the key is ignored and the hours stay 1,5.
    QTest::keyClicks(hours, QStringLiteral("7"));
    QCOMPARE(hours->text(), QStringLiteral("1,5"));

    // Clicking the box swaps which time field is locked and shaded; neither text changes.
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(check->isChecked());
    QVERIFY(window->appliance().Check1.isChecked());
    QVERIFY(minutes->isReadOnly());
    QVERIFY(hasButtonFace(minutes));
    QVERIFY(!hours->isReadOnly());
    QCOMPARE(hours->palette().color(QPalette::Base), windowBackground);
    QCOMPARE(minutes->text(), QStringLiteral("90"));
    QCOMPARE(hours->text(), QStringLiteral("1,5"));
    // Now the minutes are read-only and the key is ignored.
    QTest::keyClicks(minutes, QStringLiteral("5"));
    QCOMPARE(minutes->text(), QStringLiteral("90"));

    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(!check->isChecked());
    QVERIFY(!minutes->isReadOnly());
    QCOMPARE(minutes->palette().color(QPalette::Base), windowBackground);
    QVERIFY(hours->isReadOnly());
    QVERIFY(hasButtonFace(hours));
    QVERIFY(edit(window, "Conv1")->isReadOnly());
    QVERIFY(hasButtonFace(edit(window, "Conv1")));
    QCOMPARE(minutes->text(), QStringLiteral("90"));
    QCOMPARE(hours->text(), QStringLiteral("1,5"));
}

void ApplianceWindowTest::calculatesWhatIsTyped()
{
    ApplianceWindow *window = open();
    typeExample(window);
    QCOMPARE(edit(window, "Conv1")->text(), QStringLiteral("2"));
    QCOMPARE(edit(window, "Conv2")->text(), QStringLiteral("1,5"));
    QTest::mouseClick(control<QPushButton>(window, "Command1"), Qt::LeftButton);
    QCOMPARE(edit(window, "Text3")->text(), QStringLiteral("3"));
    QCOMPARE(edit(window, "Res")->text(), QStringLiteral("0,6 €"));

    // Cleared power keeps its kilowatts; an unreadable price keeps the price with its unit.
    edit(window, "Text1")->clear();
    QCOMPARE(edit(window, "Conv1")->text(), QStringLiteral("2"));
    // Two backspaces take "0,2" to "0," and then to "0"; a third empties the field before "x"
    // makes the price unreadable.
    QTest::keyClick(edit(window, "Cena"), Qt::Key_Backspace);
    QTest::keyClick(edit(window, "Cena"), Qt::Key_Backspace);
    QCOMPARE(edit(window, "Cena")->text(), QStringLiteral("0"));
    QTest::keyClick(edit(window, "Cena"), Qt::Key_Backspace);
    QTest::keyClicks(edit(window, "Cena"), QStringLiteral("x"));
    QTest::mouseClick(control<QPushButton>(window, "Command1"), Qt::LeftButton);
    QCOMPARE(edit(window, "Text3")->text(), QStringLiteral("3"));
    QCOMPARE(edit(window, "Res")->text(), QStringLiteral("0,6 €"));
}

void ApplianceWindowTest::nothingIsCalculatedWhileTyping()
{
    ApplianceWindow *window = open();
    typeExample(window);
    QTest::mouseClick(control<QCheckBox>(window, "Check1"), Qt::LeftButton);
    // With the check set the hours are editable: "1,5" becomes "1,55", which gives 93 minutes.
    QTest::keyClicks(edit(window, "Conv2"), QStringLiteral("5"));
    QCOMPARE(edit(window, "Text2")->text(), QStringLiteral("93"));
    QVERIFY(edit(window, "Text3")->text().isEmpty());
    QVERIFY(edit(window, "Res")->text().isEmpty());
}

void ApplianceWindowTest::typingHoursRewritesThem()
{
    ApplianceWindow *window = open();
    QTest::mouseClick(control<QCheckBox>(window, "Check1"), Qt::LeftButton);
    QLineEdit *hours = edit(window, "Conv2");
    // "0" gives 0 minutes; "05" gives 300 minutes and is rewritten to "5", with the cursor at the
    // end of the new text.
    QTest::keyClicks(hours, QStringLiteral("05"));
    QCOMPARE(edit(window, "Text2")->text(), QStringLiteral("300"));
    QCOMPARE(hours->text(), QStringLiteral("5"));
    QCOMPARE(window->appliance().Conv2.text(), QStringLiteral("5"));
    QCOMPARE(hours->cursorPosition(), 1);

    // Typing goes on after the rewritten text.
    QTest::keyClicks(hours, QStringLiteral("0"));
    // "5" then "0" gives 50 hours and 3000 minutes.
    QCOMPARE(hours->text(), QStringLiteral("50"));
    QCOMPARE(edit(window, "Text2")->text(), QStringLiteral("3000"));
}

void ApplianceWindowTest::exchangeSettlesWhileTyping_data()
{
    QTest::addColumn<QString>("keys");

    QTest::newRow("subnormal 1E-320") << QStringLiteral("1E-320");
    QTest::newRow("largest double") << QStringLiteral("1,79769313486232E308");
    QTest::newRow("beyond the double range") << QStringLiteral("1E400");
    QTest::newRow("30 digits") << QStringLiteral("123456789012345678901234567890");
    QTest::newRow("a third to 20 digits") << QStringLiteral("0,33333333333333333333");
    QTest::newRow("15 nines") << QStringLiteral("9,99999999999999");
    QTest::newRow("minus zero") << QStringLiteral("-0");
    QTest::newRow("leading zeros") << QStringLiteral("000000000001");
    QTest::newRow("letters") << QStringLiteral("h1");
    QTest::newRow("two separators") << QStringLiteral("1,2,3");
}

void ApplianceWindowTest::exchangeSettlesWhileTyping()
{
    QFETCH(QString, keys);

    ApplianceWindow *window = open();
    QTest::mouseClick(control<QCheckBox>(window, "Check1"), Qt::LeftButton);
    QLineEdit *hours = edit(window, "Conv2");
    QLineEdit *minutes = edit(window, "Text2");
    // One key at a time, so the fields are checked after every keystroke, rewrites included.
    for (const QChar key : keys) {
        const QString minutesBefore = minutes->text();
        QTest::keyClicks(hours, QString(key));
        // What shows is what the fields hold, and the minutes match the hours or stay put.
        QCOMPARE(hours->text(), window->appliance().Conv2.text());
        QCOMPARE(minutes->text(), window->appliance().Text2.text());
        QCOMPARE(minutes->text(), minutesFor(hours->text()).value_or(minutesBefore));
        if (minutes->text() != minutesBefore) {
            const std::optional<double> read = NumericText::read(minutes->text());
            QVERIFY(read);
            QCOMPARE(hours->text(), NumericText::write(*read / 60));
        }
    }
}

void ApplianceWindowTest::tabFollowsTheFocusOrder()
{
    ApplianceWindow *window = open();
    // The window opens with the focus on the power field.
    QCOMPARE(QApplication::focusWidget(), edit(window, "Text1"));
    // Read-only fields and the check box are tab stops too, and the last Tab wraps round to Text1.
    const char *const order[] = {"Text2", "Text3", "Command1", "Conv1", "Conv2", "Command2",
                                 "Cena",  "Res",   "Check1",   "Text1"};
    for (const char *name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() == control(window, name),
                 qPrintable(QStringLiteral("expected %1, focus on %2")
                                .arg(QString::fromLatin1(name), QApplication::focusWidget()->objectName())));
    }
}

void ApplianceWindowTest::enterPressesCalculate_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("Text1") << int(Qt::Key_Return);
    QTest::newRow("Cena") << int(Qt::Key_Return);
    QTest::newRow("Conv1") << int(Qt::Key_Return);
    // The keypad Enter is tried on one row, so both Enter keys are covered.
    QTest::newRow("Res") << int(Qt::Key_Enter);
    QTest::newRow("Check1") << int(Qt::Key_Return);
    QTest::newRow("Command1") << int(Qt::Key_Return);
}

void ApplianceWindowTest::enterPressesCalculate()
{
    QFETCH(int, key);

    ApplianceWindow *window = open();
    typeExample(window);
    QWidget *focus = control(window, QTest::currentDataTag());
    focus->setFocus();
    QCOMPARE(QApplication::focusWidget(), focus);
    // Enter from any of these controls must calculate the example, even from read-only fields and
    // the check box, and must leave the window open.
    QTest::keyClick(focus, Qt::Key(key));
    QCOMPARE(edit(window, "Text3")->text(), QStringLiteral("3"));
    QCOMPARE(edit(window, "Res")->text(), QStringLiteral("0,6 €"));
    QVERIFY(window->isVisible());
}

void ApplianceWindowTest::enterOnCloseButtonCloses()
{
    QPointer<ApplianceWindow> window = open();
    typeExample(window);
    auto *close = control<QPushButton>(window, "Command2");
    close->setFocus();
    // Enter on the close button closes the window instead of calculating, so Text3 is still empty.
    QTest::keyClick(close, Qt::Key_Return);
    QVERIFY(window->isHidden());
    QVERIFY(window->appliance().Text3.text().isEmpty());
    // The window is not destroyed at once; QTRY_VERIFY keeps processing events until the QPointer
    // reads null.
    QTRY_VERIFY(window.isNull());
}

void ApplianceWindowTest::escapeDoesNotClose_data()
{
    QTest::addColumn<QString>("focus");

    QTest::newRow("in a field") << QStringLiteral("Text1");
    QTest::newRow("in a locked field") << QStringLiteral("Conv2");
    QTest::newRow("on the default button") << QStringLiteral("Command1");
    QTest::newRow("on the close button") << QStringLiteral("Command2");
    QTest::newRow("on the check box") << QStringLiteral("Check1");
}

void ApplianceWindowTest::escapeDoesNotClose()
{
    QFETCH(QString, focus);

    ApplianceWindow *window = open();
    typeExample(window);
    QWidget *focused = control(window, qPrintable(focus));
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Escape);
    // Gives any queued reaction to Escape a chance to run before the window is checked.
    QCoreApplication::processEvents();
    QVERIFY(window->isVisible());
    // Still the same window registered under m_owned.
    QCOMPARE(Windows::find(m_owned), window);
    QCOMPARE(edit(window, "Text1")->text(), QStringLiteral("2000"));
    QVERIFY(edit(window, "Text3")->text().isEmpty());
}

void ApplianceWindowTest::closeButtonUnloads()
{
    QPointer<ApplianceWindow> window = open();
    typeExample(window);
    QTest::mouseClick(control<QPushButton>(window, "Command2"), Qt::LeftButton);
    QVERIFY(window->isHidden());
    // Windows::find gives nullptr as soon as the window is hidden, before the object itself is
    // gone.
    QCOMPARE(Windows::find(m_owned), nullptr);
    QTRY_VERIFY(window.isNull());

    // The next opening makes it afresh.
    ApplianceWindow *again = open();
    QVERIFY(edit(again, "Text1")->text().isEmpty());
    QVERIFY(edit(again, "Conv1")->text().isEmpty());
}

void ApplianceWindowTest::showingTwiceGivesOneWindow()
{
    ApplianceWindow *first = open();
    typeExample(first);
    // Showing through the same QPointer returns the open window, which keeps its typed text.
    ApplianceWindow *second = Windows::show(m_owned);
    QCOMPARE(second, first);
    QCOMPARE(edit(second, "Text1")->text(), QStringLiteral("2000"));
    int shown = 0;
    // Counts visible top-level widgets named "kv_calc"; exactly one is allowed.
    for (QWidget *widget : QApplication::topLevelWidgets())
        shown += widget->objectName() == u"kv_calc" && widget->isVisible();
    QCOMPARE(shown, 1);
}

QTEST_MAIN(ApplianceWindowTest)
#include "tst_appliancewindow.moc"
