#include "homes/homelistdocument.h"

#include <QDir>

namespace Homes {

HomeListDocument::HomeListDocument(QString filePath)
    : m_file(std::move(filePath), maximumFileSize)
{
}

QString HomeListDocument::fileIn(const QString &dataFolder)
{
    return QDir::cleanPath(QDir(dataFolder).filePath(homeListName()));
}

FileProblem HomeListDocument::load()
{
    m_list = HomeList();
    m_othersKept.clear();
    const FileRead read = m_file.read();
    if (!read.exists || read.problem.failed())
        return read.problem;
    m_list = parseHomeList(read.bytes);
    // The store writes UTF-8 only: what was read in the other code page is backed up first.
    if (m_list.readAsCp1251)
        m_file.setUnseen(KeptFile::Unseen::Recoded);
    return {};
}

QString HomeListDocument::dataFolderHomeName()
{
    return QStringLiteral("Основен обект");
}

QList<Home> HomeListDocument::withDataFolder(const HomeList &list)
{
    QList<Home> homes = list.homes;
    const auto isDataFolder = [](const Home &home) { return home.folder == QLatin1String("."); };
    if (std::any_of(homes.cbegin(), homes.cend(), isDataFolder))
        return homes;
    const auto named = [&](const QString &name) {
        return std::any_of(homes.cbegin(), homes.cend(),
                           [&](const Home &home) { return home.name.toCaseFolded() == name.toCaseFolded(); });
    };
    QString name = dataFolderHomeName();
    for (int n = 2; named(name); ++n)
        name = dataFolderHomeName() + QStringLiteral(" (%1)").arg(n);
    Home home;
    home.name = name;
    home.folder = QStringLiteral(".");
    homes.prepend(home);
    return homes;
}

QByteArray HomeListDocument::content(const QList<Home> &homes, const KeptFile::OnDisk &onDisk, HomeList &written)
{
    written = m_list;
    written.homes = homes;
    written.superseded.clear();
    written.readAsCp1251 = false;
    m_othersKept.clear();
    if (onDisk.changedMeanwhile) {
        // Under the lock, against what the other copy wrote: its homes and lines are kept.
        const HomeList theirs = parseHomeList(onDisk.bytes);
        MergedHomes merged = mergeHomes(m_list.homes, homes, theirs.homes);
        written.homes = std::move(merged.homes);
        written.kept = theirs.kept;
        m_othersKept = std::move(merged.others);
    }
    return serialiseHomeList(written);
}

HomeListDocument::StoreResult HomeListDocument::stored(StoreResult result, const HomeList &list)
{
    if (result.ok)
        m_list = list;
    else
        m_othersKept.clear();
    return result;
}

HomeListDocument::StoreResult HomeListDocument::store(const QList<Home> &homes)
{
    HomeList written;
    const KeptFile::MergedContent merged = [&](const KeptFile::OnDisk &onDisk) {
        return content(homes, onDisk, written);
    };
    return stored(m_file.store(merged), written);
}

HomeListDocument::StoreResult HomeListDocument::tryStore(const QList<Home> &homes)
{
    HomeList written;
    const KeptFile::MergedContent merged = [&](const KeptFile::OnDisk &onDisk) {
        return content(homes, onDisk, written);
    };
    return stored(m_file.tryStore(merged), written);
}

} // namespace Homes
