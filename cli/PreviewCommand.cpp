// vexoweb preview: the whole site of a file group as HTML files in a folder.
#include "cli/Commands.h"

#include "editor/preview/SitePreview.h"
#include "editor/project/GroupDocument.h"
#include "shared/ExtFuncs.h"

#include <QDir>

namespace vexo::cli {

// Declared here by hand, so the signature must stay the same as the definition in
// PageCommands.cpp; a differing parameter list would only show up when linking.
bool readModelForPages(const QString& execPath, ProjectModel& model, ObjectIndex& objBox,
                       Messages& messages); // PageCommands.cpp
bool applyLocaleOption(const Arguments& arguments); // PageCommands.cpp

// Loads the group first, then the model of the executable file, then the users, and hands all of
// it to writeSitePreview as one SiteSource. A group or model that can't be read ends the command
// before anything is written.
int runPreview(const Arguments& arguments)
{
    if (!applyLocaleOption(arguments))
        return usageError(QStringLiteral("preview"), QStringLiteral("unbekannte Regionaleinstellung"));
    const QString outDir = arguments.value(QStringLiteral("--out"));
    if (isBlank(outDir))
        return usageError(QStringLiteral("preview"), QStringLiteral("--out ORDNER ist leer"));

    StderrMessages messages;
    EditorValues values;
    GroupDocument group(values, messages);
    if (!group.openProjectFile(arguments.positional[0]))
        return kExitFailed;
    SiteSource site;
    site.dataDir = group.dataDir();
    site.groupName = group.name();
    site.project = group.project();
    // The option wins over the project file's entry, even when its value is blank: --exec with an
    // empty value ends in the error below, without falling back.
    const QString execPath = arguments.has(QStringLiteral("--exec")) ? arguments.value(QStringLiteral("--exec"))
                                                                      : values.ExecFileName;
    if (isBlank(execPath)) {
        messages.error(QStringLiteral("Keine Ausführungsdatei: weder --exec noch die Zeile \"VEXFile\" der Projektdatei nennt eine."));
        return kExitFailed;
    }
    ObjectIndex objBox;
    if (!readModelForPages(execPath, values.Model, objBox, messages))
        return kExitFailed;
    // The site holds only pointers to the index and the type list, so objBox and values must live
    // until writeSitePreview has returned.
    site.objBox = &objBox;
    site.typeList = &values.Model.TypeList;
    // The users have their own message recorder because a failed read only becomes a warning here:
    // the preview is still written, with the problem text passed along in usersProblem.
    RecordingMessages usersMessages;
    const bool usersRead = group.readUsersFile(usersMessages);
    site.users = group.users();
    if (!usersRead) {
        site.usersProblem = usersMessages.texts().join(u' ');
        messages.warning(site.usersProblem);
    }

    const SitePreviewResult result = writeSitePreview(site, outDir);
    // Success lines are gathered and printed together after the loop, while a page's problem is
    // reported at once and does not keep the following pages from being listed.
    QByteArray out;
    for (const PagePreviewResult& page : result.pages) {
        if (page.problem.isEmpty())
            out += withVisibleControls(QStringLiteral("geschrieben: %1 (%2)\n").arg(page.page, page.fileName)).toUtf8();
        else
            messages.error(QStringLiteral("Seite %1: %2").arg(page.page, page.problem));
    }
    if (result.indexProblem.isEmpty())
        out += withVisibleControls(QStringLiteral("Übersicht: %1\n").arg(QDir::toNativeSeparators(QDir(outDir).filePath(QStringLiteral("index.html"))))).toUtf8();
    else
        messages.error(result.indexProblem);
    printOut(out);
    return result.complete() ? kExitDone : kExitFailed;
}

} // namespace vexo::cli
