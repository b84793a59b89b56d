/*
 * Tests the list-file layer of Homes as plain functions on bytes and paths: parseHomeList turns
 * the file's bytes into homes plus the lines it keeps or sets aside, serialiseHomeList writes them
 * back, and the two must reach a fixed point. Around them it checks the rules for a new home's
 * folder name, whether a folder stays inside the data folder, the paths of a home's files, the
 * checks on typed homes, and a three-way merge of the list with a copy changed on disk. Folder
 * states and folders shared through links are checked on a real temporary folder. Two describe
 * helpers turn homes and problems into text, so each case compares one string.
 */
#include "homes/homelist.h"
#include "keptlines.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Homes;
using namespace Qt::StringLiterals;

// The lists are used as QTest columns, which need the types known to the meta-type system.
Q_DECLARE_METATYPE(QList<Homes::TypedHome>)
Q_DECLARE_METATYPE(QList<Homes::Home>)

namespace {

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// A home as "3 Вила | Обекти/Вила | ИТН | number | address", its line first.
QString describe(const QList<Home> &homes)
{
    QStringList lines;
    for (const Home &home : homes) {
        lines << QString::number(home.line) + u' '
                     + QStringList{home.name, home.folder, home.meteringPoint, home.customerNumber, home.address}.join(
                         QStringLiteral(" | "));
    }
    return lines.join(u'\n');
}

// Writes each problem as "row N" and a short text for its cause, adding otherRow for SameName,
// SameFolder and SameFolderOnDisk.
QString describe(const QList<HomeProblem> &problems)
{
    QStringList texts;
    for (const HomeProblem &problem : problems) {
        QString text = QStringLiteral("row %1 ").arg(problem.row);
        switch (problem.cause) {
        case HomeCause::NameMissing:
            text += QStringLiteral("no name");
            break;
        case HomeCause::NameTooLong:
            text += QStringLiteral("name too long");
            break;
        case HomeCause::NameSeparator:
            text += QStringLiteral("; in name");
            break;
        case HomeCause::NameComment:
            text += QStringLiteral("# begins name");
            break;
        case HomeCause::SameName:
            text += QStringLiteral("has the name of row %1").arg(problem.otherRow);
            break;
        case HomeCause::FolderOutside:
            text += QStringLiteral("folder outside");
            break;
        case HomeCause::FolderSeparator:
            text += QStringLiteral("; in folder");
            break;
        case HomeCause::SameFolder:
            text += QStringLiteral("has the folder of row %1").arg(problem.otherRow);
            break;
        case HomeCause::DetailSeparator:
            text += QStringLiteral("; in a detail");
            break;
        case HomeCause::FolderDevice:
            text += QStringLiteral("folder names a device");
            break;
        case HomeCause::SameFolderOnDisk:
            text += QStringLiteral("is the folder of row %1 on disk").arg(problem.otherRow);
            break;
        }
        texts << text;
    }
    return texts.join(u'\n');
}

Home home(const QString &name, const QString &folder)
{
    Home made;
    made.name = name;
    made.folder = folder;
    return made;
}

// Eighty characters: the longest name a line may hold and the longest folder name a new home gets,
// as the cases below show.
const QString eighty(80, u'я');

} // namespace

class HomeListTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void serialise_data();
    void serialise();
    void roundTrip_data();
    void roundTrip();
    void newHomeFolder_data();
    void newHomeFolder();
    void insideDataFolder_data();
    void insideDataFolder();
    void filesOfAHome();
    void readTypedHomes_data();
    void readTypedHomes();
    void typedHomesAreCleaned();
    void mergeHomes_data();
    void mergeHomes();
    void handWrittenDeviceFolderCannotBeUsed();
    void folderUnderAFileCannotBeMade();
    void foldersSharedThroughLinks_data();
    void foldersSharedThroughLinks();
};

void HomeListTest::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("homes");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("superseded");
    QTest::addColumn<bool>("cp1251");

    // Only the first four ";" split fields; everything after the fourth is the address, ";"
    // included.
    QTest::newRow("every field, address with ;")
        << utf8(QStringLiteral("Апартамент;.;32Z1400000123456;3000123456;София, ул. Шипка 6; вх. А\r\n"))
        << QStringLiteral("1 Апартамент | . | 32Z1400000123456 | 3000123456 | София, ул. Шипка 6; вх. А") << QString()
        << QString() << false;
    QTest::newRow("details left out, blanks around fields, each line end")
        << utf8(QStringLiteral(" Вила ; Обекти/Вила \nГараж;Обекти/Гараж;;\rБаба;Обекти/Баба;;;село\r\n"))
        << QStringLiteral("1 Вила | Обекти/Вила |  |  | \n2 Гараж | Обекти/Гараж |  |  | \n"
                          "3 Баба | Обекти/Баба |  |  | село")
        << QString() << QString() << false;
    // Folders are cleaned: "\\" is read as "/", and trailing and repeated separators and "./"
    // parts go.
    QTest::newRow("folders cleaned, \\ read as /")
        << utf8(QStringLiteral("А;./\nБ;Обекти\\\\Б\\\nВ;Обекти/./В//\n"))
        << QStringLiteral("1 А | . |  |  | \n2 Б | Обекти/Б |  |  | \n3 В | Обекти/В |  |  | ") << QString()
        << QString() << false;
    QTest::newRow("blanks a cleaning bares go, and what they hid counts")
        << utf8(QStringLiteral("Х;a /\nY;./ ../x\nZ;./ /abs\n"))
        << QStringLiteral("1 Х | a |  |  | ") << QStringLiteral("?2 Y;./ ../x\n?3 Z;./ /abs") << QString() << false;
    QTest::newRow("comments and blank lines")
        << utf8(QStringLiteral("# домовете\n\n   \n  # още\nВила;Обекти/Вила\n"))
        << QStringLiteral("5 Вила | Обекти/Вила |  |  | ") << QStringLiteral("#1 # домовете\n#4   # още") << QString()
        << false;
    QTest::newRow("lines that are no home")
        << utf8(QStringLiteral("само име\n;Обекти/Без име\nВила;\nВила; \nАбс;/home/x\nДиск;C:\\Обекти\n"
                               "Горе;../Друг\nСредата;Обекти/../Обекти/А\nДълго;%1\n%2x;Обекти/Х\n%2;Обекти/Я\n")
                    .arg(QStringLiteral("Обекти/Дълго"), eighty))
        << QStringLiteral("9 Дълго | Обекти/Дълго |  |  | \n11 %1 | Обекти/Я |  |  | ").arg(eighty)
        << QStringLiteral("?1 само име\n?2 ;Обекти/Без име\n?3 Вила;\n?4 Вила; \n?5 Абс;/home/x\n"
                          "?6 Диск;C:\\Обекти\n?7 Горе;../Друг\n?8 Средата;Обекти/../Обекти/А\n?10 %1x;Обекти/Х")
               .arg(eighty)
        << QString() << false;
    // A later line with the same name, letter case aside, wins: the earlier one moves to
    // superseded and the later keeps its own spelling.
    QTest::newRow("a later line of the same name, letter case aside")
        << utf8(QStringLiteral("Вила;Обекти/Стара\nАпартамент;.\nВИЛА;Обекти/Вила;123\n"))
        << QStringLiteral("2 Апартамент | . |  |  | \n3 ВИЛА | Обекти/Вила | 123 |  | ") << QString()
        << QStringLiteral("?1 Вила;Обекти/Стара") << false;
    // The same holds for a folder, compared after cleaning and regardless of letter case.
    QTest::newRow("a later line on the same folder, cleaned, letter case aside")
        << utf8(QStringLiteral("Вила;Обекти/Вила\nАпартамент;.\nКъща;обекти/вила/\n"))
        << QStringLiteral("2 Апартамент | . |  |  | \n3 Къща | обекти/вила |  |  | ") << QString()
        << QStringLiteral("?1 Вила;Обекти/Вила") << false;
    QTest::newRow("one line sets aside one of its name and one of its folder")
        << utf8(QStringLiteral("Вила;Обекти/А\nКъща;Обекти/Б\nВила;Обекти/Б\n"))
        << QStringLiteral("3 Вила | Обекти/Б |  |  | ") << QString()
        << QStringLiteral("?1 Вила;Обекти/А\n?2 Къща;Обекти/Б") << false;
    // A line in Windows-1251 is read in that encoding on its own, the UTF-8 line before it is read
    // as UTF-8, and readAsCp1251 is set.
    QTest::newRow("a Windows-1251 line among UTF-8 ones")
        << (utf8(QStringLiteral("Вила;Обекти/Вила\n")) + QByteArray("\xC1\xE0\xE1\xE0;\xCE\xE1\xE5\xEA\xF2\xE8/\xC1\r\n"))
        << QStringLiteral("1 Вила | Обекти/Вила |  |  | \n2 Баба | Обекти/Б |  |  | ") << QString() << QString()
        << true;
    // A leading UTF-8 byte-order mark is skipped and does not become part of the first name.
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + utf8(QStringLiteral("Вила;Обекти/Вила\r\n"))
        << QStringLiteral("1 Вила | Обекти/Вила |  |  | ") << QString() << QString() << false;
    // Empty input gives empty lists and leaves readAsCp1251 unset.
    QTest::newRow("empty") << QByteArray() << QString() << QString() << QString() << false;
}

void HomeListTest::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, homes);
    QFETCH(QString, kept);
    QFETCH(QString, superseded);
    QFETCH(bool, cp1251);

    const HomeList list = parseHomeList(bytes);
    QCOMPARE(describe(list.homes), homes);
    QCOMPARE(describe(list.kept), kept);
    QCOMPARE(describe(list.superseded), superseded);
    QCOMPARE(list.readAsCp1251, cp1251);
}

void HomeListTest::serialise_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("stored");

    // Kept lines are written before all homes whatever their place in the input, every line ends
    // in CRLF, and trailing empty details are left off while an empty detail before a filled one
    // stays.
    QTest::newRow("kept lines first, homes in their order, empty details left out")
        << utf8(QStringLiteral("Вила;Обекти/Вила;;;\n# домовете\nАпартамент;.;;3000123456\nнещо\n"
                               "Гараж;Обекти/Гараж;;;ул. 1; двор\n"))
        << utf8(QStringLiteral("# домовете\r\nнещо\r\nВила;Обекти/Вила\r\nАпартамент;.;;3000123456\r\n"
                               "Гараж;Обекти/Гараж;;;ул. 1; двор\r\n"));
    // "B;A" supersedes the line before it by its folder, so that line is dropped on write.
    QTest::newRow("superseded lines dropped, Windows-1251 written as UTF-8")
        << QByteArray("\xC1;A\nB;A\n") << QByteArray("B;A\r\n");
    // Both marks are written back in front of the kept line.
    QTest::newRow("a mark beginning the first kept line stays")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx\n") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx\r\n");
    // Blank lines alone give an empty file.
    QTest::newRow("nothing") << QByteArray("\n\n") << QByteArray();
}

void HomeListTest::serialise()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, stored);
    QCOMPARE(serialiseHomeList(parseHomeList(bytes)), stored);
}

void HomeListTest::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a household")
        << utf8(QStringLiteral("# домовете\nАпартамент;.;32Z1;300;София; вх. А\nВила;Обекти/Вила\nнещо;\n"));
    QTest::newRow("superseded and Windows-1251")
        << QByteArray("\xC1\xE0\xE1\xE0;A\nX;A;1\n# \xEA\r\n;\r;;;\n");
    QTest::newRow("marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF;x\n\xEF\xBB\xBFY;y\n");
}

void HomeListTest::roundTrip()
{
    QFETCH(QByteArray, bytes);
    // Parsing, storing and parsing once settles the list; storing and parsing again must give back
    // that same list and those same bytes.
    const HomeList once = parseHomeList(serialiseHomeList(parseHomeList(bytes)));
    const QByteArray stored = serialiseHomeList(once);
    QCOMPARE(parseHomeList(stored), once);
    QCOMPARE(serialiseHomeList(parseHomeList(stored)), stored);
    // The homes themselves survive the first store.
    const QList<Home> read = parseHomeList(bytes).homes;
    QCOMPARE(once.homes.size(), read.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        Home renumbered = read[i];
        // Line numbers change on store, since kept lines move to the top, so they are the one
        // thing left out of the comparison.
        renumbered.line = once.homes[i].line;
        QCOMPARE(once.homes[i], renumbered);
    }
}

void HomeListTest::newHomeFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<Home>>("homes");
    QTest::addColumn<QString>("folder");

    const QString seventyNine(79, u'я');
    QTest::newRow("a plain name") << QStringLiteral("Вила") << QList<Home>{} << QStringLiteral("Обекти/Вила");
    QTest::newRow("forbidden characters")
        << QStringLiteral("a<b>c:d\"e/f\\g|h?i*j;k\tl") << QList<Home>{} << QStringLiteral("Обекти/a_b_c_d_e_f_g_h_i_j_k_l");
    // Leading blanks go, while each trailing dot and blank is replaced with "_": ". ." at the end
    // gives "___".
    QTest::newRow("dots and blanks at the end") << QStringLiteral(" Вила. .") << QList<Home>{}
                                                 << QStringLiteral("Обекти/Вила___");
    // A name with nothing left after trimming gives the folder "_".
    QTest::newRow("nothing left") << QStringLiteral("  ") << QList<Home>{} << QStringLiteral("Обекти/_");
    QTest::newRow("a device name") << QStringLiteral("con") << QList<Home>{} << QStringLiteral("Обекти/_con");
    QTest::newRow("a device name with an extension")
        << QStringLiteral("LPT9.txt") << QList<Home>{} << QStringLiteral("Обекти/_LPT9.txt");
    // Device names, with or without an extension and in any letter case, get "_" in front; COM0 is
    // not one of them, while COM followed by a superscript digit is.
    QTest::newRow("no device name") << QStringLiteral("COM0") << QList<Home>{} << QStringLiteral("Обекти/COM0");
    QTest::newRow("COM1 to 9") << QStringLiteral("Com5") << QList<Home>{} << QStringLiteral("Обекти/_Com5");
    QTest::newRow("COM with a superscript") << QStringLiteral("COM²") << QList<Home>{} << QStringLiteral("Обекти/_COM²");
    QTest::newRow("the console's input") << QStringLiteral("conin$") << QList<Home>{} << QStringLiteral("Обекти/_conin$");
    QTest::newRow("the console's output") << QStringLiteral("CONOUT$") << QList<Home>{}
                                          << QStringLiteral("Обекти/_CONOUT$");
    // Taken folders are compared regardless of letter case; " (2)" is taken too, so the count goes
    // on to " (3)".
    QTest::newRow("taken, letter case aside")
        << QStringLiteral("Вила") << QList<Home>{home(QStringLiteral("x"), QStringLiteral("обекти/вила")),
                                                 home(QStringLiteral("y"), QStringLiteral("Обекти/Вила (2)"))}
        << QStringLiteral("Обекти/Вила (3)");
    // A longer name is cut to 80 characters.
    QTest::newRow("long name") << QString(90, u'я') << QList<Home>{} << QStringLiteral("Обекти/") + eighty;
    // With the suffix the folder name stays at 80: 76 characters plus " (2)".
    QTest::newRow("long name taken")
        << eighty << QList<Home>{home(QStringLiteral("x"), QStringLiteral("Обекти/") + eighty)}
        << QStringLiteral("Обекти/%1 (2)").arg(QString(76, u'я'));
    // Cutting 79 characters plus ".x" to 80 leaves a trailing ".", which is then replaced with
    // "_".
    QTest::newRow("cut before a dot")
        << seventyNine + QStringLiteral(".x") << QList<Home>{} << QStringLiteral("Обекти/") + seventyNine + u'_';
    // 79 characters plus an emoji of two UTF-16 units would be 81, so the whole pair is dropped
    // rather than cut through, leaving 79.
    QTest::newRow("a pair of surrogates never split")
        << QString(79, u'a') + QStringLiteral("😀") << QList<Home>{} << QStringLiteral("Обекти/") + QString(79, u'a');
}

void HomeListTest::newHomeFolder()
{
    QFETCH(QString, name);
    QFETCH(QList<Home>, homes);
    QFETCH(QString, folder);
    QCOMPARE(Homes::newHomeFolder(name, homes), folder);
    // The folder is one a line of the file holds as it is.
    const HomeList read = parseHomeList(utf8(QStringLiteral("x;") + folder));
    QCOMPARE(read.homes.size(), 1);
    // The folder must come back unchanged, so newHomeFolder never gives anything the parser would
    // clean or refuse.
    QCOMPARE(read.homes.constFirst().folder, folder);
}

void HomeListTest::insideDataFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("inside");
    QTest::newRow("itself") << QStringLiteral(".") << true;
    QTest::newRow("below") << QStringLiteral("Обекти/Вила") << true;
    // Unlike a line of the file, a path through ".." counts as inside so long as it ends under the
    // data folder.
    QTest::newRow("climbs out and back") << QStringLiteral("Обекти/../Вила") << true;
    QTest::newRow("\\ as separator") << QStringLiteral("Обекти\\Вила") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("above") << QStringLiteral("..") << false;
    QTest::newRow("beside") << QStringLiteral("Обекти/../../Друг") << false;
    QTest::newRow("absolute") << QStringLiteral("/home/x") << false;
    // Both "/" and "\\" can start an absolute path, and a drive letter counts as outside even with
    // no separator after it.
    QTest::newRow("absolute with \\") << QStringLiteral("\\\\server\\share") << false;
    QTest::newRow("drive") << QStringLiteral("C:\\Обекти") << false;
    QTest::newRow("drive relative") << QStringLiteral("d:Обекти") << false;
}

void HomeListTest::insideDataFolder()
{
    QFETCH(QString, folder);
    QFETCH(bool, inside);
    // Each case is checked for a nested data folder and for the root, so the answer depends on the
    // relative path alone, not on how deep the data folder is.
    QCOMPARE(Homes::insideDataFolder(QStringLiteral("/data/Smetka"), folder), inside);
    QCOMPARE(Homes::insideDataFolder(QStringLiteral("/"), folder), inside);
}

void HomeListTest::filesOfAHome()
{
    // A trailing "/" on the data folder does not double the separator; Archiv.txt and Ceni.txt sit
    // directly in the home's folder, which for "." is the data folder itself.
    const HomeFiles villa = filesOf(QStringLiteral("/data/Smetka/"), home(QStringLiteral("Вила"), QStringLiteral("Обекти/Вила")));
    QCOMPARE(villa.archive, QStringLiteral("/data/Smetka/Обекти/Вила/Archiv.txt"));
    QCOMPARE(villa.priceList, QStringLiteral("/data/Smetka/Обекти/Вила/Ceni.txt"));
    const HomeFiles flat = filesOf(QStringLiteral("/data/Smetka"), home(QStringLiteral("А"), QStringLiteral(".")));
    QCOMPARE(flat.archive, QStringLiteral("/data/Smetka/Archiv.txt"));
    QCOMPARE(flat.priceList, QStringLiteral("/data/Smetka/Ceni.txt"));
    // Absolute as the system makes it: on Windows the drive of the working folder comes first.
    QCOMPARE(homeFolderPath(QStringLiteral("/data/./Smetka"), home(QStringLiteral("А"), QStringLiteral("."))),
             QFileInfo(QStringLiteral("/data/Smetka")).absoluteFilePath());
}

void HomeListTest::readTypedHomes_data()
{
    QTest::addColumn<QList<TypedHome>>("typed");
    QTest::addColumn<QString>("problems");

    const auto typed = [](const QString &name, const QString &folder, const QString &meteringPoint = {},
                          const QString &customerNumber = {}) {
        // Every typed home carries an address with ";", which the address may hold, unlike the
        // other fields.
        return TypedHome{name, folder, meteringPoint, customerNumber, QStringLiteral("ул. 1; вх. А")};
    };
    QTest::newRow("good") << QList<TypedHome>{typed(QStringLiteral("Апартамент"), QStringLiteral(".")),
                                              typed(QStringLiteral("Вила"), QStringLiteral("Обекти/Вила"))}
                          << QString();
    // A name of only blanks and line breaks counts as missing; rows here are numbered from 0, not
    // as lines of a file.
    QTest::newRow("name missing") << QList<TypedHome>{typed(QStringLiteral(" \n "), QStringLiteral("."))}
                                  << QStringLiteral("row 0 no name");
    QTest::newRow("name too long") << QList<TypedHome>{typed(eighty, QStringLiteral("a")),
                                                       typed(eighty + u'я', QStringLiteral("b"))}
                                   << QStringLiteral("row 1 name too long");
    QTest::newRow("; in the name") << QList<TypedHome>{typed(QStringLiteral("а;б"), QStringLiteral("a"))}
                                   << QStringLiteral("row 0 ; in name");
    // The name is trimmed before the "#" check, so " #1" is refused.
    QTest::newRow("# begins the name") << QList<TypedHome>{typed(QStringLiteral(" #1"), QStringLiteral("a"))}
                                       << QStringLiteral("row 0 # begins name");
    // Names are trimmed before they are compared, so "ВИЛА " clashes with row 0.
    QTest::newRow("the same name, letter case aside")
        << QList<TypedHome>{typed(QStringLiteral("Вила"), QStringLiteral("a")), typed(QStringLiteral("б"), QStringLiteral("b")),
                            typed(QStringLiteral("ВИЛА "), QStringLiteral("c"))}
        << QStringLiteral("row 2 has the name of row 0");
    // An empty folder, an absolute one, one climbing above through ".." and a drive-relative one
    // all count as outside.
    QTest::newRow("folder outside")
        << QList<TypedHome>{typed(QStringLiteral("а"), QString()), typed(QStringLiteral("б"), QStringLiteral("/tmp")),
                            typed(QStringLiteral("в"), QStringLiteral("a/../..")), typed(QStringLiteral("г"), QStringLiteral("C:x"))}
        << QStringLiteral("row 0 folder outside\nrow 1 folder outside\nrow 2 folder outside\nrow 3 folder outside");
    QTest::newRow("; in the folder") << QList<TypedHome>{typed(QStringLiteral("а"), QStringLiteral("a;b"))}
                                     << QStringLiteral("row 0 ; in folder");
    // Any part of the path counts, the extension does not help, and a superscript digit counts
    // like a plain one; COM0 and CONSOLE are not device names.
    QTest::newRow("device names")
        << QList<TypedHome>{typed(QStringLiteral("а"), QStringLiteral("CON")),
                            typed(QStringLiteral("б"), QStringLiteral("Обекти/com¹")),
                            typed(QStringLiteral("в"), QStringLiteral("conin$/Вила")),
                            typed(QStringLiteral("г"), QStringLiteral("Обекти/CONOUT$.txt")),
                            typed(QStringLiteral("д"), QStringLiteral("Обекти/lpt9")),
                            typed(QStringLiteral("е"), QStringLiteral("Обекти/COM0")),
                            typed(QStringLiteral("ж"), QStringLiteral("Обекти/CONSOLE"))}
        << QStringLiteral("row 0 folder names a device\nrow 1 folder names a device\nrow 2 folder names a device\n"
                          "row 3 folder names a device\nrow 4 folder names a device");
    // "x/.." cleans to ".", so it clashes with row 1.
    QTest::newRow("the same folder once cleaned, letter case aside")
        << QList<TypedHome>{typed(QStringLiteral("а"), QStringLiteral("Обекти/А")), typed(QStringLiteral("б"), QStringLiteral(".")),
                            typed(QStringLiteral("в"), QStringLiteral("обекти\\а\\")), typed(QStringLiteral("г"), QStringLiteral("x/..")) }
        << QStringLiteral("row 2 has the folder of row 0\nrow 3 has the folder of row 1");
    QTest::newRow("; in a detail")
        << QList<TypedHome>{typed(QStringLiteral("а"), QStringLiteral("a"), QStringLiteral("1;2")),
                            typed(QStringLiteral("б"), QStringLiteral("b"), {}, QStringLiteral("1;2"))}
        << QStringLiteral("row 0 ; in a detail\nrow 1 ; in a detail");
    // Every problem of a row is listed, in the order name, folder, detail.
    QTest::newRow("several in one row, by row")
        << QList<TypedHome>{typed(QStringLiteral("а"), QStringLiteral("a")), typed(QString(), QStringLiteral("A"), QStringLiteral(";"))}
        << QStringLiteral("row 1 no name\nrow 1 has the folder of row 0\nrow 1 ; in a detail");
}

void HomeListTest::readTypedHomes()
{
    QFETCH(QList<TypedHome>, typed);
    QFETCH(QString, problems);
    const TypedHomes read = Homes::readTypedHomes(typed);
    QCOMPARE(describe(read.problems), problems);
    // Any problem means no homes are given back at all.
    QCOMPARE(read.homes.size(), problems.isEmpty() ? typed.size() : 0);
}

void HomeListTest::typedHomesAreCleaned()
{
    // Blanks and line breaks around each field go, and a line break inside one becomes a single
    // blank, so the address reads "ул. 1; вх. А".
    const TypedHomes read = Homes::readTypedHomes(
        {{QStringLiteral(" Вила\n"), QStringLiteral(" Обекти\\Вила\\ "), QStringLiteral(" 32Z1 "), QStringLiteral("\r\n300"),
          QStringLiteral("ул. 1;\r\nвх. А ")},
         {QStringLiteral("Апартамент"), QStringLiteral("./"), {}, {}, {}}});
    QVERIFY(read.problems.isEmpty());
    QCOMPARE(describe(read.homes), QStringLiteral("0 Вила | Обекти/Вила | 32Z1 | 300 | ул. 1; вх. А\n0 Апартамент | . |  |  | "));
    // As stored, the file reads back the same homes.
    HomeList list;
    list.homes = read.homes;
    const HomeList back = parseHomeList(serialiseHomeList(list));
    QCOMPARE(describe(back.homes), QStringLiteral("1 Вила | Обекти/Вила | 32Z1 | 300 | ул. 1; вх. А\n2 Апартамент | . |  |  | "));
    QVERIFY(back.kept.isEmpty());
}

void HomeListTest::mergeHomes_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("edited");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QByteArray>("merged");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QStringList>("replaced"); // the other's changes that this copy's stand in for

    // The list both copies started from, shared by every case.
    const QByteArray read("A;.\r\nB;b\r\nC;c\r\n");
    // Homes added on disk follow all of this copy's homes and are named in others.
    QTest::newRow("each added a home")
        << read << QByteArray("A;.\nB;b\nC;c\nD;d\n") << QByteArray("A;.\nB;b\nE;e\nC;c\n")
        << QByteArray("A;.\r\nB;b\r\nC;c\r\nD;d\r\nE;e\r\n") << QStringList{QStringLiteral("E")} << QStringList{};
    QTest::newRow("one changed there, another here")
        << read << QByteArray("A;.\nB;b;1\nC;c\n") << QByteArray("A;.\nB;b\nC;c;2\n")
        << QByteArray("A;.\r\nB;b;1\r\nC;c;2\r\n") << QStringList{QStringLiteral("C")} << QStringList{};
    // When both sides changed the same home, this copy's version is kept and the home is named in
    // replaced.
    QTest::newRow("the same changed in both: this copy's")
        << read << QByteArray("A;.\nB;b;1\nC;c\n") << QByteArray("A;.\nB;b;2\nC;c\n")
        << QByteArray("A;.\r\nB;b;1\r\nC;c\r\n") << QStringList{} << QStringList{QStringLiteral("B")};
    QTest::newRow("removed here, untouched there")
        << read << QByteArray("A;.\nC;c\n") << read << QByteArray("A;.\r\nC;c\r\n") << QStringList{} << QStringList{};
    // A removal here gives way to a change on disk: B comes back, after the remaining homes.
    QTest::newRow("removed here, changed there: the other's stays")
        << read << QByteArray("A;.\nC;c\n") << QByteArray("A;.\nB;b;2\nC;c\n")
        << QByteArray("A;.\r\nC;c\r\nB;b;2\r\n") << QStringList{QStringLiteral("B")} << QStringList{};
    QTest::newRow("removed there, untouched here")
        << read << read << QByteArray("A;.\nC;c\n") << QByteArray("A;.\r\nC;c\r\n") << QStringList{} << QStringList{};
    // A rename that only changes letter case still matches A, so B's change on disk is taken
    // alongside it.
    QTest::newRow("renamed in letter case here")
        << read << QByteArray("a;.\nB;b\nC;c\n") << QByteArray("A;.\nB;b;2\nC;c\n")
        << QByteArray("a;.\r\nB;b;2\r\nC;c\r\n") << QStringList{QStringLiteral("B")} << QStringList{};
    // E on disk takes the folder D, which is d regardless of case, so this copy's D wins and E is
    // replaced.
    QTest::newRow("added on the same folder in both: this copy's")
        << read << QByteArray("A;.\nB;b\nC;c\nD;d\n") << QByteArray("A;.\nB;b\nC;c\nE;D\n")
        << QByteArray("A;.\r\nB;b\r\nC;c\r\nD;d\r\n") << QStringList{} << QStringList{QStringLiteral("E")};
    // C moved on disk to x, the folder B moved to here, so C's move is dropped and C stays on c.
    QTest::newRow("moved there onto a folder moved to here")
        << read << QByteArray("A;.\nB;x\nC;c\n") << QByteArray("A;.\nB;b\nC;x\n")
        << QByteArray("A;.\r\nB;x\r\nC;c\r\n") << QStringList{} << QStringList{QStringLiteral("C")};
}

void HomeListTest::mergeHomes()
{
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, edited);
    QFETCH(QByteArray, onDisk);
    QFETCH(QByteArray, merged);
    QFETCH(QStringList, others);
    QFETCH(QStringList, replaced);

    HomeList result;
    // The arguments are the list as read, as edited here, and as found on disk now.
    const MergedHomes homes
        = Homes::mergeHomes(parseHomeList(read).homes, parseHomeList(edited).homes, parseHomeList(onDisk).homes);
    result.homes = homes.homes;
    QCOMPARE(serialiseHomeList(result), merged);
    QCOMPARE(homes.others, others);
    QCOMPARE(homes.replaced, replaced);
}

// A folder written by hand into the file is read as it stands; its state says it cannot be used.
void HomeListTest::handWrittenDeviceFolderCannotBeUsed()
{
    // The parser lets device names through; only folderStateOf, which looks at the path, gives
    // DeviceName, while an ordinary folder not made yet is Missing.
    const HomeList list = parseHomeList(u"Дом;CON\r\nВила;Обекти/COM¹\r\nКъща;Обекти/Къща\r\n"_s.toUtf8());
    QCOMPARE(list.homes.size(), 3);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(folderStateOf(dir.path(), list.homes[0]).cause, FolderCause::DeviceName);
    QCOMPARE(folderStateOf(dir.path(), list.homes[1]).cause, FolderCause::DeviceName);
    QCOMPARE(folderStateOf(dir.path(), list.homes[2]).cause, FolderCause::Missing);
}

// A home's folder under "Обекти" where "Обекти" is a file: no store could make it, so the
// window says so from the start instead of promising to make it.
void HomeListTest::folderUnderAFileCannotBeMade()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeAll(dir.filePath(u"Обекти"_s), "a file\r\n");
    const HomeList list = parseHomeList(u"Вила;Обекти/Вила\r\nКъща;Обекти/Къща/Горе\r\nГараж;Гараж\r\n"_s.toUtf8());
    // The folder right under Обекти and the one two levels down both report the file Обекти
    // itself, in native separators.
    for (const int home : {0, 1}) {
        const FolderState state = folderStateOf(dir.path(), list.homes[home]);
        QCOMPARE(state.cause, FolderCause::NotAFolder);
        QCOMPARE(state.path, QDir::toNativeSeparators(dir.filePath(u"Обекти"_s)));
    }
    // Гараж lies outside Обекти, so it is only Missing.
    QCOMPARE(folderStateOf(dir.path(), list.homes[2]).cause, FolderCause::Missing);
}

void HomeListTest::foldersSharedThroughLinks_data()
{
    // The data folder holds the folders Обекти/Вила and Обекти/Къща, the link Обекти/Дом to the
    // data folder and the link Обекти/Вила2 to Обекти/Вила; each row a home's folder.
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("problems"); // row -1 is the data folder
    QTest::newRow("folders of their own") << QStringList{u"."_s, u"Обекти/Вила"_s, u"Обекти/Къща"_s} << QString();
    QTest::newRow("not made yet") << QStringList{u"Обекти/Нова"_s, u"Обекти/Вила"_s} << QString();
    // The data folder's own home on "." is the earlier row, so the link's row points at row 0.
    QTest::newRow("a link to the data folder, its home listed")
        << QStringList{u"."_s, u"Обекти/Дом"_s} << u"row 1 is the folder of row 0 on disk"_s;
    // With no home listed on ".", the clash is reported against row -1.
    QTest::newRow("a link to the data folder, its home not listed") << QStringList{u"Обекти/Дом"_s} << u"row 0 is the folder of row -1 on disk"_s;
    QTest::newRow("a link to another home's folder")
        << QStringList{u"Обекти/Вила"_s, u"Обекти/Къща"_s, u"Обекти/Вила2"_s} << u"row 2 is the folder of row 0 on disk"_s;
    // The earlier row is kept and the later one reported, whichever of the two is the link.
    QTest::newRow("the link first") << QStringList{u"Обекти/Вила2"_s, u"Обекти/Вила"_s} << u"row 1 is the folder of row 0 on disk"_s;
}

void HomeListTest::foldersSharedThroughLinks()
{
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a shortcut on Windows, which the system does not follow");
#endif
    QFETCH(QStringList, folders);
    QFETCH(QString, problems);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir data(dir.path());
    QVERIFY(data.mkpath(u"Обекти/Вила"_s) && data.mkpath(u"Обекти/Къща"_s));
    QVERIFY(QFile::link(data.path(), data.filePath(u"Обекти/Дом"_s)));
    QVERIFY(QFile::link(data.filePath(u"Обекти/Вила"_s), data.filePath(u"Обекти/Вила2"_s)));

    QList<Home> homes;
    for (const QString &folder : std::as_const(folders))
        homes.append(Home{u"Обект %1"_s.arg(homes.size() + 1), folder, {}, {}, {}, 0});
    QCOMPARE(describe(foldersSharedOnDisk(data.path(), homes)), problems);
}

QTEST_GUILESS_MAIN(HomeListTest)
#include "tst_homelist.moc"
