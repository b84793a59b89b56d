#include "app/startinghome.h"

#include "homes/currenthome.h"
#include "homes/homelistdocument.h"
#include "homes/ui/homemessages.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace StartingHome {

Start choose(const Shell::Files &installed, const QString &asked)
{
    const QString dataFolder = QFileInfo(installed.archive).absolutePath();
    Homes::HomeListDocument document(Homes::HomeListDocument::fileIn(dataFolder));
    // A list that cannot be read leaves the data folder the one home, which the start says,
    // with why: the list's own window says it again when it is opened.
    const FileProblem unreadable = document.load();
    const QList<Homes::Home> homes = Homes::HomeListDocument::withDataFolder(document.list());
    const QString remembered = Homes::CurrentHome::remembered(Homes::CurrentHome::fileIn(dataFolder));
    const Homes::CurrentHome::Choice choice = Homes::CurrentHome::choose(homes, remembered, asked);

    Start start{installed, {}, {}, {}};
    start.files.dataFolder = dataFolder;
    const Homes::Home &home = homes.at(choice.index);
    start.current = home.name;
    if (home.folder != QLatin1String(".")) {
        const Homes::HomeFiles files = Homes::filesOf(dataFolder, home);
        start.files.archive = files.archive;
        start.files.priceList = files.priceList;
    }
    if (homes.size() > 1)
        start.homeName = home.name;
    QStringList notices;
    if (unreadable.failed())
        notices << HomeMessages::homeListUnreadable(document.filePath(), unreadable);
    if (choice.askedUnknown)
        notices << QStringLiteral("Обект „%1“ няма в списъка с обекти.").arg(asked);
    if (!notices.isEmpty())
        start.notice = notices.join(QLatin1Char(' ')) + QStringLiteral(" Програмата работи с обект „%1“.").arg(home.name);
    return start;
}

QString askedHome(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption home(QStringList{QStringLiteral("o"), QStringLiteral("obekt")},
                                  QStringLiteral("Обектът, с който програмата започва."), QStringLiteral("име"));
    parser.addOption(home);
    // Anything else on the command line is left alone, as it always was.
    static_cast<void>(parser.parse(arguments));
    return parser.value(home).trimmed();
}

} // namespace StartingHome
