// The help window on hostile help documents, on the offscreen platform: how long until the
// window shows the start of the document, how long until all of it is laid out, and the
// longest the window's event loop is kept from answering (a click on Ok) meanwhile.
#include "help/ui/helpwindow.h"
#include "help/ui/richtextbox.h"

#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace {

// 2 million empty paragraphs: 8 MB.
QByteArray manyParagraphs()
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 2 * 1000 * 1000; ++i)
        rtf += "\\par";
    rtf += "}";
    return rtf;
}

// One word of a million letters.
QByteArray longWord()
{
    return "{\\rtf1\\ansi " + QByteArray(1000 * 1000, 'w') + "}";
}

// 10 MB of ordinary paragraphs: words of a few letters, a hundred words to a paragraph.
QByteArray ordinaryText()
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 0; rtf.size() < 10 * 1000 * 1000; ++i) {
        rtf += QByteArray("word") + QByteArray::number(i % 1000);
        rtf += i % 100 == 99 ? "\\par\r\n" : " ";
    }
    rtf += "}";
    return rtf;
}

// 3 million Cyrillic letters written as \\u escapes, in one paragraph: 21 MB.
QByteArray unicodeEscapes()
{
    QByteArray rtf = "{\\rtf1\\ansi\\uc1 ";
    for (int i = 0; i < 3 * 1000 * 1000; ++i)
        rtf += "\\u" + QByteArray::number(0x430 + i % 32) + "?";
    rtf += "}";
    return rtf;
}

struct Document
{
    QTemporaryDir dir;
    qint64 bytes = 0;
};

std::unique_ptr<Document> documentOf(const QByteArray &rtf)
{
    auto document = std::make_unique<Document>();
    QFile file(document->dir.filePath(QStringLiteral("Ruvek.RTF")));
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
        qFatal("cannot write the help document");
    document->bytes = rtf.size();
    return document;
}

void showHelp(benchmark::State &state, const QByteArray &rtf)
{
    const std::unique_ptr<Document> document = documentOf(rtf);
    double longestPause = 0;
    double laidOut = 0;
    for (auto _ : state) {
        auto window = std::make_unique<HelpWindow>(document->dir.filePath(QStringLiteral("Ruvek.RTF")));
        window->show();
        QCoreApplication::processEvents(); // the first screen is painted
        state.PauseTiming();

        // Until the whole document is laid out in the background, how long does the event
        // loop stay away between two turns?
        QElapsedTimer clock;
        clock.start();
        QTextDocument *text = window->findChild<RichTextBox *>(QStringLiteral("RichTextBox1"))->document();
        qint64 pause = 0;
        qreal height = -1;
        // The layout runs in steps of the event loop; once the height stops growing for a
        // while, it is done.
        QElapsedTimer still;
        still.start();
        while (still.elapsed() < 300 && clock.elapsed() < 600000) {
            const qint64 before = clock.elapsed();
            QCoreApplication::processEvents();
            pause = std::max(pause, clock.elapsed() - before);
            const qreal now = text->documentLayout()->documentSize().height();
            if (now != height) {
                height = now;
                still.restart();
            }
        }
        longestPause = std::max(longestPause, double(pause));
        // Whatever is still not laid out, force now.
        text->documentLayout()->blockBoundingRect(text->lastBlock());
        laidOut = double(clock.elapsed() - still.elapsed()) / 1000;
        window.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(document->bytes) / 1e6;
    state.counters["longest_pause_ms"] = longestPause;
    state.counters["laid_out_s"] = laidOut;
}

void BM_HelpTwoMillionParagraphs(benchmark::State &state)
{
    showHelp(state, manyParagraphs());
}

void BM_HelpMillionLetterWord(benchmark::State &state)
{
    showHelp(state, longWord());
}

void BM_HelpOrdinaryTenMegabytes(benchmark::State &state)
{
    showHelp(state, ordinaryText());
}

void BM_HelpThreeMillionEscapes(benchmark::State &state)
{
    showHelp(state, unicodeEscapes());
}

} // namespace

BENCHMARK(BM_HelpTwoMillionParagraphs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HelpMillionLetterWord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HelpOrdinaryTenMegabytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HelpThreeMillionEscapes)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
