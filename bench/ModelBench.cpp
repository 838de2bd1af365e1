// Reading the execution file and filling the object index, at three project sizes. The cost per
// entry must stay flat from the smallest to the largest size.
#include "BenchFixtures.h"

#include "editor/model/ReadExecFile.h"
#include "editor/page/ObjectIndex.h"

#ifdef __unix__
#include <sys/resource.h>
#endif

namespace {

using namespace vexo;

// Fresh memory costs a page fault per page (on a virtual machine as much as the work itself):
// how many the timed work took tells whether it reused memory.
long minorPageFaults()
{
#ifdef __unix__
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
#else
    return 0;
#endif
}

void BM_ReadExecFile(benchmark::State& state)
{
    const int objects = int(state.range(0));
    const QString path = bench::execFile(objects);
    qint64 entries = 0;
    for (auto _ : state) {
        ProjectModel model;
        RecordingMessages messages;
        if (!ReadExecFile(path, model, messages))
            state.SkipWithError("reading failed");
        entries = model.ObjectList.count() + model.VariableList.count() + model.TypeList.count();
        benchmark::DoNotOptimize(model);
    }
    state.SetBytesProcessed(state.iterations() * bench::fileSize(path));
    state.counters["entries"] = double(entries);
    state.counters["time_per_entry"] = benchmark::Counter(double(entries),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadExecFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Times a Work, made anew each time, on a freshly read model each time (filling appends derived
// entries to the model, and a model read just before stands in the caches as in the editor);
// the reading and the freeing are not timed. Calling the Work returns the entries it handled.
template <typename Work>
void timeOnFreshModel(benchmark::State& state)
{
    const QString path = bench::execFile(int(state.range(0)));
    RecordingMessages messages;
    qint64 entries = 0;
    long faults = 0;
    for (auto _ : state) {
        ProjectModel fresh;
        ReadExecFile(path, fresh, messages);
        Work work;
        const long faultsBefore = minorPageFaults();
        QElapsedTimer timer;
        timer.start();
        entries = work(fresh);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        faults += minorPageFaults() - faultsBefore;
        benchmark::DoNotOptimize(work);
    }
    state.counters["entries"] = double(entries);
    state.counters["page_faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
    state.counters["time_per_entry"] = benchmark::Counter(double(entries),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct FillObjBox {
    ObjectIndex index;
    qsizetype operator()(ProjectModel& model)
    {
        index.FillObjBox(model);
        return index.count();
    }
};

// The yardstick for the object list: the least any list of the entries must do, looking once at
// each entry's name and kind, on the same freshly read model. Its cost per entry grows with the
// size as well, where the model no longer fits the processor's caches; the object list's growth
// beyond this one is its own.
struct VisitObjectList {
    quint64 sum = 0;
    qsizetype operator()(ProjectModel& model)
    {
        for (qsizetype i = 0; i < model.ObjectList.count(); ++i) {
            const QString& name = model.ObjectList.name(i);
            sum += quint64(name.size()) + (name.isEmpty() ? 0 : name.front().unicode())
                   + model.ObjectList.at(i)->DevCode;
        }
        return model.ObjectList.count();
    }
};

void BM_FillObjBox(benchmark::State& state)
{
    timeOnFreshModel<FillObjBox>(state);
}
BENCHMARK(BM_FillObjBox)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_VisitObjectList(benchmark::State& state)
{
    timeOnFreshModel<VisitObjectList>(state);
}
// The visit is short against the reading it needs: a shorter measuring time keeps the run short.
BENCHMARK(BM_VisitObjectList)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->MinTime(0.02)->Unit(
    benchmark::kMillisecond);

// A file of about 100 MB against `wc -l` on the same file; the ratio is the counter.
void BM_ReadExecFile100MB(benchmark::State& state)
{
    const QString path = bench::execFile(600000);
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
