#pragma once

#include "core/field.h"

#include <QString>

class QCheckBox;
class QLineEdit;

// Ties a widget to its field: what the user types goes into the field and everything the
// program sets on the field (text, enabled, locked, background, standing) shows in the widget.
// Both ways stop where the texts are equal, so no change echoes back.
namespace FieldBinding {

// The edit shows the field's background: the theme's button face, or else the fixed light
// background given to the edit (Form::setBackground), or else the theme's field background.
// A field that cannot be used shows why: its tooltip and accessible description say
// standingText(), an input that cannot be read is in red and a result not current in italics.
void bind(QLineEdit *edit, Field *field);
void bind(QCheckBox *box, CheckOption *option);

// Why a field's text cannot be used, for the user; empty for Standing::Fine.
QString standingText(Field::Standing standing);

} // namespace FieldBinding
