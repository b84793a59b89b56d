#include "widgets/fieldbinding.h"

#include "core/field.h"
#include "core/numerictext.h"
#include "widgets/themecolours.h"

#include <QCheckBox>
#include <QLineEdit>

namespace FieldBinding {

QString standingText(Field::Standing standing)
{
    switch (standing) {
    case Field::Standing::Fine:
        return {};
    case Field::Standing::NotANumber:
        return QStringLiteral("Не е число и не влиза в изчислението.");
    case Field::Standing::OtherDecimalSign: {
        const QString sign = NumericText::userLocale().decimalPoint();
        return QStringLiteral("Не е число и не влиза в изчислението: десетичният знак тук е „%1“ (например %2).")
            .arg(sign, QString(QStringLiteral("0") + sign + QStringLiteral("2")));
    }
    case Field::Standing::NotCurrent:
        return QStringLiteral("Не е изчислено от сегашните данни: число, от което зависи, не може да бъде прочетено "
                              "или е твърде голямо.");
    }
    return {};
}

namespace {

// A field whose text cannot be used says so where it is: an input in red, a result that is
// not current in italics, each with the cause as its tooltip and accessible description.
void showStanding(QLineEdit *edit, Field::Standing standing)
{
    const QString said = standingText(standing);
    if (edit->toolTip() != said) {
        edit->setToolTip(said);
        edit->setAccessibleDescription(said);
    }
    ThemeColours::setAlert(edit, standing == Field::Standing::NotANumber
                                     || standing == Field::Standing::OtherDecimalSign);
    QFont font = edit->font();
    if (font.italic() != (standing == Field::Standing::NotCurrent)) {
        font.setItalic(standing == Field::Standing::NotCurrent);
        edit->setFont(font);
    }
}

} // namespace

void bind(QLineEdit *edit, Field *field)
{
    const auto showState = [edit, field] {
        edit->setEnabled(field->isEnabled());
        // Unlocked, a field the program wrote shows its end, where the user types on.
        if (edit->isReadOnly() && !field->isLocked())
            edit->end(false);
        edit->setReadOnly(field->isLocked());
        ThemeColours::setButtonFace(edit, field->background() == Field::Background::ButtonFace);
        showStanding(edit, field->standing());
    };
    showState();
    edit->setText(field->text());

    QObject::connect(edit, &QLineEdit::textChanged, field, &Field::setText);
    QObject::connect(field, &Field::textChanged, edit, [edit](const QString &text) {
        if (edit->text() == text)
            return;
        edit->setText(text);
        // A result longer than its field shows its start ("8,333..."), not its last digits;
        // a field the user types into keeps the insertion point after the text.
        if (edit->isReadOnly())
            edit->setCursorPosition(0);
    });
    QObject::connect(field, &Field::stateChanged, edit, showState);
}

void bind(QCheckBox *box, CheckOption *option)
{
    box->setChecked(option->isChecked());
    QObject::connect(box, &QCheckBox::toggled, option, &CheckOption::setChecked);
    QObject::connect(option, &CheckOption::clicked, box, &QCheckBox::setChecked);
}

} // namespace FieldBinding
