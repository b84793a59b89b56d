#pragma once

#include <benchmark/benchmark.h>

#include <QtGlobal>

// Runs the benchmarks of this program inside a Qt application of the given kind, on the
// offscreen platform unless another is asked for.
template <typename Application>
int runBenchmarks(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
