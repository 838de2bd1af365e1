// One page of 1,000 object rows read and written, against projects of three sizes; and
// RefreshAllPages over groups of 10 to 1,000 pages.
#include "BenchFixtures.h"

#include "editor/model/ReadExecFile.h"
#include "editor/page/PageFile.h"
#include "editor/project/ProjectFile.h"
#include "editor/project/RefreshAllPages.h"
#include "editor/project/RestorePoints.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace vexo;

struct LoadedProject {
    ProjectModel model;
    ObjectIndex objBox;

    explicit LoadedProject(int objects)
    {
        RecordingMessages messages;
        ReadExecFile(bench::execFile(objects), model, messages);
        objBox.FillObjBox(model);
    }
};

void BM_PageReadWrite(benchmark::State& state)
{
    const int objects = int(state.range(0));
    const QString dir = bench::groupFolder(objects, 1, 1000);
    const QString path = pageFilePath(dir, QStringLiteral("Haus"), QStringLiteral("Seite0000"));
    LoadedProject project(objects);
    for (auto _ : state) {
        PageDefinition page;
        RecordingMessages messages;
        LoadHTMLSourcePage(path, page, project.objBox, messages);
        page.SiteName = QStringLiteral("Seite0000");
        CreateHTMLSourcePage(path, page, project.model.TypeList, messages);
    }
    state.SetBytesProcessed(state.iterations() * bench::fileSize(path) * 2);
    state.counters["time_per_row"] = benchmark::Counter(1000,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PageReadWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Second argument 1: one call per page, as a window that shows its progress page by page would
// make them; each call flushes the disk once. Third: the objects of the project. Fourth 1: every
// page changes in every round (a line the writer does not keep is added before), so that each
// is written, replaced and kept for the restore point; 0: the pages are as the writer leaves
// them, as after the first refresh against a project.
void BM_RefreshAllPages(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const bool callPerPage = state.range(1) != 0;
    const int objects = int(state.range(2));
    const bool changed = state.range(3) != 0;
    const QString dir = bench::groupFolder(objects, pages, 100);
    LoadedProject project(objects);
    EditorValues values;
    values.DataDir = dir;
    values.GroupName = QStringLiteral("Haus");
    std::swap(values.Model, project.model);
    ProjectSettings settings;
    RecordingMessages messages;
    ReadProjectFile(projectFilePath(dir, QStringLiteral("Haus")), settings, messages);

    qint64 bytes = 0;
    for (const QString& page : settings.pages)
        bytes += bench::fileSize(pageFilePath(dir, QStringLiteral("Haus"), page));
    // cp of the same bytes as the yardstick: read and write every page once.
    const QString copy = dir + QStringLiteral("-copy");
    const double cp = bench::secondsOf(QStringLiteral("cp"), {QStringLiteral("-r"), dir, copy},
                                       [&] { QDir(copy).removeRecursively(); });
    QDir(copy).removeRecursively();
    double seconds = 0;
    for (auto _ : state) {
        if (changed) {
            state.PauseTiming();
            for (const QString& page : settings.pages) {
                QFile file(pageFilePath(dir, QStringLiteral("Haus"), page));
                if (file.open(QIODevice::Append))
                    file.write("#050000\r\n");
            }
            state.ResumeTiming();
        }
        QElapsedTimer timer;
        timer.start();
        if (callPerPage) {
            for (const QString& page : settings.pages)
                benchmark::DoNotOptimize(RefreshAllPages(values, {page}, project.objBox, messages));
        } else {
            benchmark::DoNotOptimize(RefreshAllPages(values, settings.pages, project.objBox, messages));
        }
        seconds = timer.nsecsElapsed() / 1e9;
    }
    state.SetBytesProcessed(state.iterations() * bytes * 2);
    state.counters["time_per_page"] = benchmark::Counter(pages,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cp_r_ms"] = cp * 1e3;
    state.counters["ratio_to_cp"] = seconds / cp;
}
BENCHMARK(BM_RefreshAllPages)
    ->ArgNames({"pages", "call_per_page", "objects", "changed"})
    ->Args({10, 0, 10000, 0})
    ->Args({100, 0, 10000, 0})
    ->Args({1000, 0, 10000, 0})
    ->Args({1000, 0, 100000, 0})
    ->Args({1000, 0, 100000, 1})
    ->Args({500, 0, 10000, 0})
    ->Args({500, 1, 10000, 0})
    ->UseRealTime() // the pages are prepared on every core: the calling thread's time is a part
    ->Unit(benchmark::kMillisecond);

// A restore point of every page of a group, each content new (as after a refresh that changed
// every page): what a refresh of that many pages costs beyond BM_RefreshAllPages.
void BM_RestorePointOfPages(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const QString dir = bench::groupFolder(10000, pages, 100);
    ProjectSettings settings;
    RecordingMessages messages;
    ReadProjectFile(projectFilePath(dir, QStringLiteral("Haus")), settings, messages);
    QList<KeptFile> files;
    for (const QString& page : settings.pages) {
        const QString path = pageFilePath(dir, QStringLiteral("Haus"), page);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files.append({path, f.readAll()});
    }
    QTemporaryDir root;
    RestoreStore store(dir, QStringLiteral("Haus"), root.path());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (KeptFile& f : files)
            f.bytes.append("\r\n#" + QByteArray::number(round)); // every content new
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.keep(QStringLiteral("Alle Seiten aktualisiert"), files, messages));
    }
    state.counters["time_per_page"] = benchmark::Counter(pages,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RestorePointOfPages)->ArgName("pages")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
