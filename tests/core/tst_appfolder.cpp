/*
 * Tests AppFolder::locate, which takes a program folder and decides whether the copy is portable
 * or installed, and from that where the help RTF and the archive file lie; it also tests the
 * AppFolder accessors for the running program. Each test builds a small folder tree with makeFile
 * in a fresh temporary root made by init, calls locate, and compares the Locations fields.
 * initTestCase must run first. It points HOME at a scratch folder and turns on QStandardPaths test
 * mode, so the user data folder of an installed copy never lands in the real home.
 */
#include "core/appfolder.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// m_home lasts for the whole run and serves as HOME; m_root is replaced before each test, so no
// tree from one test reaches the next.
class AppFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void portableCopyKeepsBothFilesBesideProgram();
    void helpBesideProgramWinsOverInstalledOne();
    void installedCopyReadsHelpFromShareAndKeepsArchiveInUserData();
    void binFolderWithoutInstalledHelpIsPortable();
    void onlyAProgramInBinCountsAsInstalled();
    void programOutsideAnyPrefixIsPortable();
    void relativeXdgDataHomeIsIgnored_data();
    void relativeXdgDataHomeIsIgnored();
    void installedMarkerKeepsArchiveInUserDataAndHelpBesideProgram();
    void removingInstalledMarkerMakesFolderPortable();
    void installedMarkerMustBeAFile();
    void installedMarkerWinsOverPrefixLayout();

private:
    QString makeFile(const QString &relative);
    static QString userDataFolder();

    // Made with the test object, before initTestCase runs, so its path already exists when it
    // becomes HOME.
    QTemporaryDir m_home;
    // Reset in init to a new temporary directory, which also deletes the previous test's tree.
    QScopedPointer<QTemporaryDir> m_root;
};

// Creates m_root/relative with a minimal RTF body and returns the full path, which tests compare
// with the paths locate reports. writeAll stops the run on failure, so a returned name always
// names a written file.
QString AppFolderTest::makeFile(const QString &relative)
{
    const QString name = m_root->filePath(relative);
    // The result of mkpath is not checked here: if the folder is missing, writeAll below fails,
    // and that failure is fatal.
    QDir().mkpath(QFileInfo(name).path());
    writeAll(name, "{\\rtf1 }");
    return name;
}

// The user's data folder of test mode (installedCopyReadsHelpFromShareAndKeepsArchiveInUserData
// checks where it lies).
QString AppFolderTest::userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void AppFolderTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The user data folder of test mode lies under HOME; keep it in a scratch folder.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // Test mode must be on before any writableLocation call. The application name is set so that
    // the data folder ends in Smetka, as the checks below expect.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Smetka"));
}

void AppFolderTest::init()
{
    m_root.reset(new QTemporaryDir);
    QVERIFY(m_root->isValid());
}

void AppFolderTest::portableCopyKeepsBothFilesBesideProgram()
{
    const QString help = makeFile(QStringLiteral("Smetka/Ruvek.RTF"));
    QVERIFY(!help.isEmpty());
    // The folder is named Smetka and has the help beside it, with no bin/share layout and no
    // marker. The copy is portable, so both files are looked up beside the program.
    const AppFolder::Locations found = AppFolder::locate(m_root->filePath(QStringLiteral("Smetka")));
    QVERIFY(!found.installed);
    QCOMPARE(found.helpDocument, help);
    QCOMPARE(found.archiveFile, m_root->filePath(QStringLiteral("Smetka/Archiv.txt")));
}

void AppFolderTest::helpBesideProgramWinsOverInstalledOne()
{
    // An installed-style help exists under share/smetka, yet the help inside bin itself decides
    // the case: the copy is portable.
    QVERIFY(!makeFile(QStringLiteral("share/smetka/Ruvek.RTF")).isEmpty());
    const QString beside = makeFile(QStringLiteral("bin/Ruvek.RTF"));
    QVERIFY(!beside.isEmpty());
    const AppFolder::Locations found = AppFolder::locate(m_root->filePath(QStringLiteral("bin")));
    QVERIFY(!found.installed);
    QCOMPARE(found.helpDocument, beside);
    QCOMPARE(found.archiveFile, m_root->filePath(QStringLiteral("bin/Archiv.txt")));
}

void AppFolderTest::installedCopyReadsHelpFromShareAndKeepsArchiveInUserData()
{
    const QString help = makeFile(QStringLiteral("share/smetka/Ruvek.RTF"));
    QVERIFY(!help.isEmpty());
    // bin is only created, not filled. An installed program folder needs no help beside it.
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("bin")));

    // Asked for directly, so the test checks the exact place that locate's archive path must point
    // to on this platform.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#ifdef Q_OS_WIN
    // Windows names the user's data folder itself (%APPDATA%), whatever HOME says.
    QVERIFY2(dataFolder.endsWith(QStringLiteral("/AppData/Roaming/qttest/Smetka"), Qt::CaseInsensitive),
             qPrintable(dataFolder));
#else
    // On Unix the folder must lie under the scratch HOME set in initTestCase, which keeps the real
    // home untouched.
    QVERIFY2(dataFolder.startsWith(m_home.path() + QLatin1Char('/')), qPrintable(dataFolder));
    QVERIFY2(dataFolder.endsWith(QStringLiteral("/share/Smetka")), qPrintable(dataFolder));
#endif

    // A trailing slash or a detour through the prefix names the same program folder.
    for (const QString &programFolder : {m_root->filePath(QStringLiteral("bin")),
                                         m_root->filePath(QStringLiteral("bin/")),
                                         m_root->filePath(QStringLiteral("share/../bin"))}) {
        // All three spellings must give the same installed result and the same paths, so locate
        // must treat them as one folder.
        const AppFolder::Locations found = AppFolder::locate(programFolder);
        QVERIFY2(found.installed, qPrintable(programFolder));
        QCOMPARE(found.helpDocument, help);
        QCOMPARE(found.archiveFile, dataFolder + QStringLiteral("/Archiv.txt"));
    }
    // Finding the places creates nothing; an absent archive reads as an empty one.
    QVERIFY(!QFileInfo::exists(dataFolder));
}

void AppFolderTest::binFolderWithoutInstalledHelpIsPortable()
{
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("share/smetka")));
    // share/smetka exists but holds no Ruvek.RTF, so the prefix layout alone is not enough. The
    // copy is portable, and the help path lies beside the program even though no file is there.
    const AppFolder::Locations found = AppFolder::locate(m_root->filePath(QStringLiteral("bin")));
    QVERIFY(!found.installed);
    QCOMPARE(found.helpDocument, m_root->filePath(QStringLiteral("bin/Ruvek.RTF")));
    QCOMPARE(found.archiveFile, m_root->filePath(QStringLiteral("bin/Archiv.txt")));
}

void AppFolderTest::onlyAProgramInBinCountsAsInstalled()
{
    QVERIFY(!makeFile(QStringLiteral("share/smetka/Ruvek.RTF")).isEmpty());
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("Smetka")));
    // The help sits where an installed copy keeps it, but the program folder is Smetka rather than
    // bin, so the copy is portable.
    const AppFolder::Locations found = AppFolder::locate(m_root->filePath(QStringLiteral("Smetka")));
    QVERIFY(!found.installed);
    QCOMPARE(found.archiveFile, m_root->filePath(QStringLiteral("Smetka/Archiv.txt")));
}

void AppFolderTest::programOutsideAnyPrefixIsPortable()
{
    // This test program runs from the build folder, as the portable program does.
    const QString folder = QCoreApplication::applicationDirPath();
    // With no argument, the accessors work from the running test program's own folder, which the
    // test expects to be judged portable.
    QCOMPARE(AppFolder::path(), folder);
    QVERIFY(!AppFolder::isInstalled());
    QCOMPARE(AppFolder::archiveFile(), QDir(folder).filePath(QStringLiteral("Archiv.txt")));
    QCOMPARE(AppFolder::helpDocument(), QDir(folder).filePath(QStringLiteral("Ruvek.RTF")));
    // With the archive kept beside the program, the user data folder under the scratch HOME must
    // not even have been created.
    QVERIFY(!QFileInfo::exists(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
}

// Each row pairs an XDG_DATA_HOME value with the data folder expected for it. The XDG base
// directory rules ignore relative values, so those rows fall back to HOME/.local/share.
void AppFolderTest::relativeXdgDataHomeIsIgnored_data()
{
    QTest::addColumn<QString>("xdgDataHome");
    QTest::addColumn<QString>("expectedData"); // below HOME, or absolute when it starts with '/'

    QTest::newRow("relative") << QStringLiteral("data") << QStringLiteral(".local/share/Smetka");
    QTest::newRow("dot") << QStringLiteral("./share") << QStringLiteral(".local/share/Smetka");
    // An absolute value is used as given, with the application name appended.
    QTest::newRow("absolute") << QStringLiteral("/srv/xdg") << QStringLiteral("/srv/xdg/Smetka");
}

void AppFolderTest::relativeXdgDataHomeIsIgnored()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no XDG base directories.");
#else
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, expectedData);
    QVERIFY(!makeFile(QStringLiteral("share/smetka/Ruvek.RTF")).isEmpty());
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("bin")));

    // Test mode puts the data folder under ~/.qttest whatever the variable says: off for this.
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", xdgDataHome.toUtf8());
    // Test mode is turned off so that the real XDG rules decide where the data folder lies. It
    // goes back on right after locate, so later tests stay in the scratch folder.
    QStandardPaths::setTestModeEnabled(false);
    const AppFolder::Locations found = AppFolder::locate(m_root->filePath(QStringLiteral("bin")));
    QStandardPaths::setTestModeEnabled(true);
    // qgetenv returns a null array for an unset variable. In that case the variable is unset
    // again, rather than left set to an empty value.
    if (before.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", before);

    QVERIFY(found.installed);
    // HOME is m_home, so relative expectations resolve under it. For the row "relative", the
    // archive is expected at m_home/.local/share/Smetka/Archiv.txt.
    const QString folder = expectedData.startsWith(QLatin1Char('/')) ? expectedData
                                                                     : m_home.filePath(expectedData);
    QCOMPARE(found.archiveFile, folder + QStringLiteral("/Archiv.txt"));
#endif
}

void AppFolderTest::installedMarkerKeepsArchiveInUserDataAndHelpBesideProgram()
{
    // The installer's layout: the zip's folder, with installed.txt beside the program.
    const QString help = makeFile(QStringLiteral("Programs/Smetka/Ruvek.RTF"));
    QVERIFY(!help.isEmpty());
    QVERIFY(!makeFile(QStringLiteral("Programs/Smetka/installed.txt")).isEmpty());
    const QString dataFolder = userDataFolder();
    // The data folder must lie outside the test's tree, which shows that the archive really moves
    // out of the program folder.
    QVERIFY2(dataFolder.endsWith(QStringLiteral("/Smetka")) && !dataFolder.startsWith(m_root->path()),
             qPrintable(dataFolder));

    for (const QString &programFolder : {m_root->filePath(QStringLiteral("Programs/Smetka")),
                                         m_root->filePath(QStringLiteral("Programs/Smetka/")),
                                         m_root->filePath(QStringLiteral("Programs/../Programs/Smetka"))}) {
        const AppFolder::Locations found = AppFolder::locate(programFolder);
        QVERIFY2(found.installed, qPrintable(programFolder));
        QCOMPARE(found.helpDocument, help);
        QCOMPARE(found.archiveFile, dataFolder + QStringLiteral("/Archiv.txt"));
    }
    // Nothing is created until the first store, neither the data folder nor a file beside the program.
    QVERIFY(!QFileInfo::exists(dataFolder));
    const QDir programFolder(m_root->filePath(QStringLiteral("Programs/Smetka")));
    // Listing by name without regard to case puts installed.txt before Ruvek.RTF. Any file that
    // locate created would add an entry to this list.
    QCOMPARE(programFolder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase),
             (QStringList{QStringLiteral("installed.txt"), QStringLiteral("Ruvek.RTF")}));
}

void AppFolderTest::removingInstalledMarkerMakesFolderPortable()
{
    QVERIFY(!makeFile(QStringLiteral("Smetka/Ruvek.RTF")).isEmpty());
    const QString marker = makeFile(QStringLiteral("Smetka/installed.txt"));
    QVERIFY(!marker.isEmpty());
    const QString programFolder = m_root->filePath(QStringLiteral("Smetka"));
    // The marker alone makes this plain Smetka folder installed. This is checked before the marker
    // is removed, so the second result reflects only the marker's absence.
    QVERIFY(AppFolder::locate(programFolder).installed);

    // locate looks at the disk on each call; nothing kept from the first call leaves the copy
    // installed.
    QVERIFY(QFile::remove(marker));
    const AppFolder::Locations found = AppFolder::locate(programFolder);
    QVERIFY(!found.installed);
    QCOMPARE(found.archiveFile, m_root->filePath(QStringLiteral("Smetka/Archiv.txt")));
}

void AppFolderTest::installedMarkerMustBeAFile()
{
    QVERIFY(!makeFile(QStringLiteral("Smetka/Ruvek.RTF")).isEmpty());
    // mkpath makes installed.txt a directory, and a directory at the marker's name must not count
    // as the marker.
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("Smetka/installed.txt")));
    const AppFolder::Locations found = AppFolder::locate(m_root->filePath(QStringLiteral("Smetka")));
    QVERIFY(!found.installed);
    QCOMPARE(found.archiveFile, m_root->filePath(QStringLiteral("Smetka/Archiv.txt")));
}

void AppFolderTest::installedMarkerWinsOverPrefixLayout()
{
    // A help document beside the program makes a bin folder portable, unless the marker says
    // the copy is installed; the help it reads is then the one beside it.
    QVERIFY(!makeFile(QStringLiteral("share/smetka/Ruvek.RTF")).isEmpty());
    const QString beside = makeFile(QStringLiteral("bin/Ruvek.RTF"));
    QVERIFY(!beside.isEmpty());
    QVERIFY(!makeFile(QStringLiteral("bin/installed.txt")).isEmpty());
    const AppFolder::Locations found = AppFolder::locate(m_root->filePath(QStringLiteral("bin")));
    // The marker makes the copy installed, so the archive moves to the user data folder. The help
    // stays the one beside the program, not the one under share/smetka.
    QVERIFY(found.installed);
    QCOMPARE(found.helpDocument, beside);
    QCOMPARE(found.archiveFile, userDataFolder() + QStringLiteral("/Archiv.txt"));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, which the application name and applicationDirPath
// used by these tests require.
QTEST_GUILESS_MAIN(AppFolderTest)
#include "tst_appfolder.moc"
