#pragma once

// Typing into and checking a headless field model by field name, for any model with fields().
#include "core/field.h"

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <initializer_list>
#include <map>
#include <utility>

// Field name to text; written in tests as {{"D1", "950"}, {"N1", "560"}} (UTF-8).
struct Texts : std::map<QString, QString>
{
    using Literals = std::initializer_list<std::pair<const char *, const char *>>;

    Texts() = default;
    Texts(Literals texts) { add(texts); }

    void add(Literals texts)
    {
        for (const auto &[name, text] : texts)
            emplace(QString::fromUtf8(name), QString::fromUtf8(text));
    }
};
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
