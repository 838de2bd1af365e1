// The windows that list the whole project beside a page's rows: "Objekte nicht mehr im Projekt"
// over 1,000 missing names and "Verwendung…", each against a project of this many objects. What
// a user waits for: the window built and shown, and the list narrowed by a typed filter.
#include "BenchFixtures.h"

#include "editor/model/ReadExecFile.h"
#include "editor/project/CrossReference.h"
#include "editor/project/MissingObjects.h"
#include "editor/project/ReplacementIndex.h"
#include "editor/ui/MissingObjectsDialog.h"
#include "editor/ui/WhereUsedDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>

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

// Names of the project changed as a rename in the host product changes them.
MissingSurvey survey(const ObjectIndex& objBox, int missing)
{
    PageDefinition page;
    for (int i = 0; i < missing; ++i) {
        PageObjectRow row;
        row.name = objBox.at(qsizetype(i) * objBox.count() / missing).name + QStringLiteral(" alt");
        row.description = QStringLiteral("Zeile %1").arg(i);
        page.Objects.append(row);
    }
    MissingSurvey result;
    result.addPage(QStringLiteral("Wohnen"), page);
    result.propose(ReplacementIndex(objBox));
    return result;
}

// Seconds of showing the window and of typing a filter into it.
template <class Dialog>
void showAndFilter(Dialog& dialog, double& shown, double& filtered)
{
    QElapsedTimer timer;
    timer.start();
    dialog.show();
    QApplication::processEvents();
    shown = timer.nsecsElapsed() / 1e9;
    timer.restart();
    dialog.FilterEdt->setText(QStringLiteral("Licht K"));
    QApplication::processEvents();
    filtered = timer.nsecsElapsed() / 1e9;
    dialog.hide();
}

void BM_MissingObjectsWindow(benchmark::State& state)
{
    Project project(int(state.range(0)));
    const MissingSurvey missing = survey(project.objBox, 1000);
    double built = 0, shown = 0, filtered = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        MissingObjectsDialog dialog(missing, project.objBox);
        built = timer.nsecsElapsed() / 1e9;
        dialog.EntryRb->setChecked(true); // the list of every fitting entry
        showAndFilter(dialog, shown, filtered);
    }
    state.counters["built_ms"] = built * 1e3;
    state.counters["shown_ms"] = shown * 1e3;
    state.counters["filtered_ms"] = filtered * 1e3;
}
BENCHMARK(BM_MissingObjectsWindow)->ArgName("objects")->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WhereUsedWindow(benchmark::State& state)
{
    Project project(int(state.range(0)));
    const CrossReference reference;
    double built = 0, shown = 0, filtered = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        WhereUsedDialog dialog(project.objBox, reference);
        built = timer.nsecsElapsed() / 1e9;
        showAndFilter(dialog, shown, filtered);
    }
    state.counters["built_ms"] = built * 1e3;
    state.counters["shown_ms"] = shown * 1e3;
    state.counters["filtered_ms"] = filtered * 1e3;
}
BENCHMARK(BM_WhereUsedWindow)->ArgName("objects")->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
