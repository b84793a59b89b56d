// Reading a large help file: our RTF reader into a QTextDocument against Debian's unrtf turning
// the same file into HTML as a separate process.
#include "help/rtfreader.h"

#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextDocument>

#include <cstdint>

namespace {

constexpr qsizetype kTargetSize = 5 * 1024 * 1024;

// A WordPad-style file: Cyrillic paragraphs as \'hh escapes, with a bold word now and then.
QByteArray cyrillicRtf()
{
    QByteArray rtf;
    rtf.reserve(kTargetSize + 4096);
    rtf += "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Tahoma;}}\r\n"
           "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    std::uint32_t seed = 20240601;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u; // fixed sequence, so every run reads the same file
        return (seed >> 8) % range;
    };
    static const char hex[] = "0123456789abcdef";
    while (rtf.size() < kTargetSize) {
        const int wordsInParagraph = 40 + int(next(80));
        for (int w = 0; w < wordsInParagraph; ++w) {
            const bool bold = next(12) == 0;
            if (bold)
                rtf += "\\b ";
            const int letters = 2 + int(next(9));
            for (int l = 0; l < letters; ++l) {
                const unsigned byte = 0xC0 + next(64); // А..я in code page 1251
                rtf += "\\'";
                rtf += hex[byte >> 4];
                rtf += hex[byte & 0xF];
            }
            if (bold)
                rtf += "\\b0 ";
            rtf += w + 1 < wordsInParagraph ? " " : ".";
        }
        rtf += "\\par\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

const QByteArray &sampleFile()
{
    static const QByteArray bytes = cyrillicRtf();
    return bytes;
}

void BM_ReadCyrillicRtf(benchmark::State &state)
{
    const QByteArray &bytes = sampleFile();
    for (auto _ : state) {
        QTextDocument document;
        const Rtf::ReadResult result = Rtf::read(bytes, &document);
        if (!result.isRtf || !result.problems.isEmpty()) {
            state.SkipWithError("the sample file did not read cleanly");
            return;
        }
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["file_MB"] = double(bytes.size()) / (1024 * 1024);
}
BENCHMARK(BM_ReadCyrillicRtf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnrtfHtml(benchmark::State &state)
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty()) {
        state.SkipWithError("unrtf is not installed (make bench installs it)");
        return;
    }
    const QByteArray &bytes = sampleFile();
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        state.SkipWithError("cannot write the sample file");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(unrtf, {QStringLiteral("--html"), file.fileName()});
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            state.SkipWithError("unrtf failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["file_MB"] = double(bytes.size()) / (1024 * 1024);
}
// The work happens in a child process, so only wall-clock time means anything.
BENCHMARK(BM_UnrtfHtml)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // QTextDocument's fonts and images want a GUI application.
    return runBenchmarks<QGuiApplication>(argc, argv);
}
