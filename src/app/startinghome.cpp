#include "app/startinghome.h"

#include "homes/currenthome.h"
#include "homes/homelistdocument.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace StartingHome {

Start choose(const Shell::Files &installed, const QString &asked)
{
    const QString dataFolder = QFileInfo(installed.archive).absolutePath();
    Homes::HomeListDocument document(Homes::HomeListDocument::fileIn(dataFolder));
    // A list that cannot be read leaves the data folder the one home; the list's own window
    // says why when it is opened.
    static_cast<void>(document.load());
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
    if (choice.askedUnknown)
        start.notice = QStringLiteral("Обект „%1“ няма в списъка с обекти. Програмата работи с обект „%2“.")
                           .arg(asked, home.name);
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
