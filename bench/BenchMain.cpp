// The main of the benchmarks: a Qt application exists for the whole run; windows are drawn
// offscreen unless a platform is named.
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The refreshes keep restore points: into a folder of the run, not the user's own data.
    QTemporaryDir restorePoints;
    if (qEnvironmentVariableIsEmpty("VEXO_RESTORE_DIR"))
        qputenv("VEXO_RESTORE_DIR", restorePoints.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
