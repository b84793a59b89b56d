#pragma once

// The lines a reader of a hand-edited file keeps as they stand, as one text to compare.
#include "core/linetext.h"

#include <QList>
#include <QString>
#include <QStringList>

// Each line as "#2 text" for a comment, "?2 text" for a line not understood, one a line.
inline QString describe(const QList<LineText::KeptLine> &kept)
{
    QStringList lines;
    for (const LineText::KeptLine &line : kept)
        lines << QString(QChar(line.comment ? u'#' : u'?')) + QString::number(line.line) + u' ' + line.text;
    return lines.join(u'\n');
}
