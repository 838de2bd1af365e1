// Opening the help: a viewer of the help file where one is installed, otherwise the HTML page
// in the default browser, both at the keyword "WEB-Server".
#include "editor/ui/Help.h"

#include "platform/Desktop.h"
#include "shared/ResourceStrings.h"
#include "widgets/UiMessages.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace vexo {

namespace {

QString withSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

// The help file in a viewer that understands it, at the keyword where the viewer can: HTML Help
// on Windows (else the shell opens its first page), kchmviewer elsewhere.
bool openHelpFile(const QString& helpFile, const QString& folder)
{
    platform::Desktop& desktop = platform::desktop();
#ifdef Q_OS_WIN
    return desktop.openHelp(helpFile, QString::fromLatin1(kHelpKeyword)) || desktop.openFile(helpFile, folder);
#else
    const QString kchmviewer = QStandardPaths::findExecutable(QStringLiteral("kchmviewer"));
    if (!kchmviewer.isEmpty()
        && desktop.startProgram(kchmviewer,
                                {QStringLiteral("-sindex"), QString::fromLatin1(kHelpKeyword), helpFile},
                                folder))
        return true;
    const QString xchm = QStandardPaths::findExecutable(QStringLiteral("xchm"));
    return !xchm.isEmpty() && desktop.startProgram(xchm, {helpFile}, folder);
#endif
}

} // namespace

void showHelp(const QString& programDir)
{
    const QString folder = withSeparator(programDir);
    const QString helpFile = folder + QString::fromLatin1(kHelpFile);
    if (QFileInfo(helpFile).isFile() && openHelpFile(helpFile, folder))
        return;

    const QString page = folder + QString::fromLatin1(kHelpPage);
    if (!QFileInfo(page).isFile()) {
        uiMessages().error(rs::format(rs::FileNotFoundNamed, {QDir::toNativeSeparators(page)}));
        return;
    }
    QUrl address = QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath());
    address.setFragment(QString::fromLatin1(kHelpKeyword));
    platform::desktop().openUrl(address.toString(QUrl::FullyEncoded));
}

} // namespace vexo
