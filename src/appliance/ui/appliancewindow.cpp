/*
 * Lays out the appliance calculator's window at fixed positions and binds each edit and the check
 * box to a field of one ApplianceModel, so the model does all the arithmetic. Command1 runs
 * calculate, and Command2 unloads the window.
 */
#include "appliance/ui/appliancewindow.h"

#include "widgets/defaultbutton.h"
#include "widgets/fieldbinding.h"
#include "widgets/twips.h"
#include "widgets/windowframe.h"
#include "widgets/windowlifetime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Form::twips;

ApplianceWindow::ApplianceWindow(QWidget *parent)
    : QWidget(parent)
{
    Form::setUpWindow(this, QStringLiteral("kv_calc"), QStringLiteral("Консумирана мощност от ел. уред"), false);
    setFixedSize(twips(6720), twips(3330));

    buildFields();
    buildLabels();
    buildCommands();
    // The tab order is given by object name, so it needs the names the build steps gave the
    // controls.
    Form::setTabOrder(this, {"Text1", "Text2", "Text3", "Command1", "Conv1", "Conv2", "Command2", "Cena", "Res",
                             "Check1"});

    // Text1 exists by now, made by buildFields.
    findChild<QLineEdit *>(QStringLiteral("Text1"))->setFocus();
}

void ApplianceWindow::buildFields()
{
    struct Row
    {
        Field *field;
        QRect geometry;
        QString accessibleName;
    };
    const Row rows[] = {
        {&m_appliance.Text1, Form::twips(120, 600, 1815, 285), QStringLiteral("Мощност на уреда във ватове")},
        {&m_appliance.Conv1, Form::twips(2280, 600, 1095, 285), QStringLiteral("Мощност в киловати")},
        {&m_appliance.Text2, Form::twips(120, 1440, 1815, 285), QStringLiteral("Време на работа в минути")},
        {&m_appliance.Conv2, Form::twips(2280, 1440, 1095, 285), QStringLiteral("Време на работа в часове")},
        {&m_appliance.Text3, Form::twips(120, 2400, 2775, 285), QStringLiteral("Консумирани КВТЧ")},
        {&m_appliance.Cena, Form::twips(3240, 2400, 495, 285), QStringLiteral("Ед. цена квтч.")},
        {&m_appliance.Res, Form::twips(4080, 2400, 2535, 285), QStringLiteral("Цена")},
    };
    for (const Row &row : rows) {
        // The edit takes its field's object name, which is what the tab order looks up.
        auto *edit = Form::place(new QLineEdit(this), row.field->objectName(), row.geometry);
        edit->setAccessibleName(row.accessibleName);
        FieldBinding::bind(edit, row.field);
    }

    // Only the box fits at this width, so the tooltip and the accessible name tell what it does.
    const QString hoursInput = QStringLiteral("Въвеждане на времето в часове");
    // The box is placed in the form's units and bound to Check1 below, so checking it switches the
    // time input between minutes and hours.
    auto *check = Form::place(new QCheckBox(this), m_appliance.Check1.objectName(),
                              Form::twips(1920, 1800, 255, 195));
    // The styles' boxes run a pixel taller than the 13 pixels the layout gives the control.
    check->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 13px; height: 13px; }"));
    check->setToolTip(hoursInput);
    check->setAccessibleName(hoursInput);
    FieldBinding::bind(check, &m_appliance.Check1);
}

void ApplianceWindow::buildLabels()
{
    // A default-made QColor stands for a label with no colour of its own.
    const QColor plain;
    const QList<QLabel *> labels = Form::labels(this, {
        {"Label1", QStringLiteral("Мощност на уреда във ВАТОВЕ :"), Form::twips(120, 120, 1935, 375), plain},
        {"Label11", QStringLiteral("="), Form::twips(2040, 600, 135, 255), plain},
        {"Label6", QStringLiteral("киловата :"), Form::twips(2280, 360, 1095, 255), plain},
        {"Label2", QStringLiteral("Време на работа в МИНУТИ :"), Form::twips(120, 960, 1815, 375), plain},
        {"Label10", QStringLiteral("="), Form::twips(2040, 1440, 135, 255), plain},
        {"Label5", QStringLiteral("часа :"), Form::twips(2280, 1200, 1095, 255), plain},
        {"Label3", QStringLiteral("Консумирани КВТЧ :"), Form::twips(120, 2160, 1815, 255), Form::blue},
        {"Label4", QStringLiteral("X"), Form::twips(3000, 2400, 135, 255), plain},
        {"Label8", QStringLiteral("Ед. цена квтч. :"), Form::twips(3240, 1800, 495, 615), plain},
        {"Label7", QStringLiteral("="), Form::twips(3840, 2400, 135, 255), plain},
        {"Label9", QStringLiteral("Цена :"), Form::twips(4080, 2160, 1335, 255), Form::blue},
    });
    // The form's labels break at blanks where a caption is wider than its label.
    for (QLabel *label : labels)
        label->setWordWrap(true);
}

void ApplianceWindow::buildCommands()
{
    auto *calculate = Form::place(new QPushButton(QStringLiteral("Изчисли"), this), QStringLiteral("Command1"),
                                  Form::twips(120, 2760, 2775, 495));
    auto *close = Form::place(new QPushButton(QStringLiteral("Затвори"), this), QStringLiteral("Command2"),
                              Form::twips(4920, 2880, 1695, 375));
    // Only the model recalculates; the window itself does no arithmetic.
    connect(calculate, &QPushButton::clicked, &m_appliance, &ApplianceModel::calculate);
    // The window unloads itself here, and the shell's pointer to it turns null.
    connect(close, &QPushButton::clicked, this, [this] { Windows::unload(this); });
    // The calculate button is the window's default button.
    DefaultButton::install(this, calculate);
}

