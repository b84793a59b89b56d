#pragma once

#include <QObject>
#include <QString>

// The program keeps no numbers of its own: every quantity is the text of a named field.
// A window binds each field to a widget; calculations work on the fields alone.
class Field : public QObject
{
    Q_OBJECT

public:
    enum class Background { Window, ButtonFace };

    explicit Field(const QString &name, QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    // Raises textChanged only when the text differs from the one held.
    void setText(const QString &text);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Locked: the user cannot edit the field, the program still can.
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);

    Background background() const { return m_background; }
    void setBackground(Background background);

    // Whether the text can be trusted: an input that cannot be read (and why), or a result the
    // last calculation could not work out again, which still shows what an earlier one made.
    enum class Standing { Fine, NotANumber, OtherDecimalSign, NotCurrent };
    Standing standing() const { return m_standing; }
    void setStanding(Standing standing);

signals:
    void textChanged(const QString &text);
    void stateChanged();

private:
    QString m_text;
    bool m_enabled = true;
    bool m_locked = false;
    Background m_background = Background::Window;
    Standing m_standing = Standing::Fine;
};

// A named check box whose value is unchecked or checked.
class CheckOption : public QObject
{
    Q_OBJECT

public:
    explicit CheckOption(const QString &name, QObject *parent = nullptr);

    bool isChecked() const { return m_checked; }
    // A change of value counts as a click and raises clicked.
    void setChecked(bool checked);

signals:
    void clicked(bool checked);

private:
    bool m_checked = false;
};
