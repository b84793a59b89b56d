/*
 * Tests that the program's yes/no and yes/no/cancel questions keep one left-to-right order of
 * answers under every dialog button layout, and that the answer passed as safe becomes the default
 * button. A proxy style forces each layout. A Looker installed through Form::setMessagePresenter
 * receives the box, records its buttons' on-screen order and its default, then clicks a button or
 * presses Escape. Each test installs its Looker, asks its questions, then puts the previous
 * presenter back.
 */
#include "widgets/messageboxes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include <algorithm>

// Registers Form::Answer with the meta-type system, so it can be a QTest data column and be read
// with QFETCH.
Q_DECLARE_METATYPE(Form::Answer)

namespace {

// A style that lays dialog buttons out as the given desktop does.
class ButtonLayoutStyle : public QProxyStyle
{
public:
    // Wraps Fusion, so between data rows only the button-layout hint differs.
    explicit ButtonLayoutStyle(QDialogButtonBox::ButtonLayout layout)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
        , m_layout(layout)
    {
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // QDialogButtonBox reads this hint to order its buttons; every other hint is answered by
        // Fusion unchanged.
        if (hint == SH_DialogButtonLayout)
            return m_layout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QDialogButtonBox::ButtonLayout m_layout;
};

// Shows the box laid out in the given style, keeps its buttons as they stand from left to
// right and its default, then presses the button a user would: `press`, or Escape.
class Looker : public Form::MessagePresenter
{
public:
    QStringList leftToRight;
    QString defaultButton;
    QString press; // empty: Escape

    // The box is shown first, so its buttons have their laid-out positions before they are sorted.
    void present(QMessageBox &box) override
    {
        box.show();
        QList<QAbstractButton *> buttons = box.buttons();
        // Sorting by each button's x in the box's own coordinates gives the order seen on screen,
        // not the order in which the box lists its buttons.
        std::sort(buttons.begin(), buttons.end(), [&box](const QAbstractButton *a, const QAbstractButton *b) {
            return a->mapTo(&box, QPoint()).x() < b->mapTo(&box, QPoint()).x();
        });
        leftToRight.clear();
        for (const QAbstractButton *button : std::as_const(buttons))
            leftToRight << button->text();
        // Recorded as an empty string when the box has no default button.
        defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
        // An empty press stands for Escape, which QMessageBox routes to its escape button.
        if (press.isEmpty()) {
            QTest::keyClick(&box, Qt::Key_Escape);
            return;
        }
        // Clicks each button whose text matches `press`; with distinct texts that is one button,
        // and none if no text matches.
        for (QAbstractButton *button : std::as_const(buttons)) {
            if (button->text() == press)
                button->click();
        }
    }
};

} // namespace

class MessageBoxesTest : public QObject
{
    Q_OBJECT

private slots:
    void answersInOneOrderOnEveryDesktop_data();
    void answersInOneOrderOnEveryDesktop();
    void theSafeAnswerIsTheDefault_data();
    void theSafeAnswerIsTheDefault();
};

void MessageBoxesTest::answersInOneOrderOnEveryDesktop_data()
{
    QTest::addColumn<QDialogButtonBox::ButtonLayout>("layout");
    QTest::newRow("Windows") << QDialogButtonBox::WinLayout;
    QTest::newRow("macOS") << QDialogButtonBox::MacLayout;
    QTest::newRow("KDE") << QDialogButtonBox::KdeLayout;
    QTest::newRow("GNOME") << QDialogButtonBox::GnomeLayout;
}

// Да before Не (and Отказ last) whichever way the desktop orders a dialog's buttons.
void MessageBoxesTest::answersInOneOrderOnEveryDesktop()
{
    QFETCH(QDialogButtonBox::ButtonLayout, layout);
    // QApplication takes ownership of the new style, and each row's call replaces the previous
    // row's style.
    QApplication::setStyle(new ButtonLayoutStyle(layout));
    Looker looker;
    Form::MessagePresenter *before = Form::setMessagePresenter(&looker);

    // Escape on the yes/no question must answer no, so askYesNo returns false even with Yes passed
    // as the safe answer.
    QVERIFY(!Form::askYesNo(nullptr, QStringLiteral("Изход"), QStringLiteral("Изход?"), Form::Answer::Yes));
    QCOMPARE(looker.leftToRight, (QStringList{QStringLiteral("Да"), QStringLiteral("Не")}));
    // Escape on the three-way question must give Cancel.
    QCOMPARE(Form::askYesNoCancel(nullptr, QStringLiteral("Обекти"), QStringLiteral("Запис?")), Form::Answer::Cancel);
    QCOMPARE(looker.leftToRight, (QStringList{QStringLiteral("Да"), QStringLiteral("Не"), QStringLiteral("Отказ")}));

    // Puts back whatever presenter was installed before, so later tests do not run through this
    // Looker.
    Form::setMessagePresenter(before);
}

void MessageBoxesTest::theSafeAnswerIsTheDefault_data()
{
    QTest::addColumn<Form::Answer>("safe");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<bool>("yes");

    QTest::newRow("Да safe, pressed") << Form::Answer::Yes << QStringLiteral("Да") << QStringLiteral("Да") << true;
    // With Не as the safe answer, Не is the default, yet clicking Да must still return true: the
    // default does not override the button pressed.
    QTest::newRow("Не safe, Да pressed") << Form::Answer::No << QStringLiteral("Да") << QStringLiteral("Не") << true;
    QTest::newRow("Не safe, Не pressed") << Form::Answer::No << QStringLiteral("Не") << QStringLiteral("Не") << false;
    // Escape answers no even when Да is the safe default.
    QTest::newRow("Да safe, Escape is Не") << Form::Answer::Yes << QString() << QStringLiteral("Да") << false;
}

void MessageBoxesTest::theSafeAnswerIsTheDefault()
{
    QFETCH(Form::Answer, safe);
    QFETCH(QString, press);
    QFETCH(QString, defaultButton);
    QFETCH(bool, yes);
    Looker looker;
    looker.press = press;
    Form::MessagePresenter *before = Form::setMessagePresenter(&looker);
    QCOMPARE(Form::askYesNo(nullptr, QStringLiteral("Цени"), QStringLiteral("Да се затвори ли?"), safe), yes);
    QCOMPARE(looker.defaultButton, defaultButton);
    Form::setMessagePresenter(before);
}

QTEST_MAIN(MessageBoxesTest)
#include "tst_messageboxes.moc"
