// vexoweb preview: the whole site of a file group as HTML files in a folder.
#include "cli/Commands.h"

#include "editor/preview/SitePreview.h"
#include "shared/ExtFuncs.h"

#include <QDir>
#include <QFileInfo>

namespace vexo::cli {

bool readModelForPages(const QString& execPath, ProjectModel& model, ObjectIndex& objBox,
                       Messages& messages); // PageCommands.cpp
bool applyLocaleOption(const Arguments& arguments); // PageCommands.cpp

int runPreview(const Arguments& arguments)
{
    if (!applyLocaleOption(arguments))
        return usageError(QStringLiteral("preview"), QStringLiteral("unbekannte Regionaleinstellung"));
    const QString outDir = arguments.value(QStringLiteral("--out"));
    if (isBlank(outDir))
        return usageError(QStringLiteral("preview"), QStringLiteral("--out ORDNER ist leer"));

    StderrMessages messages;
    const QFileInfo projectFile(arguments.positional[0]);
    SiteSource site;
    site.dataDir = QDir::toNativeSeparators(projectFile.absolutePath());
    site.groupName = projectFile.completeBaseName();
    if (!ReadProjectFile(projectFile.filePath(), site.project, messages))
        return kExitFailed;
    const QString execPath = arguments.has(QStringLiteral("--exec")) ? arguments.value(QStringLiteral("--exec"))
                                                                      : site.project.ExecFileName;
    if (isBlank(execPath)) {
        messages.error(QStringLiteral("Keine Ausführungsdatei: weder --exec noch die Zeile \"VEXFile\" der Projektdatei nennt eine."));
        return kExitFailed;
    }
    ProjectModel model;
    ObjectIndex objBox;
    if (!readModelForPages(execPath, model, objBox, messages))
        return kExitFailed;
    site.objBox = &objBox;
    site.typeList = &model.TypeList;
    RecordingMessages usersMessages;
    if (!ReadUsersFile(site.dataDir, site.groupName, site.users, usersMessages)) {
        site.usersProblem = usersMessages.texts().join(u' ');
        messages.warning(site.usersProblem);
    }

    const SitePreviewResult result = writeSitePreview(site, outDir);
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
