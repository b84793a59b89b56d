/*
 * Field and CheckOption setters store a value and raise a signal only when it actually changes, so
 * setting the value already held raises nothing. Text changes raise textChanged with the new text.
 * The enabled, locked, background and standing settings all share stateChanged, so a listener
 * re-reads all of them. Any change of a CheckOption raises clicked, even one made by the program.
 */
#include "core/field.h"

Field::Field(const QString &name, QObject *parent)
    : QObject(parent)
{
    setObjectName(name);
}

void Field::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged(m_text);
}

void Field::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit stateChanged();
}

void Field::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    emit stateChanged();
}

void Field::setBackground(Background background)
{
    if (background == m_background)
        return;
    m_background = background;
    emit stateChanged();
}

void Field::setStanding(Standing standing)
{
    if (standing == m_standing)
        return;
    m_standing = standing;
    emit stateChanged();
}

CheckOption::CheckOption(const QString &name, QObject *parent)
    : QObject(parent)
{
    setObjectName(name);
}

void CheckOption::setChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    emit clicked(m_checked);
}
