/*
 * Opens the calculator window through Windows::show and checks it as a user meets it: geometry,
 * captions and colours, menu contents and tab order. It also covers keyboard handling, automatic
 * calculation, the marks left on unreadable input, close dialogs, accessible names and the signals
 * the commands emit. Before each slot, init() shows a window under the Bulgarian locale and makes
 * it active; cleanup() deletes it, so no slot sees another's typing. Modal boxes are answered by a
 * ModalAnswer armed before the action that opens them, which also records the box's text, title,
 * buttons and icon. Input goes through real key and mouse events, so the window's own signal
 * handling runs as it does in use.
 */
#include "bill/ui/calcwindow.h"
#include "controls.h"
#include "modalanswer.h"
#include "widgets/linecontrol.h"
#include "widgets/themecolours.h"
#include "widgets/windowlifetime.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class CalcWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void captions_data();
    void captions();
    void initialState();
    void menuBar();
    void focusOrder();
    void enterCalculatesBillExample();
    void enterOnAnotherButtonPressesThatButton();
    void escapeDoesNothing();
    void automaticCalculation();
    void unreadablePriceMarkedWhereItIs();
    void automaticCalculationFollowsEveryInput_data();
    void automaticCalculationFollowsEveryInput();
    void initialChargeSwitches();
    void closeAnsweredNoKeepsEverything();
    void closeAnsweredYesUnloads();
    void closeBoxAsksNothing();
    void aboutBox();
    void showingAgainKeepsTheWindow();
    void fieldsHaveAccessibleNames_data();
    void fieldsHaveAccessibleNames();
    void commandsOpenNothingThemselves_data();
    void commandsOpenNothingThemselves();

private:
    // Finds a named child of the window as type T, a QLineEdit unless told otherwise.
    template <typename T = QLineEdit>
    T *control(const char *name) { return ::control<T>(m_window, name); }
    // Focuses the edit, selects all and types key by key. The old text is replaced, and every
    // keystroke reaches the window as a separate edit; with Automat on, each one runs a
    // calculation.
    void type(const char *name, const QString &text)
    {
        QLineEdit *edit = control(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Set in init() to the window Windows::show returns.
    CalcWindow *m_window = nullptr;
    // A QPointer becomes null when its object is deleted, so a window deleted during a test is not
    // reached through it.
    QPointer<CalcWindow> m_owned; // the one window of its kind, owned here as the shell owns its own
};

void CalcWindowTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    m_window = Windows::show(m_owned);
    // Waits until the window is exposed, so geometry and focus checks see it shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Making it the active window lets focusWidget() and key events act on it.
    QApplication::setActiveWindow(m_window);
}

void CalcWindowTest::cleanup()
{
    // Deleting a null pointer does nothing, so cleanup also holds after tests that already closed
    // the window.
    delete Windows::find(m_owned);
}

void CalcWindowTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // geometry() is relative to the parent, so the Automat row is measured inside Frame1.
    QTest::newRow("D1") << "D1" << QRect(64, 24, 89, 19);
    QTest::newRow("CD2") << "CD2" << QRect(480, 24, 65, 19);
    QTest::newRow("bonusN") << "bonusN" << QRect(312, 104, 65, 19);
    QTest::newRow("Res") << "Res" << QRect(464, 248, 81, 19);
    QTest::newRow("Command1") << "Command1" << QRect(8, 224, 185, 49);
    QTest::newRow("Command3") << "Command3" << QRect(464, 288, 81, 25);
    QTest::newRow("Frame1") << "Frame1" << QRect(8, 144, 185, 73);
    QTest::newRow("Automat in frame") << "Automat" << QRect(8, 24, 153, 13);
    QTest::newRow("Label8") << "Label8" << QRect(472, 200, 65, 41);
}

void CalcWindowTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    auto *widget = m_window->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
}

void CalcWindowTest::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("blue");
    // blue defaults to false. Rows passing true expect WindowText to be exactly (0, 0, 255); all
    // other rows expect any other colour.
    const auto row = [](const char *name, const char *caption, bool blue = false) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption) << blue;
    };
    row("Label1", "НОВО");
    row("Label2", "СТАРО");
    row("Label3", "РАЗЛИКА", true);
    row("Label6", "ед.цена квтч");
    row("Label9", "Цена :", true);
    row("Label4", "Дневна :");
    row("Label5", "Нощна :");
    row("Label12", "-");
    row("Label13", "-");
    row("Label14", "=");
    row("Label15", "=");
    row("Label7", "Общо квтч :", true);
    row("Label10", "Цена с ДДС :", true);
    row("Label11", "ДДС", true);
    row("Label16", "Платено");
    row("Label8", "Облагаема стойност (без ДДС):", true);
    row("Label17", "Разлика", true);
    row("Command1", "ИЗЧИСЛИ");
    row("Command2", "Запиши");
    row("Command4", "Помощ");
    row("Command3", "Затвори");
    row("CheckB", "Начална такса /ДНЕВНА/");
    row("CheckBN", "Начална такса /НОЩНА/");
    row("Automat", "Автоматично изчисление");
    row("DIFFERENCE", "Намери разликата");
    row("Frame1", "Опций за изчисляване");
}

void CalcWindowTest::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, blue);
    auto *widget = m_window->findChild<QWidget *>(name);
    QVERIFY(widget);
    // Labels, buttons and group boxes keep their captions in different properties. For any other
    // widget, shown stays empty and the comparison fails.
    QString shown;
    if (auto *label = qobject_cast<QLabel *>(widget))
        shown = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        shown = button->text();
    else if (auto *frame = qobject_cast<QGroupBox *>(widget))
        shown = frame->title();
    QCOMPARE(shown, caption);
    QCOMPARE(widget->palette().color(QPalette::WindowText) == QColor(0, 0, 255), blue);
}

void CalcWindowTest::initialState()
{
    QCOMPARE(control("CB2")->text(), QStringLiteral("0"));
    QCOMPARE(control("CBN2")->text(), QStringLiteral("0"));
    // The charge fields start disabled, the results start read-only, and D1 holds the focus.
    for (const char *name : {"bonus", "CB1", "CB2", "bonusN", "CBN1", "CBN2"})
        QVERIFY2(!control(name)->isEnabled(), name);
    for (const char *name : {"D3", "N3", "Res_kv", "Res_dds", "Res", "DDS", "Text2", "CD2"})
        QVERIFY2(control(name)->isReadOnly(), name);
    QVERIFY(!control("D1")->isReadOnly());
    QCOMPARE(QApplication::focusWidget(), control("D1"));
    QCOMPARE(control("D3")->palette().color(QPalette::Base), QColor(255, 255, 192));
    QCOMPARE(control("N3")->palette().color(QPalette::Base), QColor(192, 255, 255));
    QCOMPARE(control<LineControl>("Line2")->colour(), QColor(0, 192, 0));
    QCOMPARE(control<LineControl>("Line5")->penStyle(), Qt::DashLine);
    QVERIFY(control<QPushButton>("Command1")->isEnabled());
    QVERIFY(control<QLabel>("Label12")->font().bold());
}

void CalcWindowTest::menuBar()
{
    QMenuBar *bar = m_window->menuBar();
    const QList<QAction *> top = bar->actions();
    // Exactly two top-level entries; the second has no submenu and triggers directly.
    QCOMPARE(top.size(), 2);
    QCOMPARE(top[0]->objectName(), QStringLiteral("mnuMenu"));
    QCOMPARE(top[0]->text(), QStringLiteral("Меню"));
    QCOMPARE(top[1]->objectName(), QStringLiteral("mnuUred"));
    QCOMPARE(top[1]->text(), QStringLiteral("Консумирани КВТЧ от ел. уред"));
    QVERIFY(!top[1]->menu());

    QStringList items;
    for (QAction *action : top[0]->menu()->actions()) {
        // Each item is recorded as name=text, with separators as "-", so both order and separator
        // places are compared. No item may carry a shortcut.
        items << action->objectName() + u'=' + (action->isSeparator() ? QStringLiteral("-") : action->text());
        QVERIFY(action->shortcut().isEmpty());
    }
    QCOMPARE(items, QStringList({u"mnuSave=Запиши"_s, u"mnuIstoria=История на сметките"_s,
                                 u"mnuNova=Нова сметка от последния запис"_s, u"mnuCeni=Цени на тока..."_s,
                                 u"mnuProverka=Проверка на фактура..."_s, u"mnuObekti=Обекти..."_s, u"mnu0=-"_s,
                                 u"mnuAbout=За Автора"_s, u"mnu1=-"_s, u"mnuClose=Затвори"_s}));
}

void CalcWindowTest::focusOrder()
{
    // The list starts and ends with D1, so its 24 Tab presses must wrap back to the first field.
    // The disabled charge fields never appear.
    const QStringList whileChargesOff = {
        u"D1"_s, u"N1"_s, u"D2"_s, u"N2"_s, u"D3"_s, u"N3"_s, u"CD1"_s, u"CN1"_s, u"Res_kv"_s, u"Res"_s, u"CD2"_s, u"CN2"_s, u"Res_dds"_s,
        u"Command1"_s, u"DIFFERENCE"_s, u"Automat"_s, u"DDS"_s, u"Command3"_s, u"CheckBN"_s, u"CheckB"_s, u"Text1"_s, u"Text2"_s,
        u"Command2"_s, u"Command4"_s, u"D1"_s};
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < whileChargesOff.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, whileChargesOff);

    // With the day charge on, its fields join the order after DDS.
    QTest::mouseClick(control<QCheckBox>("CheckB"), Qt::LeftButton);
    // Starting from DDS, four Tabs show the three day-charge fields slotted in before Command3.
    control("DDS")->setFocus();
    QStringList charge;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        charge << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(charge, QStringList({u"bonus"_s, u"CB1"_s, u"CB2"_s, u"Command3"_s}));
}

void CalcWindowTest::enterCalculatesBillExample()
{
    type("D1", u"950"_s);
    type("D2", u"750"_s);
    type("N1", u"560"_s);
    type("N2", u"460"_s);
    type("CD1", u"0,2"_s);
    type("CN1", u"0,1"_s);
    // Typing alone calculates nothing while Automat is off.
    QCOMPARE(control("D3")->text(), QString());
    // Return in CN1 runs the calculation: D3 = 950 - 750 = 200, N3 = 100, CD2 = 200 × 0,2 = 40,
    // CN2 = 10, Res_dds = 50.
    QTest::keyClick(control("CN1"), Qt::Key_Return);
    QCOMPARE(control("D3")->text(), QStringLiteral("200"));
    QCOMPARE(control("N3")->text(), QStringLiteral("100"));
    QCOMPARE(control("Res_kv")->text(), QStringLiteral("300"));
    QCOMPARE(control("CD2")->text(), QStringLiteral("40"));
    QCOMPARE(control("CN2")->text(), QStringLiteral("10"));
    QCOMPARE(control("Res_dds")->text(), QStringLiteral("50"));
    QCOMPARE(control("Res")->text(), QStringLiteral("41,6666666666667"));
    QCOMPARE(control("DDS")->text(), QStringLiteral("8,3333333333333"));
    // Wider than their fields, the results show from their first digit.
    QCOMPARE(control("Res")->cursorPosition(), 0);
    QCOMPARE(control("DDS")->cursorPosition(), 0);

    // Enter on a check box reaches the default button too.
    QTest::mouseClick(control<QCheckBox>("CheckB"), Qt::LeftButton);
    type("bonus", u"50"_s);
    type("CB1", u"0,1"_s);
    control<QCheckBox>("CheckB")->setFocus();
    // Keypad Enter carries KeypadModifier and is a different key from Return, so both are checked.
    QTest::keyClick(control<QCheckBox>("CheckB"), Qt::Key_Enter, Qt::KeypadModifier);
    // With a day charge of 50 at 0,1: D3 = 200 - 50 = 150, CB2 = 5, Res_dds = 30 + 10 + 5 = 45.
    QCOMPARE(control("D3")->text(), QStringLiteral("150"));
    QCOMPARE(control("CB2")->text(), QStringLiteral("5"));
    QCOMPARE(control("Res_dds")->text(), QStringLiteral("45"));
    QCOMPARE(control("Res")->text(), QStringLiteral("37,5"));
    QCOMPARE(control("DDS")->text(), QStringLiteral("7,5"));
}

void CalcWindowTest::enterOnAnotherButtonPressesThatButton()
{
    type("D1", u"5"_s);
    type("D2", u"1"_s);
    // Return on a focused push button presses that button, not the calculation. Here it is Close,
    // and its confirmation is answered "Не" so the window stays.
    auto *close = control<QPushButton>("Command3");
    close->setFocus();
    ModalAnswer answer;
    answer.arm(QStringLiteral("Не"));
    QTest::keyClick(close, Qt::Key_Return);
    QVERIFY(answer.seen);
    QCOMPARE(control("D3")->text(), QString()); // the calculation did not run
}

void CalcWindowTest::escapeDoesNothing()
{
    type("D1", u"5"_s);
    // Escape neither closes the window nor clears the edit.
    QTest::keyClick(control("D1"), Qt::Key_Escape);
    QVERIFY(Windows::find(m_owned));
    QCOMPARE(control("D1")->text(), QStringLiteral("5"));
    QCOMPARE(control("D3")->text(), QString());
}

void CalcWindowTest::automaticCalculation()
{
    type("D1", u"950"_s);
    type("D2", u"750"_s);
    QCOMPARE(control("D3")->text(), QString());
    QTest::mouseClick(control<QCheckBox>("Automat"), Qt::LeftButton);
    // While Automat is on, Command1 is disabled.
    QVERIFY(!control<QPushButton>("Command1")->isEnabled());
    QCOMPARE(control("D3")->text(), QString()); // the click alone calculates nothing

    control("D1")->setFocus();
    // end(false) puts the cursor after the last character without selecting, so the key appends:
    // 9501 - 750 = 8751.
    control("D1")->end(false);
    QTest::keyClick(control("D1"), Qt::Key_1);
    QCOMPARE(control("D1")->text(), QStringLiteral("9501"));
    QCOMPARE(control("D3")->text(), QStringLiteral("8751"));
    QTest::keyClick(control("D1"), Qt::Key_Backspace);
    // Backspace restores 950, and 950 - 750 gives 200 again.
    QCOMPARE(control("D3")->text(), QStringLiteral("200"));

    QTest::mouseClick(control<QCheckBox>("Automat"), Qt::LeftButton);
    QVERIFY(control<QPushButton>("Command1")->isEnabled());
    // With Automat off again, changing D2 to 700 leaves D3 at 200.
    type("D2", u"700"_s);
    QCOMPARE(control("D3")->text(), QStringLiteral("200"));
}

// A price typed with a point under Bulgarian settings: the field says why it is left out, and
// the price it did not change says it is not current, until the price reads again.
void CalcWindowTest::unreadablePriceMarkedWhereItIs()
{
    // Automat goes on first, so each keystroke below calculates.
    QTest::mouseClick(control<QCheckBox>("Automat"), Qt::LeftButton);
    for (const auto &[name, text] : {std::pair{"D1", u"950"_s}, {"D2", u"750"_s}, {"N1", u"560"_s}, {"N2", u"460"_s},
                                     {"CD1", u"0,2"_s}, {"CN1", u"0,1"_s}})
        type(name, text);
    QCOMPARE(control("Res_dds")->text(), u"50"_s);
    // The normal text colour is saved to compare the marked state against, and later the restored
    // one.
    const QColor normalText = control("CD1")->palette().color(QPalette::Text);
    QVERIFY(control("CD1")->toolTip().isEmpty() && !control("Res_dds")->font().italic());

    type("CD1", u"0.3"_s); // "0" worked out, then "0." and "0.3" left out
    QLineEdit *price = control("CD1");
    QCOMPARE(price->toolTip(), u"Не е число и не влиза в изчислението: десетичният знак тук е „,“ (например 0,2)."_s);
    QCOMPARE(price->accessibleDescription(), price->toolTip());
    const QColor alert = price->palette().color(QPalette::Text);
    // The alert colour must differ from normal, be clearly red (red above twice green) and keep at
    // least ThemeColours::textContrast against the field's Base colour.
    QVERIFY(alert != normalText && alert.red() > 2 * alert.green());
    QVERIFY(ThemeColours::contrast(alert, price->palette().color(QPalette::Base)) >= ThemeColours::textContrast);
    // Only results that depend on CD1 are marked: each gets an italic font and a tooltip, and its
    // accessible description repeats the tooltip.
    for (const char *result : {"CD2", "Res_dds", "Res", "DDS"}) {
        QVERIFY2(control(result)->font().italic(), result);
        QVERIFY2(control(result)->toolTip().startsWith(u"Не е изчислено от сегашните данни"_s), result);
        QCOMPARE(control(result)->accessibleDescription(), control(result)->toolTip());
    }
    // CN2 depends only on CN1, so it stays unmarked.
    QVERIFY(!control("CN2")->font().italic() && control("CN2")->toolTip().isEmpty());

    type("CD1", u"0,3"_s);
    // 200 × 0,3 + 10 = 70.
    QCOMPARE(control("Res_dds")->text(), u"70"_s);
    QVERIFY(price->toolTip().isEmpty() && price->accessibleDescription().isEmpty());
    QCOMPARE(price->palette().color(QPalette::Text), normalText);
    for (const char *result : {"CD2", "Res_dds", "Res", "DDS"})
        QVERIFY2(!control(result)->font().italic() && control(result)->toolTip().isEmpty(), result);
}

void CalcWindowTest::automaticCalculationFollowsEveryInput_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"D1", "D2", "N1", "N2", "CD1", "CN1", "bonus", "CB1", "bonusN", "CBN1", "Text1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void CalcWindowTest::automaticCalculationFollowsEveryInput()
{
    QFETCH(QString, name);
    // Clicking the three options enables both charge groups and asks for the difference, so Text2
    // is a result too.
    for (const char *option : {"CheckB", "CheckBN", "DIFFERENCE"})
        QTest::mouseClick(control<QCheckBox>(option), Qt::LeftButton);
    const std::pair<const char *, const char *> texts[] = {
        {"D1", "950"}, {"D2", "750"}, {"N1", "560"},   {"N2", "460"},    {"CD1", "0,2"},  {"CN1", "0,1"},
        {"bonus", "50"}, {"CB1", "0,1"}, {"bonusN", "20"}, {"CBN1", "0,05"}, {"Text1", "60"}};
    for (const auto &[field, text] : texts)
        type(field, QString::fromUtf8(text));
    // Everything was typed with Automat off, so nothing is calculated yet.
    QCOMPARE(control("Res_dds")->text(), QString());
    QTest::mouseClick(control<QCheckBox>("Automat"), Qt::LeftButton);

    // One keystroke in this field alone runs the whole calculation.
    QLineEdit *edit = control(name.toLatin1().constData());
    edit->setFocus();
    edit->end(false);
    // Appending a 0 changes the text of whichever field the row names.
    QTest::keyClick(edit, Qt::Key_0);
    // Both the bill total and the difference appear, so one edit ran everything.
    QVERIFY(!control("Res_dds")->text().isEmpty());
    QVERIFY(!control("Text2")->text().isEmpty());
}

void CalcWindowTest::initialChargeSwitches()
{
    auto *dayCharge = control<QCheckBox>("CheckB");
    QTest::mouseClick(dayCharge, Qt::LeftButton);
    QVERIFY(dayCharge->isChecked());
    for (const char *name : {"bonus", "CB1", "CB2"})
        QVERIFY2(control(name)->isEnabled(), name);
    // Switching the day charge on enables its three fields, not the night ones, and clears CB2.
    QCOMPARE(control("CB2")->text(), QString());
    QVERIFY(!control("bonusN")->isEnabled());

    type("bonus", u"50"_s);
    QTest::mouseClick(dayCharge, Qt::LeftButton);
    // Switching it off writes "0" back and disables bonus, but bonus keeps "50".
    QCOMPARE(control("CB2")->text(), QStringLiteral("0"));
    QVERIFY(!control("bonus")->isEnabled());
    QCOMPARE(control("bonus")->text(), QStringLiteral("50"));

    auto *nightCharge = control<QCheckBox>("CheckBN");
    QTest::mouseClick(nightCharge, Qt::LeftButton);
    QCOMPARE(control("CBN2")->text(), QString());
    QVERIFY(control("bonusN")->isEnabled() && control("CBN1")->isEnabled() && control("CBN2")->isEnabled());
}

void CalcWindowTest::closeAnsweredNoKeepsEverything()
{
    type("D1", u"123"_s);
    ModalAnswer answer;
    // Armed to answer "Не", which keeps the window and its text.
    answer.arm(QStringLiteral("Не"));
    QTest::mouseClick(control<QPushButton>("Command3"), Qt::LeftButton);
    QVERIFY(answer.seen);
    QCOMPARE(answer.text, QStringLiteral("Наистина ли искате да излезете ?"));
    QCOMPARE(answer.title, QStringLiteral("Сметката за тока..."));
    QCOMPARE(answer.buttons, QStringList({u"Да"_s, u"Не"_s}));
    QCOMPARE(answer.defaultButton, QStringLiteral("Да"));
    QCOMPARE(answer.icon, QMessageBox::NoIcon);
    // The same window is still owned and its typing survives.
    QCOMPARE(Windows::find(m_owned), m_window);
    QCOMPARE(control("D1")->text(), QStringLiteral("123"));
}

void CalcWindowTest::closeAnsweredYesUnloads()
{
    // The QPointer lets the test see the window deleted.
    QPointer<CalcWindow> window = m_window;
    ModalAnswer answer;
    // The Close menu item asks the same question as the Close button.
    answer.arm(); // Enter answers with the default button, Yes
    m_window->findChild<QAction *>(QStringLiteral("mnuClose"))->trigger();
    QVERIFY(answer.seen);
    QVERIFY(!Windows::find(m_owned));
    // QTRY_VERIFY keeps processing events until the pointer clears, so a deletion that happens
    // after trigger() returns is still caught.
    QTRY_VERIFY(window.isNull());
}

void CalcWindowTest::closeBoxAsksNothing()
{
    QPointer<CalcWindow> window = m_window;
    ModalAnswer answer;
    answer.arm();
    // Closing the window directly takes a path that asks no question.
    m_window->close();
    QTRY_VERIFY(window.isNull());
    // The wait lets any box opened later in the event loop appear before checking that none did.
    QTest::qWait(50);
    QVERIFY(!answer.seen);
}

void CalcWindowTest::aboutBox()
{
    ModalAnswer answer;
    answer.arm();
    m_window->findChild<QAction *>(QStringLiteral("mnuAbout"))->trigger();
    QVERIFY(answer.seen);
    QCOMPARE(answer.title, QStringLiteral("Инфо"));
    QCOMPARE(answer.icon, QMessageBox::Information);
    QCOMPARE(answer.buttons, QStringList({u"OK"_s}));
    // The build's own version and contact, as the build passes them to this test.
    const QString contact = QStringLiteral(SMETKA_CONTACT);
    // Without a contact, the text carries the version and licence, and no address.
    if (contact.isEmpty()) {
        QCOMPARE(answer.text, QStringLiteral("Сметка " SMETKA_VERSION " — свободна програма под "
                                             "лиценза GNU GPL, версия 3 или по-нова"));
        QVERIFY(!answer.text.contains(u'@'));
    } else {
        QCOMPARE(answer.text, QStringLiteral("Сметка - София E-mail: ") + contact);
    }
    // Either way, the text is one line.
    QVERIFY(!answer.text.contains(u'\n'));
}

void CalcWindowTest::showingAgainKeepsTheWindow()
{
    type("D1", u"777"_s);
    // Showing again returns the window already owned, with its texts, rather than a new one.
    QCOMPARE(Windows::show(m_owned), m_window);
    QCOMPARE(control("D1")->text(), QStringLiteral("777"));
    QCOMPARE(control("CB2")->text(), QStringLiteral("0"));
}

void CalcWindowTest::fieldsHaveAccessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessible");
    // Each name pairs the row caption, without its colon, with the column caption.
    QTest::newRow("D1") << "D1" << "Дневна, НОВО";
    QTest::newRow("N2") << "N2" << "Нощна, СТАРО";
    QTest::newRow("D3") << "D3" << "Дневна, РАЗЛИКА";
    QTest::newRow("CN2") << "CN2" << "Нощна, Цена";
    QTest::newRow("Res_dds") << "Res_dds" << "Цена с ДДС";
    QTest::newRow("Text1") << "Text1" << "Платено";
}

void CalcWindowTest::fieldsHaveAccessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, accessible);
    QLineEdit *edit = m_window->findChild<QLineEdit *>(name);
    QVERIFY(edit);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), accessible);
}

void CalcWindowTest::commandsOpenNothingThemselves_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("signal");
    // SIGNAL() gives the string form of the signal that QSignalSpy takes.
    const auto row = [](const char *command, const char *signal) {
        QTest::newRow(command) << QString::fromLatin1(command) << QByteArray(signal);
    };
    row("Command2", SIGNAL(saveAsked()));
    row("Command4", SIGNAL(helpAsked()));
    row("mnuSave", SIGNAL(saveAsked()));
    row("mnuIstoria", SIGNAL(historyAsked()));
    row("mnuNova", SIGNAL(nextBillAsked()));
    row("mnuCeni", SIGNAL(priceListAsked()));
    row("mnuProverka", SIGNAL(invoiceCheckAsked()));
    row("mnuObekti", SIGNAL(homesAsked()));
    row("mnuUred", SIGNAL(applianceAsked()));
}

void CalcWindowTest::commandsOpenNothingThemselves()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, signal);
    QSignalSpy asked(m_window, signal.constData());
    // isValid() is false if the window has no such signal.
    QVERIFY(asked.isValid());
    // Rows naming a push button click it; the others name menu actions and trigger them.
    if (auto *button = m_window->findChild<QPushButton *>(command))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        control<QAction>(command.toLatin1().constData())->trigger();
    // Exactly one emission per command.
    QCOMPARE(asked.size(), 1);
    // Which window a command opens is the shell's to decide; without one, none opens.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Any other top-level widget that is visible and not a menu fails, reported by its objectName.
    for (QWidget *window : windows)
        QVERIFY2(window == m_window || !window->isVisible() || window->inherits("QMenu"),
                 qPrintable(window->objectName()));
}

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(CalcWindowTest)
#include "tst_calcwindow.moc"
