// Reads arbitrary bytes as a hand-edited list of homes; the homes must be valid, their names
// and folders unique, their folders inside the data folder, and the list must store and read
// back the same.
#include "homes/homelist.h"

#include <QByteArrayView>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Homes::HomeList list = Homes::parseHomeList(bytes);

    QSet<QString> names;
    QSet<QString> folders;
    int line = 0;
    for (const Homes::Home &home : list.homes) {
        require(!home.name.isEmpty() && home.name.size() <= Homes::longestName);
        require(!home.name.startsWith(u'#') && !home.name.contains(u';'));
        require(!home.folder.isEmpty() && !home.folder.contains(u';') && !home.folder.contains(u'\\'));
        require(Homes::insideDataFolder(QStringLiteral("/data"), home.folder));
        require(home.line > line);
        line = home.line;
        names.insert(home.name.toCaseFolded());
        folders.insert(home.folder.toCaseFolded());
    }
    require(names.size() == list.homes.size() && folders.size() == list.homes.size());
    for (qsizetype i = 1; i < list.kept.size(); ++i)
        require(list.kept[i - 1].line < list.kept[i].line);

    // Stored and read again, the homes are the same, and store the same bytes.
    const QByteArray stored = Homes::serialiseHomeList(list);
    const Homes::HomeList again = Homes::parseHomeList(stored);
    require(!again.readAsCp1251 && again.superseded.isEmpty());
    require(again.homes.size() == list.homes.size());
    for (qsizetype i = 0; i < list.homes.size(); ++i) {
        Homes::Home renumbered = list.homes[i];
        renumbered.line = again.homes[i].line;
        require(renumbered == again.homes[i]);
    }
    require(again.kept.size() == list.kept.size());
    for (qsizetype i = 0; i < list.kept.size(); ++i)
        require(again.kept[i].text == list.kept[i].text && again.kept[i].comment == list.kept[i].comment);
    require(Homes::serialiseHomeList(again) == stored);
    require(Homes::parseHomeList(Homes::serialiseHomeList(again)) == again);

    // A new home's folder, for a name taken from the input, is free and one the file holds.
    const QString name = list.kept.isEmpty() ? QString::fromUtf8(bytes.first(qMin<qsizetype>(bytes.size(), 100)))
                                             : list.kept.constFirst().text;
    const QString folder = Homes::newHomeFolder(name, list.homes);
    require(!folders.contains(folder.toCaseFolded()));
    Homes::HomeList added = list;
    added.homes.append({QStringLiteral("x"), folder, {}, {}, {}, 0});
    const Homes::HomeList withNew = Homes::parseHomeList(Homes::serialiseHomeList(added));
    require(withNew.homes.size() <= added.homes.size() && withNew.homes.constLast().folder == folder);
    return 0;
}
