// The editor's windows on large projects: start-up up to the first shown main window, the page
// editor opening a page of 1,000 rows, with and without its preview pane, the pane following a
// change, and one keystroke in the page editor's object filter (offscreen unless
// QT_QPA_PLATFORM names another platform).
#include "BenchFixtures.h"

#include "editor/model/ReadExecFile.h"
#include "editor/page/PageFile.h"
#include "editor/preview/PageHtml.h"
#include "editor/session/EditorSession.h"
#include "editor/ui/Eingabe.h"
#include "editor/ui/Info.h"
#include "editor/ui/MainWindow.h"
#include "editor/ui/SiteDef.h"
#include "editor/ui/SiteDefPreview.h"
#include "platform/MemorySettingsStore.h"
#include "widgets/UiMessages.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <vector>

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

// The editor as main() starts it, up to its first shown main window.
struct StartedEditor {
    StartedEditor(platform::SettingsStore& store, Messages& messages)
        : session(values, store, messages),
          window((session.start(EditorSession::ModelReading::AfterFirstPaint), session)), input(&window),
          pageEditor(values, session.objectIndex(), session.page(), &window), info(&window)
    {
        window.setDialogs(&input, &pageEditor, &info);
        // A first start asks for the group's name as the window shows: answered at once.
        window.execInputDialog = [](TEingabeF&) { return int(QDialog::Rejected); };
        window.show();
        QApplication::processEvents();
    }
    ~StartedEditor()
    {
        session.group().setChanged(false);
        window.hide();
    }
    EditorValues values;
    EditorSession session;
    TWEBServerDefMainF window;
    TEingabeF input;
    TSiteDefF pageEditor;
    TInfoF info;
};

// An empty start (no group, no execution file) as the yardstick: what the windows cost alone.
double emptyStartSeconds(Messages& messages)
{
    platform::MemorySettingsStore empty;
    malloc_trim(0); // as before the start measured after it
    QElapsedTimer timer;
    timer.start();
    StartedEditor editor(empty, messages);
    return timer.nsecsElapsed() / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_EditorStartUp(benchmark::State& state)
{
    const int objects = int(state.range(0));
    const QString dir = bench::groupFolder(objects, 1000, 100);
    platform::MemorySettingsStore store;
    nameGroup(store, dir);
    // The engine's file name is relative to the data folder.
    const auto engine = store.openKey(platform::Hive::CurrentUser,
                                      QStringLiteral("Software\\Tavemark\\TaktorWin\\FILES"), true);
    engine->writeString(QStringLiteral("CUREXECFILE"), QDir(dir).relativeFilePath(bench::execFile(objects)));
    RecordingMessages messages;
    setUiMessages(&messages);
    // An empty start before each round, paused: both see the same machine, and the ratio is
    // that of their medians. Each begins with the memory freed before it given back to the
    // system, as a new process has none: the empty start would otherwise pay for the large
    // project freed before it, and the large start find the empty one's memory ready.
    std::vector<double> empties;
    std::vector<double> starts;
    double modelThere = 0;
    double longestBusy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        empties.push_back(emptyStartSeconds(messages));
        state.ResumeTiming();
        // Declared first, so destroyed last: the windows are freed while the timing is paused.
        struct ResumeAtEnd {
            benchmark::State& s;
            ~ResumeAtEnd() { s.ResumeTiming(); }
        } resumeAtEnd{state};
        malloc_trim(0);
        QElapsedTimer timer;
        timer.start();
        StartedEditor editor(store, messages);
        starts.push_back(timer.nsecsElapsed() / 1e9);
        state.PauseTiming(); // the model read in the background is not start-up; it is a counter
        // Meanwhile the window's thread answers: the longest it was busy between two ticks of a
        // 2 ms timer is what a user would feel as the window hanging.
        QEventLoop loop;
        QTimer tick;
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
        QObject::connect(&editor.session, &EditorSession::modelChanged, &loop, &QEventLoop::quit);
        if (editor.session.isReadingModel()) {
            sinceTick.start();
            tick.start(2);
            loop.exec();
            longest = std::max(longest, sinceTick.elapsed());
        }
        editor.session.waitForModel();
        modelThere = timer.nsecsElapsed() / 1e9;
        longestBusy = std::max(longestBusy, double(longest));
        if (editor.values.Model.ObjectList.count() < objects)
            state.SkipWithError("the execution file was not read");
    }
    setUiMessages(nullptr);
    state.counters["time_per_object"] = benchmark::Counter(objects,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["empty_start_ms"] = median(empties) * 1e3;
    state.counters["ratio_to_empty"] = median(starts) / median(empties);
    state.counters["model_there_ms"] = modelThere * 1e3;
    state.counters["longest_busy_ms"] = longestBusy;
}
BENCHMARK(BM_EditorStartUp)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The page editor over a project of this many objects, with the group's one page of 1,000 rows.
struct PageEditorFixture {
    explicit PageEditorFixture(int objects) : dir(bench::groupFolder(objects, 1, 1000))
    {
        ReadExecFile(bench::execFile(objects), values.Model, messages);
        objBox.FillObjBox(values.Model, ObjectIndex::Descriptions::Searchable); // as the editor fills it
        pageEditor = std::make_unique<TSiteDefF>(values, objBox, page);
        pageEditor->setPageNames([] { return QStringList{QStringLiteral("Seite0000")}; });
        setUiMessages(&messages);
    }
    ~PageEditorFixture()
    {
        pageEditor.reset();
        setUiMessages(nullptr);
    }

    void open()
    {
        PageEditorRequest request;
        request.SiteName = QStringLiteral("Seite0000");
        request.MainName = QStringLiteral("Haus");
        request.DirDat = dir;
        pageEditor->setRequest(request);
        pageEditor->prepareToShow();
        pageEditor->show();
        QApplication::processEvents();
    }
    void close()
    {
        page.setClean();
        pageEditor->hide();
    }
    void showPreview(bool on) { pageEditor->findChild<QPushButton*>(QStringLiteral("PreviewBtn"))->setChecked(on); }
    SiteDefPreview* preview() const { return pageEditor->findChild<SiteDefPreview*>(QStringLiteral("PreviewPnl")); }

    QString dir;
    EditorValues values;
    ObjectIndex objBox;
    PageDocument page;
    RecordingMessages messages;
    std::unique_ptr<TSiteDefF> pageEditor;
};

void openPageEditor(benchmark::State& state, bool preview)
{
    PageEditorFixture editor(int(state.range(0)));
    editor.showPreview(preview);
    for (auto _ : state) {
        editor.open();
        if (preview && editor.preview()->shownHtml().isEmpty())
            state.SkipWithError("the preview did not draw");
        state.PauseTiming();
        editor.close();
        state.ResumeTiming();
    }
    state.counters["time_per_row"] = benchmark::Counter(1000,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_OpenPageEditor(benchmark::State& state)
{
    openPageEditor(state, false);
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
    ObjectIndex objBox;
    objBox.FillObjBox(values.Model, ObjectIndex::Descriptions::Searchable);
    PageDocument page;
    TSiteDefF pageEditor(values, objBox, page);
    pageEditor.setPageNames([] { return QStringList{QStringLiteral("Seite0000")}; });
    setUiMessages(&messages);
    PageEditorRequest request;
    request.SiteName = QStringLiteral("Seite0000");
    request.MainName = QStringLiteral("Haus");
    request.DirDat = dir;
    pageEditor.setRequest(request);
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
    state.counters["entries"] = double(objBox.count());
    state.counters["slowest_ms"] = slowest * 1e3;
    page.setClean();
    pageEditor.hide();
    setUiMessages(nullptr);
}
BENCHMARK(BM_ObjectFilterKeystroke)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenPageEditorWithPreview(benchmark::State& state)
{
    openPageEditor(state, true);
}
BENCHMARK(BM_OpenPageEditorWithPreview)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One keystroke in the headline of the open page of 1,000 rows: with the pane off, the window's
// own work; with it on, until the pane shows the new headline (its drawing, after a pause as
// long as its last drawing took).
void BM_TypeHeadline(benchmark::State& state)
{
    const bool preview = state.range(1) != 0;
    PageEditorFixture editor(int(state.range(0)));
    editor.showPreview(preview);
    editor.open();
    auto* headline = editor.pageEditor->findChild<QLineEdit*>(QStringLiteral("PageHeadEdt"));
    int typed = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("Überschrift %1").arg(++typed);
        headline->setText(text);
        QApplication::processEvents();
        while (preview && !editor.preview()->shownHtml().contains(text))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    editor.close();
}
BENCHMARK(BM_TypeHeadline)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

// A history of 10,000 steps on a page of 1,000 rows: each step a new headline (a small change)
// or a new description in one row of the objects grid (the rows change, the rest stays shared).
// Counters: time per step taken, the heap the steps hold, and the time of a step back and
// forth (over the last 1,000 steps: each restores the whole page, as long as the others).
void BM_UndoHistory(benchmark::State& state)
{
    constexpr int kSteps = 10000;
    constexpr int kTimedUndos = 1000;
    const bool rows = state.range(0) != 0;
    PageEditorFixture editor(10000);
    editor.open();
    auto* headline = editor.pageEditor->findChild<QLineEdit*>(QStringLiteral("PageHeadEdt"));
    auto* grid = editor.pageEditor->findChild<QTableWidget*>(QStringLiteral("SG"));
    auto* undoButton = editor.pageEditor->findChild<QPushButton*>(QStringLiteral("UndoBtn"));
    auto* redoButton = editor.pageEditor->findChild<QPushButton*>(QStringLiteral("RedoBtn"));
    const PageDocument& history = editor.page;
    double step = 0, undo = 0, redo = 0, heap = 0;
    for (auto _ : state) {
        const size_t heapBefore = mallinfo2().uordblks;
        QElapsedTimer timer;
        timer.start();
        for (int i = 1; i <= kSteps; ++i) {
            const QString text = QStringLiteral("Schlafzimmer Süd %1").arg(i);
            if (rows)
                grid->item(i % 1000, 1)->setText(text);
            else
                headline->setText(text);
            QApplication::processEvents();
            editor.page.endStep(); // as leaving the field does: each change a step of its own
        }
        step = timer.nsecsElapsed() / 1e9 / kSteps;
        heap = double(mallinfo2().uordblks - heapBefore) / kSteps;
        if (history.stepCount() != kSteps) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 steps for %2 changes").arg(history.stepCount()).arg(kSteps)));
            return;
        }
        timer.restart();
        for (int i = 0; i < kTimedUndos; ++i)
            undoButton->click();
        undo = timer.nsecsElapsed() / 1e9 / kTimedUndos;
        timer.restart();
        for (int i = 0; i < kTimedUndos; ++i)
            redoButton->click();
        redo = timer.nsecsElapsed() / 1e9 / kTimedUndos;
    }
    state.counters["step_ms"] = step * 1e3;
    state.counters["undo_ms"] = undo * 1e3;
    state.counters["redo_ms"] = redo * 1e3;
    state.counters["heap_bytes_per_step"] = heap;
    state.counters["heap_megabytes"] = heap * kSteps / 1e6;
    editor.close();
}
BENCHMARK(BM_UndoHistory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Qt's rich text on the pane's HTML of a page of this many rows, without or with an input field
// in every row: parsing and laying out, what the pane pays for every drawing. Why the pane stops
// after SiteDefPreview::kPaneRows rows.
void BM_RichTextPage(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const bool inputs = state.range(1) != 0;
    const QString dir = bench::groupFolder(1000, 1, rows);
    ProjectModel model;
    RecordingMessages messages;
    ReadExecFile(bench::execFile(1000), model, messages);
    ObjectIndex objBox;
    objBox.FillObjBox(model);
    PageDefinition page;
    LoadHTMLSourcePage(pageFilePath(dir, QStringLiteral("Haus"), QStringLiteral("Seite0000")), page, objBox, messages);
    for (PageObjectRow& row : page.Objects)
        row.input = inputs ? RowInput::On : RowInput::Off;
    PageHtmlOptions options;
    options.flavour = HtmlFlavour::RichText;
    options.typeList = &model.TypeList;
    const QString html = pageHtml(page, options);
    for (auto _ : state) {
        QTextDocument document;
        document.setHtml(html);
        document.setTextWidth(420);
        benchmark::DoNotOptimize(document.documentLayout()->documentSize());
    }
    state.counters["time_per_row"] = benchmark::Counter(rows,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RichTextPage)
    ->ArgsProduct({{SiteDefPreview::kPaneRows, 200, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
