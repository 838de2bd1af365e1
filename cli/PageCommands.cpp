// vexoweb page-dump and page-write: a page file as JSON and back.
#include "cli/Commands.h"
#include "cli/JsonInput.h"
#include "cli/JsonWriter.h"
#include "cli/PageJson.h"

#include "editor/model/ReadExecFile.h"
#include "editor/page/PageDocument.h"
#include "editor/page/PageFile.h"
#include "editor/page/PageTextRules.h"
#include "editor/project/RestorePoints.h"
#include "shared/ResourceStrings.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace vexo::cli {

namespace {

// Every text of the page that the page file could not keep, as German messages.
QStringList unstorableTexts(const PageDefinition& page)
{
    // Problems are gathered rather than returned at the first one, so that a user sees everything
    // to correct in a single run. An empty list means that every text passed.
    QStringList problems;
    // checkPageText() answers with an empty string when the text fits its kind. The field name
    // serves the message alone.
    const auto check = [&](QStringView text, PageText kind, const QString& field) {
        const QString problem = checkPageText(text, kind, field);
        if (!problem.isEmpty())
            problems.append(problem);
    };
    check(page.SiteName, PageText::PageName, QStringLiteral("SiteName"));
    check(page.PageHead, PageText::PlainText, QStringLiteral("SHEAD"));
    check(page.BGPict, PageText::PlainText, QStringLiteral("BGPIC"));
    for (const FontSample* font : {&page.HeadFont, &page.ObjFont, &page.ValueFont, &page.NaviFont})
        check(font->name, PageText::PlainText, QStringLiteral("fonts.name"));
    for (qsizetype i = 0; i < page.Links.size(); ++i) {
        check(page.Links[i].name, PageText::LinkName, QStringLiteral("links[%1].name").arg(i));
        check(page.Links[i].target, PageText::LinkTarget, QStringLiteral("links[%1].target").arg(i));
    }
    // Builds the place a message names: the third object's description is reported as
    // "objects[2].description", counted from zero as in the JSON array.
    const auto rows = [&](const QList<PageObjectRow>& list, const char* key) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString where = QStringLiteral("%1[%2].").arg(QString::fromLatin1(key)).arg(i);
            check(list[i].name, PageText::Description, where + QStringLiteral("name"));
            check(list[i].description, PageText::Description, where + QStringLiteral("description"));
        }
    };
    rows(page.Objects, "objects");
    rows(page.Macros, "macros");
    for (const QString& line : page.Html1)
        check(line, PageText::HtmlLine, QStringLiteral("HTML1"));
    for (const QString& line : page.Html2)
        check(line, PageText::HtmlLine, QStringLiteral("HTML2"));
    return problems;
}

} // namespace

// Without a path the model stays as the caller made it and the index is filled from that, so page
// commands also work without an execution file. When reading fails, the index is not filled and
// the caller must stop.
bool readModelForPages(const QString& execPath, ProjectModel& model, ObjectIndex& objBox,
                       Messages& messages)
{
    if (!execPath.isEmpty() && !ReadExecFile(execPath, model, messages))
        return false;
    objBox.FillObjBox(model);
    return true;
}

bool applyLocaleOption(const Arguments& arguments)
{
    if (!arguments.has(QStringLiteral("--locale")))
        return true;
    const QLocale locale(arguments.value(QStringLiteral("--locale")));
    // QLocale turns a name it does not know into the C locale instead of failing. A result of C is
    // therefore accepted just when "C" was asked for: "de_DE" passes, while a made-up name ends
    // here as false and the default locale stays untouched.
    if (locale.language() == QLocale::C && arguments.value(QStringLiteral("--locale")) != u"C")
        return false;
    QLocale::setDefault(locale);
    return true;
}

int runPageDump(const Arguments& arguments)
{
    StderrMessages messages;
    ProjectModel model;
    ObjectIndex objBox;
    if (!readModelForPages(arguments.value(QStringLiteral("--exec")), model, objBox, messages))
        return kExitFailed;
    // Read as the page editor reads it.
    PageDocument document;
    const PageReadResult result = document.load(arguments.positional[0], QString(), objBox, messages);
    // Without an opened file there is nothing to print. A page read in part is still printed
    // below, and the exit code alone tells the caller that it is not complete.
    if (result == PageReadResult::NotOpened)
        return kExitFailed;
    PageDefinition page = document.page();
    // The dump shows the name held in FileSiteName in place of the one load() left in SiteName. It
    // changes the copy, not the document.
    page.SiteName = page.FileSiteName;
    // The writer is a temporary: its destructor runs at the end of this statement and hands the
    // buffered rest to stdout before the exit code is returned.
    JsonWriter().value(pageToJson(page));
    return result == PageReadResult::Complete ? kExitDone : kExitFailed;
}

int runPageWrite(const Arguments& arguments)
{
    // Stands before everything else because a new default locale counts just for QLocale objects
    // made after it.
    if (!applyLocaleOption(arguments))
        return usageError(QStringLiteral("page-write"), QStringLiteral("unbekannte Regionaleinstellung"));
    StderrMessages messages;

    const QString input = arguments.positional[0];
    const auto json = readJsonFile(input, messages);
    if (!json)
        return kExitFailed;
    if (!json->isObject()) {
        messages.error(rs::format(rs::JsonExpectedObject, {input}));
        return kExitFailed;
    }
    const QJsonObject given = json->toObject();
    PageDefinition page;
    QStringList problems = pageFromJson(given, page);
    // Comes after the JSON, so the option wins over its SiteName, and before unstorableTexts(), so
    // the name from the command line is checked like the others.
    if (arguments.has(QStringLiteral("--site")))
        page.SiteName = arguments.value(QStringLiteral("--site"));
    problems += unstorableTexts(page);
    if (!problems.isEmpty()) {
        for (const QString& problem : problems)
            messages.error(problem);
        return kExitFailed;
    }

    ProjectModel model;
    ObjectIndex objBox;
    if (!readModelForPages(arguments.value(QStringLiteral("--exec")), model, objBox, messages))
        return kExitFailed;
    // Rows resolve against the project; what the JSON leaves out is filled as the page editor
    // fills a row it adds: the entry's description (its name when it has none) and the input
    // off where input is possible.
    const auto resolve = [&](QList<PageObjectRow>& rows, const char* key, const char* what) {
        // pageFromJson() appends one row for each array entry, in order, so row i and listed.at(i)
        // belong together. Skipping or sorting rows in between would give rows the fields of their
        // neighbours.
        const QJsonArray listed = given.value(QString::fromLatin1(key)).toArray();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            PageObjectRow& row = rows[i];
            row.entry = objBox.find(row.name);
            if (!row.entry) {
                messages.warning(QStringLiteral("%1 \"%2\" ist im Projekt nicht vorhanden und wird nicht geschrieben.")
                                     .arg(QString::fromLatin1(what), row.name));
                // The row stays in the list without an entry. It costs a warning, not the whole
                // run.
                continue;
            }
            const QJsonObject fields = listed.at(i).toObject();
            // Asks whether the key is there, not whether the text is empty: a description given as
            // "" stays empty, and a missing one is filled from the entry.
            if (!fields.contains(QStringLiteral("description")))
                row.description = row.entry->ObjDescr.isEmpty() ? row.entry->ObjName : row.entry->ObjDescr;
            // The address tells which list is being resolved, so macro rows never get an input
            // state here.
            if (&rows == &page.Objects && !fields.contains(QStringLiteral("input")))
                row.input = canTakeInput(*row.entry) ? RowInput::Off : RowInput::NotPossible;
        }
    };
    resolve(page.Objects, "objects", "Objekt");
    resolve(page.Macros, "macros", "Makro");
    const QString& output = arguments.positional[1];
    // A trial run in memory before anything on disk changes: the page is turned into bytes and
    // read back, and unless that read is Complete the command ends with the old output file
    // untouched. The page in back is not used further.
    const QByteArray bytes = pageFileBytes(page, model.TypeList);
    PageDefinition back;
    if (!withinReadSize(bytes, output, messages)
        || readPageFile(bytes, output, back, objBox, messages) != PageReadResult::Complete)
        return kExitFailed;
    // The restore point must come before save(), while the output still has its former content. If
    // it cannot be kept, nothing is written.
    if (!restoreStoreOfFile(output).keepFiles(rs::format(rs::FileWrittenAction, {QFileInfo(output).fileName()}), {output}, messages))
        return kExitFailed;
    // Written as the page editor writes its page.
    PageDocument document;
    document.start(page, page.SiteName);
    return document.save(output, model.TypeList, messages) ? kExitDone : kExitFailed;
}

} // namespace vexo::cli
