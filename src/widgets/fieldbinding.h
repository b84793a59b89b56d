#pragma once

class CheckOption;
class Field;
class QCheckBox;
class QLineEdit;

// Ties a widget to its field: what the user types goes into the field and everything the
// program sets on the field (text, enabled, locked, background) shows in the widget.
// Both ways stop where the texts are equal, so no change echoes back.
namespace FieldBinding {

// A field on the window background shows a fixed background given to the edit, if any.
void bind(QLineEdit *edit, Field *field);
void bind(QCheckBox *box, CheckOption *option);

} // namespace FieldBinding
