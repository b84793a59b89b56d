#include "widgets/fieldbinding.h"

#include "core/field.h"
#include "widgets/themecolours.h"

#include <QCheckBox>
#include <QLineEdit>

namespace FieldBinding {

void bind(QLineEdit *edit, Field *field)
{
    const auto showState = [edit, field] {
        edit->setEnabled(field->isEnabled());
        // Unlocked, a field the program wrote shows its end, where the user types on.
        if (edit->isReadOnly() && !field->isLocked())
            edit->end(false);
        edit->setReadOnly(field->isLocked());
        ThemeColours::setButtonFace(edit, field->background() == Field::Background::ButtonFace);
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
