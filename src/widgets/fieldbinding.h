#pragma once

class CheckOption;
class Field;
class QCheckBox;
class QLineEdit;

// Ties a widget to its field: what the user types goes into the field and everything the
// program sets on the field (text, enabled, locked, background) shows in the widget.
// Both ways stop where the texts are equal, so no change echoes back.
namespace FieldBinding {

// The edit shows the field's background: the theme's button face, or else the fixed light
// background given to the edit (Form::setBackground), or else the theme's field background.
void bind(QLineEdit *edit, Field *field);
void bind(QCheckBox *box, CheckOption *option);

} // namespace FieldBinding
