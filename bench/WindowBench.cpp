// The editor's windows on large projects: start-up up to the first shown main window, the page
// editor opening a page of 1,000 rows, and one keystroke in the page editor's object filter
// (offscreen unless QT_QPA_PLATFORM names another platform).
#include "BenchFixtures.h"

#include "editor/model/ReadExecFile.h"
#include "editor/ui/Eingabe.h"
#include "editor/ui/Info.h"
#include "editor/ui/MainWindow.h"
#include "editor/ui/SiteDef.h"
#include "platform/MemorySettingsStore.h"
#include "widgets/UiMessages.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using namespace vexo;

// Settings that name the group, as the editor leaves them.
void nameGroup(platform::SettingsStore& store, const QString& dir)
{
    const auto editor = store.openKey(platform::Hive::CurrentUser,
                                      QStringLiteral("Software\\Tavemark\\WEBSERVERVEXO\\INITALL"), true);
    editor->writeString(QStringLiteral("LASTFILE"), QStringLiteral("Haus"));
    editor->writeString(QStringLiteral("DIRDAT"), dir);
}

void BM_EditorStartUp(benchmark::State& state)
{
    const int objects = int(state.range(0));
    const QString dir = bench::groupFolder(objects, 100, 100);
    platform::MemorySettingsStore store;
    nameGroup(store, dir);
    // The engine's file name is relative to the data folder.
    const auto engine = store.openKey(platform::Hive::CurrentUser,
                                      QStringLiteral("Software\\Tavemark\\TaktorWin\\FILES"), true);
    engine->writeString(QStringLiteral("CUREXECFILE"), QDir(dir).relativeFilePath(bench::execFile(objects)));
    RecordingMessages messages;
    setUiMessages(&messages);
    for (auto _ : state) {
        // Declared first, so destroyed last: the windows are freed while the timing is paused.
        struct ResumeAtEnd {
            benchmark::State& s;
            ~ResumeAtEnd() { s.ResumeTiming(); }
        } resumeAtEnd{state};
        EditorValues values;
        TWEBServerDefMainF mainWindow(values, store);
        TEingabeF input(&mainWindow);
        TSiteDefF pageEditor(values, &mainWindow);
        TInfoF info(&mainWindow);
        mainWindow.setDialogs(&input, &pageEditor, &info);
        mainWindow.show();
        QApplication::processEvents();
        if (values.Model.ObjectList.count() < objects)
            state.SkipWithError("the execution file was not read");
        state.PauseTiming(); // closing and freeing are not start-up
        mainWindow.IsChanged = false;
        mainWindow.hide();
    }
    setUiMessages(nullptr);
    state.counters["time_per_object"] = benchmark::Counter(objects,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditorStartUp)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenPageEditor(benchmark::State& state)
{
    const int objects = int(state.range(0));
    const QString dir = bench::groupFolder(objects, 1, 1000);
    EditorValues values;
    RecordingMessages messages;
    ReadExecFile(bench::execFile(objects), values.Model, messages);
    TSiteDefF pageEditor(values);
    pageEditor.setPageNames([] { return QStringList{QStringLiteral("Seite0000")}; });
    setUiMessages(&messages);
    for (auto _ : state) {
        pageEditor.SiteName = QStringLiteral("Seite0000");
        pageEditor.MainName = QStringLiteral("Haus");
        pageEditor.DirDat = dir;
        pageEditor.NewPage = false;
        pageEditor.prepareToShow();
        pageEditor.show();
        QApplication::processEvents();
        state.PauseTiming();
        pageEditor.IsChanged = false;
        pageEditor.hide();
        state.ResumeTiming();
    }
    setUiMessages(nullptr);
    state.counters["time_per_row"] = benchmark::Counter(1000,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenPageEditor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// "küche" typed into the filter of "Objekte des Projekts" one letter at a time, the list drawn
// after each; a keystroke from the filter's change to the drawn list.
void BM_ObjectFilterKeystroke(benchmark::State& state)
{
    const int objects = int(state.range(0));
    const QString dir = bench::groupFolder(objects, 1, 100);
    EditorValues values;
    RecordingMessages messages;
    ReadExecFile(bench::execFile(objects), values.Model, messages);
    TSiteDefF pageEditor(values);
    pageEditor.setPageNames([] { return QStringList{QStringLiteral("Seite0000")}; });
    setUiMessages(&messages);
    pageEditor.SiteName = QStringLiteral("Seite0000");
    pageEditor.MainName = QStringLiteral("Haus");
    pageEditor.DirDat = dir;
    pageEditor.prepareToShow();
    pageEditor.show();
    pageEditor.findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentIndex(1);
    QApplication::processEvents();
    auto* filter = pageEditor.findChild<QLineEdit*>(QStringLiteral("ObjFilterEdt"));

    const QString typed = QString::fromUtf8("küche");
    qsizetype next = 0;
    double slowest = 0;
    for (auto _ : state) {
        if (next == typed.size()) {
            state.PauseTiming();
            filter->clear();
            QApplication::processEvents();
            next = 0;
            state.ResumeTiming();
        }
        QElapsedTimer timer;
        timer.start();
        filter->insert(typed.at(next++));
        QApplication::processEvents();
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
    }
    state.counters["entries"] = double(pageEditor.objBox().count());
    state.counters["slowest_ms"] = slowest * 1e3;
    pageEditor.IsChanged = false;
    pageEditor.hide();
    setUiMessages(nullptr);
}
BENCHMARK(BM_ObjectFilterKeystroke)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
