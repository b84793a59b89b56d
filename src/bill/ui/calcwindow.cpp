/*
 * Builds the bill calculator's main window as a fixed-size form of absolutely placed widgets, in
 * twips: line edits and check boxes bound to the fields and options of the BillModel member,
 * labels, drawn lines, four push buttons and a menu bar. The constructor runs the build steps,
 * sets the tab order by object name, loads the bill, fixes the window size and focuses the first
 * reading. Each bound widget takes its object name from the model member it shows, which is how
 * the tab order and focusFirstReading find it. Commands either call BillModel::calculate, confirm
 * closing, show the About box, or raise one of the window's signals.
 */
#include "bill/ui/calcwindow.h"

#include "widgets/defaultbutton.h"
#include "widgets/fieldbinding.h"
#include "widgets/linecontrol.h"
#include "widgets/messageboxes.h"
#include "widgets/twips.h"
#include "widgets/windowframe.h"
#include "widgets/windowlifetime.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

using Form::twips;

namespace {

// Used both as the window title and as the title of the close confirmation box, so the two always
// match.
const QString windowCaption = QStringLiteral("Сметката за тока...");

// The text of the About box. With a contact configured at build time: the program, its town
// and that address; without one: the program, its version and its licence.
QString aboutText()
{
    // SMETKA_CONTACT must expand to a string literal, since it is pasted into QStringLiteral at
    // compile time.
    const QString contact = QStringLiteral(SMETKA_CONTACT);
    if (!contact.isEmpty())
        return QStringLiteral("Сметка - София E-mail: ") + contact;
    // SMETKA_VERSION is joined to the neighbouring literals by the preprocessor, so it too must be
    // a string literal.
    return QStringLiteral("Сметка " SMETKA_VERSION
                          " — свободна програма под лиценза GNU GPL, версия 3 или по-нова");
}

} // namespace

CalcWindow::CalcWindow(QWidget *parent)
    : QMainWindow(parent)
{
    Form::setUpWindow(this, QStringLiteral("Calc"), windowCaption, true);

    auto *form = new QWidget(this);
    form->setObjectName(QStringLiteral("form"));
    // The form's size is fixed in twips, the same unit as every geometry below, because nothing
    // here uses a layout manager.
    form->setFixedSize(twips(8280), twips(4800));
    setCentralWidget(form);

    buildFields(form);
    buildLabelsAndLines(form);
    buildCommands(form);
    buildMenu();
    // Runs only after every build step, because it looks widgets up by object name: the model
    // names for edits and check boxes, the Command names from buildCommands. A name missing from
    // the form would leave a gap in the chain.
    Form::setTabOrder(form, {
        "D1",     "N1",   "D2",     "N2",      "D3",       "N3",      "CD1",   "CN1",    "Res_kv", "Res",
        "CD2",    "CN2",  "Res_dds", "Command1", "DIFFERENCE", "Automat", "DDS",  "bonus",  "CB1",    "CB2",
        "Command3", "bonusN", "CBN1", "CBN2",   "CheckBN",  "CheckB",  "Text1", "Text2",  "Command2", "Command4",
    });

    // Loaded only after every widget is bound and every signal is wired. For example, if load
    // checks Automat through CheckOption::setChecked, clicked fires and the lambda in
    // buildCommands disables the calculate button from the start.
    m_bill.load();
    // Taken after the menu bar is added, so the hint covers the menu bar as well as the fixed-size
    // form.
    setFixedSize(sizeHint());
    focusFirstReading();
}

void CalcWindow::buildFields(QWidget *form)
{
    // One bound edit: the model field it shows, its place in twips, an optional background and the
    // name a screen reader speaks.
    struct Row
    {
        Field *field;
        QRect geometry;
        QColor background;
        QString accessibleName;
    };
    // A default QColor is invalid; rows with it keep the edit's own background, as tested by
    // isValid in the loop below.
    const QColor none;
    // Prefixes for the accessible names, so that the day and night edits of the same column get
    // different names.
    const QString day = QStringLiteral("Дневна, ");
    const QString night = QStringLiteral("Нощна, ");
    const QString dayCharge = QStringLiteral("Начална такса дневна, ");
    const QString nightCharge = QStringLiteral("Начална такса нощна, ");
    // The order of these rows sets neither the tab order nor the binding order that matters; the
    // tab order is set in the constructor.
    const Row rows[] = {
        {&m_bill.D1, Form::twips(960, 360, 1335, 285), none, day + QStringLiteral("НОВО")},
        {&m_bill.D2, Form::twips(2640, 360, 1335, 285), none, day + QStringLiteral("СТАРО")},
        {&m_bill.D3, Form::twips(4320, 360, 1335, 285), Form::lightYellow, day + QStringLiteral("РАЗЛИКА")},
        {&m_bill.CD1, Form::twips(5880, 360, 735, 285), none, day + QStringLiteral("ед.цена квтч")},
        {&m_bill.CD2, Form::twips(7200, 360, 975, 285), none, day + QStringLiteral("Цена")},
        {&m_bill.N1, Form::twips(960, 720, 1335, 285), none, night + QStringLiteral("НОВО")},
        {&m_bill.N2, Form::twips(2640, 720, 1335, 285), none, night + QStringLiteral("СТАРО")},
        {&m_bill.N3, Form::twips(4320, 720, 1335, 285), Form::lightCyan, night + QStringLiteral("РАЗЛИКА")},
        {&m_bill.CN1, Form::twips(5880, 720, 735, 285), none, night + QStringLiteral("ед.цена квтч")},
        {&m_bill.CN2, Form::twips(7200, 720, 975, 285), none, night + QStringLiteral("Цена")},
        {&m_bill.bonus, Form::twips(4680, 1200, 975, 285), Form::lightYellow, dayCharge + QStringLiteral("квтч")},
        {&m_bill.CB1, Form::twips(5880, 1200, 735, 285), none, dayCharge + QStringLiteral("ед.цена квтч")},
        {&m_bill.CB2, Form::twips(7200, 1200, 975, 285), none, dayCharge + QStringLiteral("Цена")},
        {&m_bill.bonusN, Form::twips(4680, 1560, 975, 285), Form::lightCyan, nightCharge + QStringLiteral("квтч")},
        {&m_bill.CBN1, Form::twips(5880, 1560, 735, 285), none, nightCharge + QStringLiteral("ед.цена квтч")},
        {&m_bill.CBN2, Form::twips(7200, 1560, 975, 285), none, nightCharge + QStringLiteral("Цена")},
        {&m_bill.Res_kv, Form::twips(4320, 2040, 1335, 285), none, QStringLiteral("Общо квтч")},
        {&m_bill.Res_dds, Form::twips(7200, 2040, 975, 285), none, QStringLiteral("Цена с ДДС")},
        {&m_bill.DDS, Form::twips(7320, 2520, 855, 285), none, QStringLiteral("ДДС")},
        {&m_bill.Text1, Form::twips(4080, 2880, 1215, 285), none, QStringLiteral("Платено")},
        {&m_bill.Text2, Form::twips(4080, 3360, 1215, 285), none, QStringLiteral("Разлика")},
        {&m_bill.Res, Form::twips(6960, 3720, 1215, 285), none, QStringLiteral("Облагаема стойност (без ДДС)")},
    };
    for (const Row &row : rows) {
        // The edit is named after its field, so D1, CD1 and the rest can be found by the same
        // names as the model members.
        auto *edit = Form::place(new QLineEdit(form), row.field->objectName(), row.geometry);
        edit->setAccessibleName(row.accessibleName);
        if (row.background.isValid())
            Form::setBackground(edit, row.background);
        FieldBinding::bind(edit, row.field);
    }

    struct Option
    {
        CheckOption *option;
        QString caption;
        QRect geometry;
        // True for the two charge options, which sit on the form beside their rows with the
        // caption to the left of the box. False for those placed inside the options group box,
        // whose geometry is relative to that frame.
        bool captionLeft;
    };
    auto *frame = Form::place(new QGroupBox(QStringLiteral("Опций за изчисляване"), form),
                              QStringLiteral("Frame1"), Form::twips(120, 2160, 2775, 1095));
    const Option options[] = {
        {&m_bill.CheckB, QStringLiteral("Начална такса /ДНЕВНА/"), Form::twips(2160, 1200, 2415, 195), true},
        {&m_bill.CheckBN, QStringLiteral("Начална такса /НОЩНА/"), Form::twips(2280, 1560, 2295, 255), true},
        {&m_bill.Automat, QStringLiteral("Автоматично изчисление"), Form::twips(120, 360, 2295, 195), false},
        {&m_bill.DIFFERENCE, QStringLiteral("Намери разликата"), Form::twips(120, 720, 1815, 195), false},
    };
    for (const Option &each : options) {
        // The parent decides which coordinate system the geometry uses. For example, Automat at
        // (120, 360) is measured from the frame's corner, not the form's.
        QWidget *parent = each.captionLeft ? form : frame;
        auto *box = Form::place(new QCheckBox(each.caption, parent), each.option->objectName(), each.geometry);
        // RightToLeft only mirrors the box and its caption, putting the caption on the left; the
        // text itself is unchanged.
        if (each.captionLeft)
            box->setLayoutDirection(Qt::RightToLeft);
        FieldBinding::bind(box, each.option);
    }
}

void CalcWindow::buildLabelsAndLines(QWidget *form)
{
    const QColor plain;
    const QList<QLabel *> labels = Form::labels(form, {
        {"Label1", QStringLiteral("НОВО"), Form::twips(960, 120, 615, 255), plain},
        {"Label2", QStringLiteral("СТАРО"), Form::twips(2640, 120, 615, 255), plain},
        {"Label3", QStringLiteral("РАЗЛИКА"), Form::twips(4320, 120, 855, 255), Form::blue},
        {"Label6", QStringLiteral("ед.цена квтч"), Form::twips(5880, 120, 1095, 255), Qt::black},
        {"Label9", QStringLiteral("Цена :"), Form::twips(7200, 120, 735, 255), Form::blue},
        {"Label4", QStringLiteral("Дневна :"), Form::twips(120, 360, 735, 255), plain},
        {"Label5", QStringLiteral("Нощна :"), Form::twips(120, 720, 735, 255), plain},
        {"Label12", QStringLiteral("-"), Form::twips(2400, 360, 135, 255), plain},
        {"Label13", QStringLiteral("-"), Form::twips(2400, 720, 255, 255), plain},
        {"Label14", QStringLiteral("="), Form::twips(4080, 360, 255, 255), plain},
        {"Label15", QStringLiteral("="), Form::twips(4080, 720, 255, 255), plain},
        {"Label7", QStringLiteral("Общо квтч :"), Form::twips(3360, 2040, 975, 255), Form::blue},
        {"Label10", QStringLiteral("Цена с ДДС :"), Form::twips(6120, 2040, 1095, 255), Form::blue},
        {"Label11", QStringLiteral("ДДС"), Form::twips(6840, 2520, 375, 255), Form::blue},
        {"Label16", QStringLiteral("Платено"), Form::twips(3360, 2880, 735, 255), plain},
        {"Label8", QStringLiteral("Облагаема стойност (без ДДС):"), Form::twips(7080, 3000, 975, 615), Form::blue},
        {"Label17", QStringLiteral("Разлика"), Form::twips(3360, 3360, 735, 255), Form::blue},
    });
    // A bold font for the minus and equals signs between the reading columns. Listing the current
    // family second gives a fallback where MS Sans Serif is absent.
    QFont bold = font();
    bold.setFamilies({QStringLiteral("MS Sans Serif"), font().family()});
    bold.setPointSizeF(9.75);
    bold.setWeight(QFont::Bold);
    for (QLabel *label : labels) {
        // The sign labels are picked by their text, so a label whose text changes from "-" or "="
        // loses the bold font.
        if (label->text() == u"-" || label->text() == u"=")
            label->setFont(bold);
    }
    // Needs the label named Label8 from the list above. Its box is 615 twips tall against 255 for
    // the others, so its long caption wraps onto several lines.
    form->findChild<QLabel *>(QStringLiteral("Label8"))->setWordWrap(true);

    struct Line
    {
        const char *name;
        QPoint from;
        QPoint to;
        QColor colour;
        Qt::PenStyle style;
    };
    // Each coordinate is converted on its own, so a line's end points round the same way as the
    // widget edges they meet.
    const auto at = [](int x, int y) { return QPoint(twips(x), twips(y)); };
    const Line lines[] = {
        {"Line1", at(5760, 360), at(5760, 1920), Qt::black, Qt::SolidLine},
        {"Line2", at(4320, 1080), at(8160, 1080), Form::green, Qt::SolidLine},
        {"Line3", at(3000, 2400), at(6720, 2400), Qt::black, Qt::SolidLine},
        {"Line4", at(6720, 3960), at(6720, 2400), Qt::black, Qt::SolidLine},
        {"Line5", at(7200, 1920), at(8280, 1920), Qt::black, Qt::DashLine},
        {"Line6", at(4320, 1920), at(5640, 1920), Qt::black, Qt::DashLine},
    };
    // Each LineControl is parented to the form, which owns and deletes it, so no pointer is kept.
    for (const Line &line : lines)
        new LineControl(QString::fromLatin1(line.name), line.from, line.to, line.colour, line.style, form);
}

void CalcWindow::buildCommands(QWidget *form)
{
    // Kept as a member only so the Automat lambda below can enable and disable it.
    m_calculate = Form::place(new QPushButton(QStringLiteral("ИЗЧИСЛИ"), form), QStringLiteral("Command1"),
                              Form::twips(120, 3360, 2775, 735));
    auto *save = Form::place(new QPushButton(QStringLiteral("Запиши"), form), QStringLiteral("Command2"),
                             Form::twips(120, 4200, 2775, 495));
    auto *help = Form::place(new QPushButton(QStringLiteral("Помощ"), form), QStringLiteral("Command4"),
                             Form::twips(5520, 4320, 1335, 375));
    auto *close = Form::place(new QPushButton(QStringLiteral("Затвори"), form), QStringLiteral("Command3"),
                              Form::twips(6960, 4320, 1215, 375));

    // Wired straight to the model: the window does no calculating of its own.
    connect(m_calculate, &QPushButton::clicked, &m_bill, &BillModel::calculate);
    // Shares the signal with the menu's save entry, so both commands reach the same handler.
    connect(save, &QPushButton::clicked, this, &CalcWindow::saveAsked);
    connect(help, &QPushButton::clicked, this, &CalcWindow::helpAsked);
    connect(close, &QPushButton::clicked, this, &CalcWindow::closeWithConfirmation);
    // Automatic calculation follows every keystroke, so the button has nothing left to do.
    connect(&m_bill.Automat, &CheckOption::clicked, m_calculate,
            [this](bool automatic) { m_calculate->setEnabled(!automatic); });
    DefaultButton::install(this, m_calculate);
}

void CalcWindow::buildMenu()
{
    // Named on both the menu and its action, so either object can be looked up as mnuMenu.
    QMenu *menu = menuBar()->addMenu(QStringLiteral("Меню"));
    menu->setObjectName(QStringLiteral("mnuMenu"));
    menu->menuAction()->setObjectName(QStringLiteral("mnuMenu"));
    QAction *save = menu->addAction(QStringLiteral("Запиши"));
    save->setObjectName(QStringLiteral("mnuSave"));
    QAction *history = menu->addAction(QStringLiteral("История на сметките"));
    history->setObjectName(QStringLiteral("mnuIstoria"));
    QAction *next = menu->addAction(QStringLiteral("Нова сметка от последния запис"));
    next->setObjectName(QStringLiteral("mnuNova"));
    QAction *prices = menu->addAction(QStringLiteral("Цени на тока..."));
    prices->setObjectName(QStringLiteral("mnuCeni"));
    QAction *check = menu->addAction(QStringLiteral("Проверка на фактура..."));
    check->setObjectName(QStringLiteral("mnuProverka"));
    QAction *homes = menu->addAction(QStringLiteral("Обекти..."));
    homes->setObjectName(QStringLiteral("mnuObekti"));
    // Separators are named too, so every entry of the menu, separators included, has an object
    // name.
    menu->addSeparator()->setObjectName(QStringLiteral("mnu0"));
    QAction *about = menu->addAction(QStringLiteral("За Автора"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    menu->addSeparator()->setObjectName(QStringLiteral("mnu1"));
    QAction *close = menu->addAction(QStringLiteral("Затвори"));
    close->setObjectName(QStringLiteral("mnuClose"));
    // Added to the menu bar itself, not inside the menu, so it acts at once with no drop-down.
    QAction *appliance = menuBar()->addAction(QStringLiteral("Консумирани КВТЧ от ел. уред"));
    appliance->setObjectName(QStringLiteral("mnuUred"));

    connect(save, &QAction::triggered, this, &CalcWindow::saveAsked);
    connect(history, &QAction::triggered, this, &CalcWindow::historyAsked);
    connect(next, &QAction::triggered, this, &CalcWindow::nextBillAsked);
    connect(prices, &QAction::triggered, this, &CalcWindow::priceListAsked);
    connect(check, &QAction::triggered, this, &CalcWindow::invoiceCheckAsked);
    connect(homes, &QAction::triggered, this, &CalcWindow::homesAsked);
    connect(about, &QAction::triggered, this, &CalcWindow::showAbout);
    connect(close, &QAction::triggered, this, &CalcWindow::closeWithConfirmation);
    connect(appliance, &QAction::triggered, this, &CalcWindow::applianceAsked);
}

void CalcWindow::closeWithConfirmation()
{
    // Only a yes answer unloads the window; any other answer leaves the window and the bill as
    // they are.
    if (Form::askYesNo(this, windowCaption, QStringLiteral("Наистина ли искате да излезете ?"), Form::Answer::Yes))
        Windows::unload(this);
}

void CalcWindow::showAbout()
{
    Form::showMessage(this, QStringLiteral("Инфо"), aboutText(), Form::Icon::Information);
}

void CalcWindow::focusFirstReading()
{
    // Relies on the edit named D1 from buildFields; it is the first stop in the tab order too.
    centralWidget()->findChild<QLineEdit *>(QStringLiteral("D1"))->setFocus();
}
