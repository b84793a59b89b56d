// The bill calculation on the headless model, and one keystroke in D1 with automatic
// calculation on the real main window (offscreen), recalculation included.
#include "bill/billmodel.h"
#include "bill/ui/calcwindow.h"
#include "widgets/windowlifetime.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

void fillExample(BillModel &bill)
{
    bill.load();
    bill.CheckB.setChecked(true);
    bill.CheckBN.setChecked(true);
    bill.DIFFERENCE.setChecked(true);
    const std::pair<Field *, const char16_t *> texts[] = {
        {&bill.D1, u"950"},   {&bill.D2, u"750"},   {&bill.N1, u"560"},    {&bill.N2, u"460"},
        {&bill.CD1, u"0,2"},  {&bill.CN1, u"0,1"},  {&bill.bonus, u"50"},  {&bill.CB1, u"0,1"},
        {&bill.bonusN, u"20"}, {&bill.CBN1, u"0,05"}, {&bill.Text1, u"60"}};
    for (const auto &[field, text] : texts)
        field->setText(QString::fromUtf16(text));
}

// The model is filled once, outside the timed loop, so each iteration measures only calculate();
// reading Res's length keeps its result from being optimised away.
void BM_BillCalculation(benchmark::State &state)
{
    BillModel bill;
    fillExample(bill);
    for (auto _ : state) {
        bill.calculate();
        benchmark::DoNotOptimize(bill.Res.text().size());
    }
}
BENCHMARK(BM_BillCalculation)->Unit(benchmark::kMicrosecond);

// Ticking Automat makes each change of D1 trigger a recalculation. The cursor is put at the end,
// so Key_1 appends a digit and Backspace removes it, and D1 alternates between two values.
void BM_KeystrokeWithAutomaticCalculation(benchmark::State &state)
{
    QPointer<CalcWindow> owned;
    CalcWindow *window = Windows::show(owned);
    fillExample(window->bill());
    window->findChild<QCheckBox *>(QStringLiteral("Automat"))->setChecked(true);
    QLineEdit *d1 = window->findChild<QLineEdit *>(QStringLiteral("D1"));
    d1->setFocus();
    d1->end(false);
    bool typed = false;
    for (auto _ : state) {
        // Alternate a digit and its deletion so that every keystroke changes D1.
        QTest::keyClick(d1, typed ? Qt::Key_Backspace : Qt::Key_1);
        typed = !typed;
    }
    // An empty D3 after the loop means no recalculation ran. The run is then flagged, so it does
    // not report bare keystroke times.
    if (window->bill().D3.text().isEmpty())
        state.SkipWithError("automatic calculation did not run");
    delete window;
}
BENCHMARK(BM_KeystrokeWithAutomaticCalculation)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform must be set before QApplication is constructed, because Qt chooses it then. The
    // Bulgarian locale matches the comma decimals that fillExample types.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
