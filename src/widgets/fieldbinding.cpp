#include "widgets/fieldbinding.h"

#include "core/field.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>

namespace FieldBinding {

void bind(QLineEdit *edit, Field *field)
{
    const QColor windowBackground = edit->palette().color(QPalette::Base);
    const auto showState = [edit, field, windowBackground] {
        edit->setEnabled(field->isEnabled());
        edit->setReadOnly(field->isLocked());
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, field->background() == Field::Background::ButtonFace
                                             ? palette.color(QPalette::Button)
                                             : windowBackground);
        edit->setPalette(palette);
    };
    showState();
    edit->setText(field->text());

    QObject::connect(edit, &QLineEdit::textChanged, field, &Field::setText);
    QObject::connect(field, &Field::textChanged, edit, [edit](const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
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
