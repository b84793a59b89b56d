// Parses arbitrary bytes as an archive file; writing what was read must read back the same, and
// the size told beforehand must be the size written, also for text read as UTF-8 (which may
// hold surrogate pairs and characters the code page lacks).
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
    if (ArchiveFile::serialisedSize(first.text) != written.size())
        std::abort();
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
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (ArchiveFile::isUtf8(bytes)) {
        const ArchiveFile::Record utf8 = ArchiveFile::parseUtf8(bytes);
        if (ArchiveFile::serialisedSize(utf8.text) != ArchiveFile::serialise(utf8.text).size())
            std::abort();
    }
    return 0;
}
