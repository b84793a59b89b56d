#include "archive/billsummary.h"

#include "bill/billmodel.h"

namespace Archive {

QString billSummary(const BillModel &bill)
{
    // The blanks inside the fixed texts are part of the archive's look; keep them exact.
    return QStringLiteral("  дневна-н. ") + bill.D1.text() + QStringLiteral("  дневна-ст. ") + bill.D2.text()
           + QStringLiteral(" --") + QStringLiteral("  нощна-н. ") + bill.N1.text() + QStringLiteral("  нощна-ст. ")
           + bill.N2.text() + QStringLiteral(" --") + QStringLiteral("  разлика-дн. ") + bill.D3.text()
           + QStringLiteral(" X ") + bill.CD1.text() + QStringLiteral("  разлика-нощ. ") + bill.N3.text()
           + QStringLiteral(" X ") + bill.CN1.text() + QStringLiteral(" --  ") + QStringLiteral("Нач.такса-дн. ")
           + bill.bonus.text() + QStringLiteral(" X ") + bill.CB1.text() + QStringLiteral(" Нач.такса-нощ. ")
           + bill.bonusN.text() + QStringLiteral(" X ") + bill.CBN1.text() + QStringLiteral(" --")
           + QStringLiteral("Общо квтч.:  ") + bill.Res_kv.text() + QStringLiteral("  Цена с ДДС :")
           + bill.Res_dds.text() + QStringLiteral(" --") + QStringLiteral("Разлика: ") + bill.Text2.text()
           + QStringLiteral(" Платено: ") + bill.Text1.text();
}

QString archiveEntry(const QString &day, const QString &month, const QString &year, const QString &summary)
{
    return day + u' ' + month + QStringLiteral("  ") + year + QStringLiteral(" | ") + summary
           + QStringLiteral(" **********");
}

} // namespace Archive
