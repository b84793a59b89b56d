/*
 * Builds the texts shown by the invoice check and by the price list's messages. Each function
 * makes a QString from a result or a problem, and nothing is stored but the noun shared by the
 * kept-list sentences. A problem arrives as a cause enum, and each switch maps its causes to a
 * sentence, falling back to the row prefix or an empty string for any other value. Days go through
 * dateText, and money goes through CurrencySign with the caller's decimal point, so all messages
 * write figures alike.
 */
#include "invoice/ui/invoicemessages.h"

#include "core/daytext.h"
#include "invoice/checkform.h"
#include "widgets/currencysign.h"
#include "widgets/filemessages.h"
#include "widgets/keptlistmessages.h"

namespace InvoiceMessages {

using Invoice::CheckCause;
using Invoice::Reading;
using Money::Zone;

namespace {

// The list's noun in the sentences every kept list says.
const QString noun = QStringLiteral("цените");

} // namespace

QString dateText(QDate date)
{
    // Every day in these messages goes through here, so all of them write dates one way.
    return DayText::of(date);
}

QString zoneName(Zone zone)
{
    // Any zone other than Day is named as the night zone.
    return zone == Zone::Day ? QStringLiteral("дневна") : QStringLiteral("нощна");
}

QString priceListUnreadable(const QString &path, const FileProblem &problem)
{
    // The noun makes the shared kept-list sentences speak of the prices.
    return KeptListMessages::unreadable(noun, path, problem);
}

QString priceListNotStored(const QString &path, const Invoice::PriceListDocument::StoreResult &result)
{
    // Only a write refused for size gets its own text. sizeLimit is divided by 1024 × 1024 in
    // whole numbers, so 5 242 880 bytes shows as 5 MB, and a limit of 1.5 MB would show as 1.
    if (result.failedStep == KeptFile::Step::Writing && result.problem.cause == FileCause::TooLarge)
        return QStringLiteral("Цените не са записани във файла %1: записан, списъкът би бил по-голям от %2 MB "
                              "(с неразпознатите редове, бележките и знаците за край на ред CR LF). Съкратете "
                              "бележките или махнете излишното от файла. Файлът е такъв, какъвто беше.")
            .arg(FileMessages::quoted(path))
            .arg(result.problem.sizeLimit / (qint64{1024} * 1024));
    // Every other failed store uses the shared kept-list sentence.
    return KeptListMessages::notStored(noun, path, result);
}

QString priceListMerged(const QString &backupPath, const QList<QDate> &othersKept, const QList<QDate> &replaced)
{
    // The dates are joined by commas, each written by dateText.
    const auto dates = [](const QList<QDate> &days) {
        QStringList texts;
        for (const QDate day : days)
            texts << dateText(day);
        return texts.join(QStringLiteral(", "));
    };
    // The backup sentence comes first; the sentences on rows kept from others and on rows changed
    // on both sides follow only when their lists are not empty.
    QString text = priceListBackedUp(backupPath);
    if (!othersKept.isEmpty())
        text += KeptListMessages::othersKept(QStringLiteral("Редовете"), QStringLiteral("изтрити"), dates(othersKept));
    if (!replaced.isEmpty())
        text += KeptListMessages::bothChanged((replaced.size() == 1 ? QStringLiteral("Редът от %1 е променен")
                                                                    : QStringLiteral("Редовете от %1 са променени"))
                                                  .arg(dates(replaced)));
    return text;
}

QString priceListReformatted(const QString &backupPath)
{
    return KeptListMessages::reformatted(noun, backupPath);
}

QString priceListRecoded(const QString &backupPath)
{
    return KeptListMessages::recoded(noun, backupPath);
}

QString supersededRows(qsizetype count)
{
    return QStringLiteral("Редове с повторена дата във файла: %1 (важи последният ред на датата; по-ранните "
                          "отпадат при записване).")
        .arg(count);
}

QString priceListSupersededDropped(const QString &backupPath)
{
    return KeptListMessages::supersededDropped(noun, QStringLiteral("повторена дата"), backupPath);
}

QString priceListBackedUp(const QString &backupPath)
{
    return KeptListMessages::backedUp(noun, backupPath);
}

QString rowProblem(const Invoice::RowProblem &problem)
{
    // row and component are zero-based and shown one-based; a negative component means a problem
    // with the whole row. For example, row 2 with component 0 gives the prefix for row 3,
    // component 1.
    QString row = problem.component < 0
                      ? QStringLiteral("Ред %1: ").arg(problem.row + 1)
                      : QStringLiteral("Ред %1, компонент %2: ").arg(problem.row + 1).arg(problem.component + 1);
    // The price wording is used only by the two price causes.
    const QString price = problem.zone == Zone::Day ? QStringLiteral("дневната цена")
                                                    : QStringLiteral("нощната цена");
    switch (problem.cause) {
    case Invoice::RowCause::SameDate:
        return row + QStringLiteral("датата е същата като на ред %1; всяка дата може да има само един ред.")
                         .arg(problem.otherRow + 1);
    case Invoice::RowCause::DateOutOfRange:
        return row + QStringLiteral("датата липсва или не е между 01.01.2000 и 31.12.2099 (пишете ДД.ММ.ГГГГ).");
    case Invoice::RowCause::PriceNotANumber:
        return row + price + QStringLiteral(" не е число (до 6 знака след десетичната запетая).");
    case Invoice::RowCause::PriceBelowZero:
        return row + price + QStringLiteral(" е под нула.");
    case Invoice::RowCause::NoComponent:
        return row + QStringLiteral("периодът няма компонент.");
    case Invoice::RowCause::ComponentNameMissing:
        return row + QStringLiteral("липсва име на компонента.");
    case Invoice::RowCause::ComponentNameTooLong:
        return row + QStringLiteral("името е по-дълго от %1 знака.").arg(Invoice::longestComponentName);
    case Invoice::RowCause::ComponentNameSeparator:
        return row + QStringLiteral("името не може да съдържа „;“.");
    case Invoice::RowCause::ComponentNameNumber:
        return row + QStringLiteral("името не може да е само число.");
    case Invoice::RowCause::SameComponent:
        // otherComponent is zero-based like component and is shown one-based.
        return row + QStringLiteral("името е същото като на компонент %1; всеки компонент на един период е веднъж.")
                         .arg(problem.otherComponent + 1);
    }
    // A cause outside the listed ones gets the prefix alone.
    return row;
}

namespace {

QString capitalised(QString text)
{
    // Only the first QChar is upper-cased; an empty text is returned as it is.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString readingName(Zone zone, Reading reading)
{
    const QString meter = zone == Zone::Day ? QStringLiteral("дневно") : QStringLiteral("нощно");
    switch (reading) {
    case Reading::Old:
        return QStringLiteral("старото %1 показание").arg(meter);
    case Reading::New:
        return QStringLiteral("новото %1 показание").arg(meter);
    case Reading::Self:
        return QStringLiteral("%1 показание от самоотчета").arg(meter);
    case Reading::MeterFinal:
        return QStringLiteral("последното %1 показание на стария електромер").arg(meter);
    case Reading::MeterFirst:
        return QStringLiteral("първото %1 показание на новия електромер").arg(meter);
    }
    // Any reading outside the listed ones gives an empty name.
    return {};
}

// "999 999 999 999", grouped as the form takes readings.
QString groupedByThrees(qint64 number)
{
    // Spaces go in from the right every three digits: 123456789012 gets them at 9, 6 and 3, giving
    // "123 456 789 012"; 1234 gets one at 1; 999 starts at 0 and gets none.
    QString digits = QString::number(number);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return digits;
}

QString wholeReadingWanted(const Invoice::CheckProblem &problem)
{
    // Shared by three causes; the not-a-number and not-whole causes add a second sentence saying
    // what was typed.
    return QStringLiteral("%1 трябва да е цяло число, 0 или повече.")
        .arg(capitalised(readingName(problem.zone, problem.reading)));
}

} // namespace

QString regulatedTaken(const Invoice::RegulatedTaking &taking)
{
    const auto dates = [](const QList<QDate> &days) -> QString {
        QStringList texts;
        for (const QDate day : days)
            texts << dateText(day);
        return texts.join(QStringLiteral(", "));
    };
    QList<QDate> added;
    // Only each added row's start date is named.
    for (const Invoice::PriceRow &row : taking.added)
        added << row.from;
    // With nothing added, the text says so and still goes on to the rows left and the outdated
    // note.
    QString text = added.isEmpty() ? QStringLiteral("Не е добавено нищо.")
                                   : QStringLiteral("Добавени: %1.").arg(dates(added));
    if (!taking.left.isEmpty())
        text += QStringLiteral(" Оставени, защото ги има: %1.").arg(dates(taking.left));
    // The note names taking.newest, the date of the newest regulated prices held.
    if (taking.mayBeOutdated)
        text += QStringLiteral(" Последните регулирани цени в програмата са от %1, преди повече от година: "
                               "може да има по-нови, които да въведете сами.")
                    .arg(dateText(taking.newest));
    return text;
}

QString checkTitle()
{
    return QStringLiteral("Проверка на фактура");
}

QString checkRules()
{
    // The figures come from the code that works the check out.
    const QDate exampleOld(2026, 6, 10);
    const QDate exampleNew(2026, 7, 10);
    const QString dayAndMonth = QStringLiteral("dd.MM");
    // The figures in the text come from the same functions and constants the check uses
    // (billedDays, euroChangeover, levaPerEuro, withVat, vatRate), so the rules shown follow them.
    // The five-argument arg fills %4 to %8 by number, not by their order in the text: %8, the VAT
    // rate in percent, appears before %7.
    return QStringLiteral(
               "Периодът започва в деня след старото показание и завършва в деня на новото, двата включени "
               "(%1–%2 са %3 дни). Цена, в сила от дата Д, се прилага от ден Д нататък, затова периодът се "
               "разделя на всяка дата на промяна на цената и винаги на %4, когато левът беше заменен с "
               "евро. Без самоотчет кВтч на всяка зона се разпределят между частите пропорционално на дните, "
               "закръглени кумулативно до цели кВтч (половинките нагоре), така че частите дават точно "
               "потреблението на зоната; самоотчет към датата на разделяне разделя зоната по показанията. Всеки "
               "компонент на цената в сила (енергията, преносът, достъпът до мрежата, задълженията към обществото и "
               "другите) е отделен ред за всяка част и зона: кВтч × цената му, закръглен до стотинка или цент; ред по "
               "цена в лева се превръща в евро по %5 за %6 и се закръгля до цент, а цена в лева, още в сила след %4, "
               "първо се превръща в евро до 5 знака след запетаята. При цени без ДДС данъчната основа е "
               "сборът на редовете в евро, ДДС е %8 от нея, закръглен до цент, а цената с ДДС е сборът на двете. При "
               "цени с ДДС сборът на редовете е цената с ДДС, данъчната основа е този сбор ÷ %7, закръглен до цент, "
               "а ДДС е разликата; когато периодът обхваща цени и от двата вида, основите и ДДС на двете части се "
               "събират. Закръгляването е върху точните десетични стойности. Фактура за период, завършил преди "
               "%4, е в лева: сумата по нея се сравнява с цената с ДДС, изчислена по същия начин от редовете в лева.")
        .arg(exampleOld.toString(dayAndMonth), exampleNew.toString(dayAndMonth))
        .arg(Invoice::billedDays(exampleOld, exampleNew).count)
        .arg(dateText(Money::euroChangeover()),
             CurrencySign::after(Money::levaPerEuro.toString(u','), Money::Currency::Lev),
             CurrencySign::after(QStringLiteral("1"), Money::Currency::Euro), Money::withVat.toString(u','),
             QStringLiteral("%1 %").arg((*Money::vatRate.times(100)).toString(u',')));
}

QString noSelfReading(bool meterChanged)
{
    // The two sentences explain why no self-reading fields are shown.
    return meterChanged ? QStringLiteral("Със смяна на електромер самоотчет не се взема.")
                        : QStringLiteral("В периода няма смяна на цената, затова няма самоотчет.");
}

QString checkPeriod(const Invoice::Check &check)
{
    // The day count comes from check.days; a meter change adds its own sentence after a space.
    QString period = QStringLiteral("Период: %1 – %2, %3 дни.")
                         .arg(dateText(check.first), dateText(check.last))
                         .arg(check.days);
    if (check.meterChange)
        period += u' ' + meterChangedOn(*check.meterChange);
    return period;
}

QString meterChangedOn(QDate date)
{
    return QStringLiteral("Сменен електромер на %1.").arg(dateText(date));
}

QString invoiceTotalNotANumber()
{
    return QStringLiteral("сумата по фактура не е число");
}

QString checkProblem(const Invoice::CheckProblem &problem)
{
    switch (problem.cause) {
    case CheckCause::None:
        // None gives an empty text.
        return {};
    case CheckCause::MissingDate:
        return QStringLiteral("Попълнете датите „От“ и „До“ във вида ДД.ММ.ГГГГ.");
    case CheckCause::DateDoesNotExist:
        // Names From, To, or otherwise the meter change date, and quotes what was typed.
        return QStringLiteral("%1 %2 не съществува: в календара няма такъв ден.")
            .arg(problem.dateField == Invoice::DateField::From  ? QStringLiteral("Датата „От“")
                 : problem.dateField == Invoice::DateField::To ? QStringLiteral("Датата „До“")
                                                                : QStringLiteral("Датата на смяната на електромера"),
                 problem.typed);
    case CheckCause::PeriodNotForward:
        return QStringLiteral("Датата „До“ трябва да е след датата „От“.");
    case CheckCause::PeriodTooLong:
        return QStringLiteral("Периодът е твърде дълъг: от „От“ до „До“ може да има най-много %1 години. "
                              "Проверете датите.")
            .arg(Invoice::longestPeriodYears);
    case CheckCause::TooManyDivisions:
        return QStringLiteral("В периода цената се сменя на повече от %1 дати, а проверката разделя период най-много "
                              "на %1 дати. Проверете датите или проверете периода на части.")
            .arg(Invoice::mostDivisionDays);
    case CheckCause::MissingReading:
        // The missing reading is named by its zone and its kind through readingName.
        return QStringLiteral("Липсва %1.").arg(readingName(problem.zone, problem.reading));
    case CheckCause::ReadingBelowZero:
        return wholeReadingWanted(problem);
    case CheckCause::ReadingNotANumber:
        return wholeReadingWanted(problem) + QStringLiteral(" Въведеното не е число.");
    case CheckCause::ReadingNotWhole:
        return wholeReadingWanted(problem) + QStringLiteral(" Въведеното не е цяло число.");
    case CheckCause::ReadingTooLarge:
        return QStringLiteral("%1 е твърде голямо: показанието може да е най-много %2.")
            .arg(capitalised(readingName(problem.zone, problem.reading)),
                 groupedByThrees(Invoice::largestReading));
    case CheckCause::NewBelowOld:
        return QStringLiteral("Новото %1 показание е по-малко от старото. Ако електромерът е сменен през периода, "
                              "отбележете „Сменен електромер“ и попълнете показанията на двата електромера.")
            .arg(problem.zone == Zone::Day ? QStringLiteral("дневно") : QStringLiteral("нощно"));
    case CheckCause::MeterChangeOutsidePeriod:
        // An invalid date means the meter change date is missing, not out of the period.
        if (!problem.date.isValid())
            return QStringLiteral("Липсва датата на смяната на електромера.");
        return QStringLiteral("Датата на смяната на електромера (%1) трябва да е между „От“ и „До“.")
            .arg(dateText(problem.date));
    case CheckCause::MeterReadingsOutOfOrder:
        // MeterFinal means the old meter's last reading is below the period's old reading; any
        // other reading means the period's new reading is below the new meter's first.
        return problem.reading == Reading::MeterFinal
                   ? QStringLiteral("При смяната на електромера: последното %1 показание на стария електромер е по-малко "
                                    "от старото показание.")
                         .arg(problem.zone == Zone::Day ? QStringLiteral("дневно") : QStringLiteral("нощно"))
                   : QStringLiteral("При смяната на електромера: новото %1 показание е по-малко от първото показание "
                                    "на новия електромер.")
                         .arg(problem.zone == Zone::Day ? QStringLiteral("дневно") : QStringLiteral("нощно"));
    case CheckCause::SelfReadingWithMeterChange:
        return QStringLiteral("Самоотчет не се взема заедно със смяна на електромер.");
    case CheckCause::SelfReadingNotAtChange:
        return QStringLiteral("На %1 периодът не се разделя; самоотчет се взема само към дата на смяна на цената.")
            .arg(dateText(problem.date));
    case CheckCause::SelfReadingOutOfRange:
        return QStringLiteral("Самоотчетът към %1: %2 показание трябва да е между старото и новото показание "
                              "(и между самоотчетите преди и след него).")
            .arg(dateText(problem.date),
                 problem.zone == Zone::Day ? QStringLiteral("дневното") : QStringLiteral("нощното"));
    case CheckCause::NoPriceOnFirstDay:
        // Three cases: a date before the earliest row any price list may hold, a euro date where
        // the regulated prices can be added, and an earlier leva date where the price must be
        // typed.
        if (problem.date < Invoice::earliestRowDate())
            return QStringLiteral("Няма цена в сила на %1, първия ден от периода. Цените на тока започват от %2; "
                                  "проверете датата „От“.")
                .arg(dateText(problem.date), dateText(Invoice::earliestRowDate()));
        // The regulated prices built into the program start with the euro.
        if (Money::currencyOn(problem.date) == Money::Currency::Euro)
            return QStringLiteral("Няма цени в сила на %1, първия ден от периода: „Цени на тока...“ → „Регулирани "
                                  "цени...“ ги добавя за района ви, а цени на друг доставчик се въвеждат там от "
                                  "фактурата.")
                .arg(dateText(problem.date));
        return QStringLiteral("Няма цена в сила на %1, първия ден от периода. Добавете я в „Цени на тока...“.")
            .arg(dateText(problem.date));
    case CheckCause::TooLarge:
        return QStringLiteral("Числата са твърде големи, за да бъдат изчислени точно.");
    }
    return {};
}

QString agreement(const Invoice::Check &check, QChar decimalPoint)
{
    const Money::Currency currency = check.invoiceCurrency;
    // The gap is the absolute difference, or 0 when there is none; the direction comes from the
    // agreement case.
    const Money::Decimal gap = check.difference.value_or(Money::Decimal()).abs();
    const QString amount = CurrencySign::after(gap.toString(decimalPoint, 2), currency);
    QString verdict;
    switch (check.agreement) {
    case Invoice::Agreement::NoInvoiceTotal:
        // Empty, so showDifference drops it and shows only the differing lines.
        return {};
    case Invoice::Agreement::Same:
        verdict = QStringLiteral("съвпада с изчисленото");
        break;
    case Invoice::Agreement::Rounding:
        verdict = QStringLiteral("съвпада с изчисленото (разлика от закръгляне %1)").arg(amount);
        break;
    case Invoice::Agreement::InvoiceMore:
        verdict = QStringLiteral("фактурата е с %1 повече").arg(amount);
        break;
    case Invoice::Agreement::InvoiceLess:
        verdict = QStringLiteral("фактурата е с %1 по-малко").arg(amount);
        break;
    }
    // The totals shown are in euro; an invoice in leva is judged against the price in leva.
    if (currency != Money::Currency::Euro)
        verdict += QStringLiteral("; цена с ДДС в лева: %1")
                       .arg(CurrencySign::after(check.invoicePriceWithVat.toString(decimalPoint, 2), currency));
    return verdict;
}

QString differingLines(const QList<Invoice::CheckLine> &lines, const QList<int> &rows)
{
    QStringList named;
    // rows are indices into lines, and at requires each to be valid; they are shown one-based, so
    // row 0 is named as row 1.
    for (const int row : rows) {
        const Invoice::CheckLine &line = lines.at(row);
        QStringList parts;
        // A line with no component name is named by its zone and days only.
        if (!line.component.isEmpty())
            parts << line.component;
        parts << zoneName(line.zone)
              << QStringLiteral("%1–%2").arg(line.first.toString(u"dd.MM"), line.last.toString(u"dd.MM"));
        named << QStringLiteral("ред %1: %2").arg(row + 1).arg(parts.join(QStringLiteral(", ")));
    }
    if (named.isEmpty())
        return {};
    // Singular or plural by the number of lines named; an empty list gives an empty text, which
    // the panel drops.
    return (named.size() == 1 ? QStringLiteral("различава се ") : QStringLiteral("различават се "))
           + named.join(QStringLiteral("; "));
}

QString pdfNotWritten(const QString &path, const FileProblem &problem)
{
    // The path is quoted, and the reason comes from the shared file messages.
    return QStringLiteral("Файлът %1 не е записан: %2.").arg(FileMessages::quoted(path), FileMessages::reason(problem));
}

} // namespace InvoiceMessages
