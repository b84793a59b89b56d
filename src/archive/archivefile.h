#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>

// The archive file's format: one quoted text record holding the whole archive, in
// Windows-1251, followed by CR LF; no header, count or escaping.
namespace ArchiveFile {

struct Record
{
    QString text;
    // False when the file held more than the record (anything after the closing quote but
    // a final CR LF, a missing closing quote, more than an unquoted first value), so that
    // rewriting the file would lose something the user never saw.
    bool whole = true;
    // The file was in UTF-8 (an editor's choice), not in the archive's code page: read as such.
    bool utf8 = false;
};

// Where the record of a file that opens with a double quote (after blanks) lies: the text
// between the quotes (to the end when the closing one is missing), and what follows it.
struct Quoted
{
    bool quoted = false; // the file opens with a quote
    bool closed = false; // and has the closing one
    QByteArrayView text;
    QByteArrayView after;
    qsizetype textStart = 0; // where text starts in the file
};
Quoted quotedRecord(QByteArrayView bytes);

// Leading blanks (spaces, tabs) are skipped. A quoted value runs to the next double quote,
// line ends included; an unquoted one to the first comma or line end, without the blanks
// around it. An empty file is an empty archive.
Record parse(QByteArrayView bytes);

// Whether the bytes are UTF-8 that an editor wrote, not Windows-1251: valid UTF-8 beyond ASCII
// with Cyrillic letters in it, or with a byte-order mark. (Windows-1251 Cyrillic is never valid
// UTF-8 but by accident of a few letters.)
bool isUtf8(QByteArrayView bytes);
// The same bytes in the archive's code page; a character it cannot hold becomes "?".
QByteArray fromUtf8(QByteArrayView bytes);
// A file in UTF-8 read as parse reads one in Windows-1251; never whole, as its bytes are not
// what a store writes back, so the first store keeps them in a backup.
Record parseUtf8(QByteArrayView bytes);

// A double quote, the text in Windows-1251 with its line ends as they are, a double quote,
// CR LF. A double quote inside the text would end it at the next reading, so the
// lookalike U+201D (0x94) is written in its place.
QByteArray serialise(QStringView text);
// The same bytes a piece at a time, each handed to write until it returns false, for an archive
// too large to hold in bytes besides its text; and how many they are.
void serialise(QStringView text, const std::function<bool(QByteArrayView piece)> &write);
qint64 serialisedSize(QStringView text);

} // namespace ArchiveFile
