// Parses arbitrary bytes as an archive file; writing what was read must read back the same.
#include "archive/archivefile.h"

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ArchiveFile::Record first =
        ArchiveFile::parse(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QByteArray written = ArchiveFile::serialise(first.text);
    const ArchiveFile::Record second = ArchiveFile::parse(written);
    if (!second.whole)
        std::abort();
    // Every byte decodes to a character that encodes back, so only the quotes change.
    QString expected = first.text;
    expected.replace(u'"', u'\u201D');
    if (second.text != expected)
        std::abort();
    if (ArchiveFile::serialise(second.text) != written)
        std::abort();
    return 0;
}
