#include "archive/archivedocument.h"

#include "archive/archivefile.h"
#include "archive/billsummary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace {

const QString lineEnd = QStringLiteral("\r\n");

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A Bulgarian word for the kind of failure, with the system's own text for the details.
QString reason(const QFileDevice &file)
{
    QString what;
    switch (file.error()) {
    case QFileDevice::ReadError:
        what = QStringLiteral("грешка при четене");
        break;
    case QFileDevice::WriteError:
        what = QStringLiteral("грешка при писане (може би дискът е пълен)");
        break;
    case QFileDevice::ResourceError:
        what = QStringLiteral("няма достатъчно място или ресурси");
        break;
    case QFileDevice::PermissionsError:
        what = QStringLiteral("няма права за достъп");
        break;
    case QFileDevice::RenameError:
        what = QStringLiteral("новият файл не може да замести стария");
        break;
    case QFileDevice::OpenError:
        what = QStringLiteral("файлът не може да бъде отворен");
        break;
    default:
        what = QStringLiteral("неизвестна грешка");
        break;
    }
    const QString details = file.errorString();
    return details.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, details);
}

struct ReadOutcome
{
    bool exists = false;
    bool ok = true;
    QByteArray bytes;
    QString reason;
};

// Why the file's entry cannot be looked at, when it cannot (a folder without access rights, a
// loop of symbolic links): such a file may well exist, so it must not pass for a missing one.
QString reason(const std::error_code &error)
{
    QString what;
    if (error == std::errc::permission_denied)
        what = QStringLiteral("няма права за достъп");
    else if (error == std::errc::too_many_symbolic_link_levels)
        what = QStringLiteral("твърде много символни връзки");
    else
        what = QStringLiteral("файлът не може да бъде проверен");
    return QStringLiteral("%1 (%2)").arg(what, QString::fromLocal8Bit(error.message()));
}

ReadOutcome readFile(const QString &path)
{
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(QFile(path).filesystemFileName(), error);
    if (status.type() == std::filesystem::file_type::not_found)
        return {};
    if (error)
        return {true, false, {}, reason(error)};
    const QFileInfo info(path);
    if (info.isDir())
        return {true, false, {}, QStringLiteral("на мястото на файла има папка")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {true, false, {}, reason(file)};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {true, false, {}, reason(file)};
    return {true, true, bytes, {}};
}

// Writes a new file beside the old one and puts it in its place only when all of it is on
// the disk, so a failure leaves the old file as it was. Returns why it failed, if it did.
QString writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return reason(file);
    if (file.write(bytes) != bytes.size()) {
        QString why = reason(file);
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return reason(file);
    return {};
}

} // namespace

ArchiveDocument::ArchiveDocument(const QString &filePath)
    : m_filePath(filePath)
{
}

QByteArray ArchiveDocument::hashOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

bool ArchiveDocument::matchesSeen(const QByteArray &bytes) const
{
    return m_seen.exists && m_seen.size == bytes.size() && m_seen.hash == hashOf(bytes);
}

ArchiveDocument::LoadResult ArchiveDocument::load()
{
    m_text.clear();
    m_seen = Seen();
    m_unreadable.clear();

    const ReadOutcome read = readFile(m_filePath);
    if (!read.exists)
        return {};
    if (!read.ok) {
        m_unreadable = read.reason;
        return {false, QStringLiteral("Файлът „%1“ не може да бъде прочетен: %2\n\n"
                                      "Архивът е показан празен и няма да бъде записан върху този файл.")
                           .arg(shown(m_filePath), read.reason)};
    }
    ArchiveFile::Record record = ArchiveFile::parse(read.bytes);
    m_text = std::move(record.text);
    m_seen = {true, read.bytes.size(), hashOf(read.bytes), record.whole};
    return {};
}

bool ArchiveDocument::addEntry(const QString &day, const QString &month, const QString &year,
                               const QString &summary)
{
    // The line ends go in even when the date is missing; the archive keeps them.
    m_text += lineEnd;
    m_text += lineEnd;
    if (day.isEmpty() || month.isEmpty() || year.isEmpty())
        return false;
    m_text += Archive::archiveEntry(day, month, year, summary);
    return true;
}

QString ArchiveDocument::backupPathFor(const QString &filePath)
{
    const QFileInfo info(filePath);
    const QDir folder = info.dir();
    const QString base = info.completeBaseName();
    QString candidate = folder.filePath(base + QStringLiteral(".bak"));
    for (int number = 1; QFileInfo::exists(candidate); ++number)
        candidate = folder.filePath(QStringLiteral("%1.%2.bak").arg(base).arg(number));
    return candidate;
}

ArchiveDocument::StoreResult ArchiveDocument::store()
{
    StoreResult result;
    if (!m_unreadable.isEmpty()) {
        result.error = QStringLiteral("Архивът не е записан: файлът „%1“ не можа да бъде прочетен при отварянето "
                                      "на прозореца (%2), а съдържанието му не е показано, затова не се презаписва.\n\n"
                                      "Затворете прозореца и го отворете отново, когато файлът може да бъде прочетен.")
                           .arg(shown(m_filePath), m_unreadable);
        return result;
    }

    const ReadOutcome onDisk = readFile(m_filePath);
    if (!onDisk.ok) {
        result.error = QStringLiteral("Архивът не е записан: файлът „%1“ не може да бъде прочетен, "
                                      "за да се провери дали е бил променян: %2")
                           .arg(shown(m_filePath), onDisk.reason);
        return result;
    }

    const bool changed = onDisk.exists && !matchesSeen(onDisk.bytes);
    if (changed || (onDisk.exists && !m_seen.whole)) {
        const QString backup = backupPathFor(m_filePath);
        const QString failure = writeAtomically(backup, onDisk.bytes);
        if (!failure.isEmpty()) {
            result.error = QStringLiteral("Архивът не е записан: предишното съдържание на файла „%1“ "
                                          "не може да бъде запазено във файла „%2“: %3")
                               .arg(shown(m_filePath), shown(backup), failure);
            return result;
        }
        result.backedUp = true;
        result.backupPath = backup;
        result.notice = (changed ? QStringLiteral("Файлът „%1“ е бил променен, след като прозорецът го прочете "
                                                  "(може би от друго копие на програмата).")
                                 : QStringLiteral("Файлът „%1“ съдържаше и текст, който прозорецът не показа."))
                            .arg(shown(m_filePath))
                        + QStringLiteral(" Предишното му съдържание е запазено във файла „%1“.").arg(shown(backup));
        // What was unseen is safe in the backup now, so a retry does not keep it once more.
        m_seen = {true, onDisk.bytes.size(), hashOf(onDisk.bytes), true};
    }

    const QByteArray bytes = ArchiveFile::serialise(m_text);
    const QString failure = writeAtomically(m_filePath, bytes);
    if (!failure.isEmpty()) {
        result.error = QStringLiteral("Архивът не може да бъде записан във файла „%1“: %2\n\n"
                                      "Текстът остава в прозореца и записът може да бъде опитан отново.")
                           .arg(shown(m_filePath), failure);
        if (result.backedUp)
            result.error += QStringLiteral("\n") + result.notice;
        return result;
    }
    m_seen = {true, bytes.size(), hashOf(bytes), true};
    result.ok = true;
    return result;
}
