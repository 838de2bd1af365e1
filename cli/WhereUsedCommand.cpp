// vexoweb where-used: where an object, macro or page of a file group is used.
#include "cli/Commands.h"
#include "cli/JsonWriter.h"

#include "editor/project/GroupDocument.h"
#include "shared/ExtFuncs.h"

namespace vexo::cli {

bool readModelForPages(const QString& execPath, ProjectModel& model, ObjectIndex& objBox,
                       Messages& messages); // PageCommands.cpp

namespace {

// Any kind other than Object is shown as a macro.
QString kindText(RowKind kind)
{
    return kind == RowKind::Object ? QStringLiteral("Objekt") : QStringLiteral("Makro");
}

// A source V with the number 12 gives "V@12"; a use without a source gives empty text, not a lone
// "@".
QString referenceText(const RowUse& use)
{
    return use.source.isNull() ? QString() : QString(use.source) + u'@' + QString::number(use.number);
}

// The line end is added after control characters have been made visible, so a break inside a name
// can't split the output line.
QByteArray line(const QString& text)
{
    return withVisibleControls(text).toUtf8() + '\n';
}

} // namespace

// Looks the name up both as an object or macro and as a page, since it can be both. The result
// goes out as JSON or as text, and a name that is used nowhere still ends with kExitDone.
int runWhereUsed(const Arguments& arguments)
{
    StderrMessages messages;
    EditorValues values;
    GroupDocument group(values, messages);
    if (!group.openProjectFile(arguments.positional[0]))
        return kExitFailed;
    RecordingMessages usersMessages; // a group without users has no start pages of users
    group.readUsersFile(usersMessages);
    const QString name = arguments.positional[1];
    ObjectIndex objBox;
    const QString execPath = arguments.has(QStringLiteral("--exec")) ? arguments.value(QStringLiteral("--exec"))
                                                                     : values.ExecFileName;
    // Without a project every row counts as unresolved; the uses are the same.
    if (!isBlank(execPath) && !readModelForPages(execPath, values.Model, objBox, messages))
        return kExitFailed;
    // The cross reference is built only now because it needs the group, the users read above and
    // the filled index.
    const CrossReference reference = group.crossReference(objBox);
    const QList<RowUse> rows = reference.rowsUsing(name);
    // Kept apart from the uses: a link or a start page can name a page that the group doesn't
    // have, and then isPage is false while page is not empty.
    const bool isPage = group.pages().contains(name);
    const PageUses page = reference.usesOfPage(name);

    if (arguments.has(QStringLiteral("--json"))) {
        // Each beginObject or beginArray needs its own end. Links and rows are counted from 0
        // inside and from 1 in the output.
        JsonWriter out;
        out.beginObject().member("name", name);
        out.key("page").beginObject().member("exists", isPage).member("groupStartPage", page.groupStartPage);
        out.key("links").beginArray();
        for (const LinkUse& link : page.links)
            out.beginObject().member("link", int(link.link + 1)).member("name", link.linkName).member("page", link.page).end();
        out.end().key("users").beginArray();
        for (const QString& user : page.users)
            out.string(user);
        // Closes the list of users and then the "page" object, so that "rows" lands beside "page"
        // and not within it.
        out.end().end();
        out.key("rows").beginArray();
        for (const RowUse& use : rows)
            out.beginObject()
                .member("description", use.description)
                .member("kind", use.kind == RowKind::Object ? QStringLiteral("object") : QStringLiteral("macro"))
                .member("name", use.name)
                .member("page", use.page)
                .member("reference", referenceText(use))
                .member("resolved", use.resolved)
                .member("row", int(use.row + 1))
                .end();
        out.end().end();
        return kExitDone;
    }

    QByteArray out;
    if (!rows.isEmpty()) {
        qsizetype pages = reference.pagesUsing(name);
        // Counts rows and pages separately, because a page with three matching rows adds three to
        // the first number and one to the second.
        out += line(QStringLiteral("\"%1\": %2 Zeilen auf %3 Seiten").arg(name).arg(rows.size()).arg(pages));
        for (const RowUse& use : rows) {
            QString text = QStringLiteral("  Seite %1, %2zeile %3: %4").arg(use.page, kindText(use.kind)).arg(use.row + 1).arg(use.name);
            // The description is added only when it says more than the name.
            if (!use.description.isEmpty() && use.description != use.name)
                text += QStringLiteral(" (%1)").arg(use.description);
            // Without an executable file the index is empty and every row is unresolved, so the
            // remark would stand on each of them and mean nothing.
            if (!isBlank(execPath) && !use.resolved)
                text += QStringLiteral(" – nicht mehr im Projekt");
            out += line(text);
        }
    }
    // A missing page that something still refers to is shown as well, marked as not existing; this
    // is how dead links come to light.
    if (isPage || !page.isEmpty()) {
        out += line(QStringLiteral("Seite \"%1\"%2").arg(name, isPage ? QString() : QStringLiteral(" (gibt es nicht)")));
        for (const LinkUse& link : page.links)
            out += line(QStringLiteral("  Link \"%1\" auf der Seite %2").arg(link.linkName, link.page));
        for (const QString& user : page.users)
            out += line(QStringLiteral("  Startseite des Benutzers %1").arg(user));
        if (page.groupStartPage)
            out += line(QStringLiteral("  Startseite der Dateigruppe"));
        // Reached only for a page that exists, since the block is entered with no uses only when
        // isPage is true.
        if (page.isEmpty())
            out += line(QStringLiteral("  kein Link und keine Startseite führt auf sie"));
    }
    // Appears only if both blocks above stayed silent, so the text output is never empty.
    if (rows.isEmpty() && !isPage && page.isEmpty())
        out += line(QStringLiteral("\"%1\" wird auf keiner Seite verwendet.").arg(name));
    printOut(out);
    return kExitDone;
}

} // namespace vexo::cli
