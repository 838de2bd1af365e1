// Reading the execution file and filling the object index, at three project sizes. The cost per
// entry must stay flat from the smallest to the largest size. Each against `wc -l` on the same
// file, measured in the same run.
#include "AllocationCount.h"
#include "BenchFixtures.h"

#include "editor/model/ReadExecFile.h"
#include "editor/page/ObjectIndex.h"

namespace {

using namespace vexo;

void BM_ReadExecFile(benchmark::State& state)
{
    const int objects = int(state.range(0));
    const QString path = bench::execFile(objects);
    const double wc = bench::secondsOf(QStringLiteral("wc"), {QStringLiteral("-l"), path});
    qint64 entries = 0;
    double seconds = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const std::uint64_t before = bench::allocations();
        {
            ProjectModel model;
            RecordingMessages messages;
            if (!ReadExecFile(path, model, messages))
                state.SkipWithError("reading failed");
            entries = model.ObjectList.count() + model.VariableList.count() + model.TypeList.count();
            allocations = bench::allocations() - before;
            seconds = timer.nsecsElapsed() / 1e9;
            benchmark::DoNotOptimize(model);
        }
    }
    state.SetBytesProcessed(state.iterations() * bench::fileSize(path));
    state.counters["entries"] = double(entries);
    state.counters["time_per_entry"] = benchmark::Counter(double(entries),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (bench::countsAllocations())
        state.counters["allocs_per_entry"] = double(allocations) / double(entries);
    state.counters["wc_l_ms"] = wc * 1e3;
    state.counters["ratio_to_wc_l"] = seconds / wc; // the last round, without the freeing
}
BENCHMARK(BM_ReadExecFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void fillObjBox(benchmark::State& state, ObjectIndex::Descriptions descriptions)
{
    const QString path = bench::execFile(int(state.range(0)));
    RecordingMessages messages;
    qint64 entries = 0;
    long faults = 0;
    for (auto _ : state) {
        // A fresh model each time: filling appends derived entries to it. Only the filling is
        // timed, not the reading or the freeing.
        ProjectModel fresh;
        ReadExecFile(path, fresh, messages);
        ObjectIndex index;
        QElapsedTimer timer;
        const long faultsBefore = bench::pageFaults();
        timer.start();
        index.FillObjBox(fresh, descriptions);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        faults = bench::pageFaults() - faultsBefore;
        entries = index.count();
        benchmark::DoNotOptimize(index);
    }
    state.counters["entries"] = double(entries);
    // Each a first touch of fresh memory: on a virtual machine the larger part of the time.
    state.counters["page_faults"] = double(faults);
    state.counters["time_per_entry"] = benchmark::Counter(double(entries),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FillObjBox(benchmark::State& state)
{
    fillObjBox(state, ObjectIndex::Descriptions::Left);
}
BENCHMARK(BM_FillObjBox)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// As the editor's session fills it, with the descriptions searchable for the list's filter.
void BM_FillObjBoxForTheList(benchmark::State& state)
{
    fillObjBox(state, ObjectIndex::Descriptions::Searchable);
}
BENCHMARK(BM_FillObjBoxForTheList)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A file of about 100 MB against `wc -l` on the same file; the ratio is the counter. Its peak
// memory is measured on `vexoweb exec-dump --summary` of the same file (docs/performance.md): in
// this process the memory freed by earlier work hides it.
void BM_ReadExecFile100MB(benchmark::State& state)
{
    const QString path = bench::execFile(540000);
    const double wc = bench::secondsOf(QStringLiteral("wc"), {QStringLiteral("-l"), path});
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ProjectModel model;
        RecordingMessages messages;
        ReadExecFile(path, model, messages);
        seconds = timer.nsecsElapsed() / 1e9;
        benchmark::DoNotOptimize(model);
    }
    state.SetBytesProcessed(state.iterations() * bench::fileSize(path));
    state.counters["megabytes"] = double(bench::fileSize(path)) / 1e6;
    state.counters["wc_l_seconds"] = wc;
    state.counters["ratio_to_wc_l"] = seconds / wc;
}
BENCHMARK(BM_ReadExecFile100MB)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
