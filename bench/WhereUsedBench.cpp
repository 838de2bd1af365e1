// Where used and missing objects on large installations: the cross-reference of 1,000 pages of
// 100 rows, and proposals for 1,000 missing names against a project of 100,000 objects (aim: each
// within 1 s).
#include "BenchFixtures.h"

#include "editor/model/ReadExecFile.h"
#include "editor/project/CrossReference.h"
#include "editor/project/ProjectFile.h"
#include "editor/project/ReplacementIndex.h"

namespace {

using namespace vexo;

struct Project {
    ProjectModel model;
    ObjectIndex objBox;

    explicit Project(int objects)
    {
        RecordingMessages messages;
        ReadExecFile(bench::execFile(objects), model, messages);
        objBox.FillObjBox(model);
    }
};

void BM_CrossReference(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const QString dir = bench::groupFolder(10000, pages, 100);
    Project project(10000);
    ProjectSettings settings;
    RecordingMessages messages;
    ReadProjectFile(projectFilePath(dir, QStringLiteral("Haus")), settings, messages);
    for (auto _ : state) {
        const CrossReference reference = buildCrossReference(dir, QStringLiteral("Haus"), settings.pages, settings.StartPage,
                                                             {}, project.objBox, messages);
        benchmark::DoNotOptimize(reference.rowsUsing(reference.names().value(0)));
    }
    state.counters["time_per_page"] = benchmark::Counter(pages,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrossReference)->ArgName("pages")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The index made anew each time, as a window that opens on a survey makes it; the missing names
// are names of the project changed as a rename changes them (a word dropped, a letter changed).
void BM_ReplacementProposals(benchmark::State& state)
{
    const int objects = int(state.range(0));
    const int missing = 1000;
    Project project(objects);
    QStringList names;
    for (int i = 0; i < missing; ++i) {
        QString name = project.objBox.at(qsizetype(i) * project.objBox.count() / missing).name;
        if (i % 2 == 0 && name.contains(u' '))
            name = name.left(name.lastIndexOf(u' '));
        else
            name[name.size() / 2] = u'x';
        names.append(name);
    }
    for (auto _ : state) {
        const ReplacementIndex index(project.objBox);
        qsizetype proposals = 0;
        for (const QString& name : names)
            proposals += index.propose(name, RowKind::Object, QChar(u'O'), -7).size();
        benchmark::DoNotOptimize(proposals);
    }
    state.counters["time_per_name"] = benchmark::Counter(missing,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplacementProposals)->ArgName("objects")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The index alone, which BM_ReplacementProposals includes.
void BM_ReplacementIndex(benchmark::State& state)
{
    Project project(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(vexo::ReplacementIndex(project.objBox).designated(vexo::RowKind::Object, QChar(u'O'), 1));
}
BENCHMARK(BM_ReplacementIndex)->ArgName("objects")->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
