#pragma once

// Typing into and checking a headless field model by field name, for any model with fields().
#include "core/field.h"

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <map>

using Texts = std::map<QString, QString>;
Q_DECLARE_METATYPE(Texts)

template <typename Model>
Field &field(Model &model, const QString &name)
{
    for (Field *f : model.fields()) {
        if (f->objectName() == name)
            return *f;
    }
    qFatal("no field %s", qPrintable(name));
}

template <typename Model>
void type(Model &model, const Texts &texts)
{
    for (const auto &[name, text] : texts)
        field(model, name).setText(text);
}

// Whether every named field holds its text; says which one does not.
template <typename Model>
bool expect(Model &model, const Texts &texts)
{
    for (const auto &[name, text] : texts) {
        const QString actual = field(model, name).text();
        if (actual != text) {
            qWarning("%s is \"%s\", expected \"%s\"", qPrintable(name), qPrintable(actual), qPrintable(text));
            return false;
        }
    }
    return true;
}
