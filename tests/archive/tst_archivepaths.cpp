#include "archive/archivedocument.h"
#include "archive/archivefile.h"
#include "core/appfolder.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The archive in a user's folder with a Cyrillic name, named with the platform's own
// separators (backslashes on Windows): the exact Windows-1251 bytes reach the disk and come
// back, a change made meanwhile is backed up beside it, and nothing else stays in the folder.
class ArchivePathsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storesTheExactBytesInAnyFolder_data();
    void storesTheExactBytesInAnyFolder();

private:
    QTemporaryDir m_base;
    QString m_created; // the top folder this test made outside m_base, removed afterwards
};

namespace {

// "Сметка" in Windows-1251.
const QByteArray smetka("\xd1\xec\xe5\xf2\xea\xe0");

} // namespace

void ArchivePathsTest::init()
{
    QVERIFY(m_base.isValid());
    m_created.clear();
}

void ArchivePathsTest::cleanup()
{
    if (!m_created.isEmpty())
        QDir(m_created).removeRecursively();
}

void ArchivePathsTest::storesTheExactBytesInAnyFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("createdTop");
#ifdef Q_OS_WIN
    // Where a user unzips the program; under Wine the drive is the test's own prefix.
    QTest::newRow("C:\\Users\\Иван\\Сметка") << QStringLiteral("C:\\Users\\Иван\\Сметка")
                                             << QStringLiteral("C:/Users/Иван");
#endif
    QTest::newRow("Cyrillic user folder") << m_base.filePath(QStringLiteral("Users/Иван/Сметка")) << QString();
    QTest::newRow("spaces, dots and brackets")
        << m_base.filePath(QStringLiteral("Program Files (x86)/Сметка 1.0")) << QString();
}

void ArchivePathsTest::storesTheExactBytesInAnyFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, createdTop);
    folder = QDir::fromNativeSeparators(folder);
    if (!createdTop.isEmpty() && !QFileInfo::exists(createdTop))
        m_created = createdTop;
    if (!QDir().mkpath(folder))
        QSKIP(qPrintable(QStringLiteral("cannot create %1 here").arg(QDir::toNativeSeparators(folder))));

    // The program's folder, as the program is given it, decides where the archive goes.
    const AppFolder::Locations where = AppFolder::locate(QDir::toNativeSeparators(folder));
    QVERIFY(!where.installed);
    QCOMPARE(where.archiveFile, folder + QStringLiteral("/Archiv.txt"));

    const QString native = QDir::toNativeSeparators(where.archiveFile);
    ArchiveDocument archive(native);
    QVERIFY(archive.load().ok);
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("Сметка")));
    const ArchiveDocument::StoreResult first = archive.store();
    QVERIFY(first.ok);
    const QByteArray stored = "\"\r\n\r\n05 3  2024 | " + smetka + " **********\"\r\n";
    QCOMPARE(readAll(where.archiveFile), stored);

    ArchiveDocument reread(native);
    QVERIFY(reread.load().ok);
    QCOMPARE(reread.text(), archive.text());

    // Changed by someone else meanwhile: the store keeps that content in a backup first.
    const QByteArray changed = "\"" + smetka + "\"\r\n";
    writeAll(where.archiveFile, changed);
    QVERIFY(reread.addEntry(QStringLiteral("06"), QStringLiteral("4"), QStringLiteral("2024"), QStringLiteral("S")));
    const ArchiveDocument::StoreResult second = reread.store();
    QVERIFY(second.ok);
    QVERIFY(second.backedUp);
    QVERIFY(second.changedMeanwhile);
    QCOMPARE(readAll(folder + QStringLiteral("/Archiv.bak")), changed);
    QCOMPARE(readAll(where.archiveFile), ArchiveFile::serialise(reread.text()));
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QCOMPARE(left, (QStringList{QStringLiteral("Archiv.bak"), QStringLiteral("Archiv.txt")}));
}

QTEST_GUILESS_MAIN(ArchivePathsTest)
#include "tst_archivepaths.moc"
