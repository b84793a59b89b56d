#pragma once

#include "core/fileproblem.h"

#include <QString>

// The Bulgarian words for why a file could not be read or written, each cause worded here
// once for every window. Nothing in them comes from the system in English.
namespace FileMessages {

// The reason alone, as a phrase: "няма свободно място на диска".
QString reason(const FileProblem &problem);

// A path as the platform writes it, between Bulgarian quotes.
QString quoted(const QString &path);

// Where an export went, for the window's status line: "Записано в „…“."
QString writtenTo(const QString &path);

} // namespace FileMessages
