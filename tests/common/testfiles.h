#pragma once

// Reading and writing whole files in tests.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// The bytes of a file; "<unreadable>" when it cannot be opened, so comparing with any
// expected content fails and shows why.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Writes `bytes` as the whole file; a test cannot go on without it, so failing is fatal.
inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A file of the suite's data folder (SMETKA_TEST_DATA); a missing one is fatal, so the test
// fails rather than runs on nothing.
inline QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(SMETKA_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", qPrintable(name));
    return file.readAll();
}
