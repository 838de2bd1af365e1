// Opening the help: a viewer of the help file where one is installed, otherwise the HTML page
// in the default browser, both at the keyword "WEB-Server"; where nothing opens it, the page in
// a window of the editor's own, so that F1 never does nothing.
#include "editor/ui/Help.h"

#include "platform/Desktop.h"
#include "shared/ResourceStrings.h"
#include "widgets/UiMessages.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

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

// The page in a plain rich-text window: no scripts, links within the page followed.
void showHelpWindow(const QUrl& address, QWidget* parent)
{
    auto* window = new QDialog(parent, Qt::Window);
    window->setObjectName(QStringLiteral("HelpBrowser"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Hilfe – Web-Server Vexo"));
    auto* browser = new QTextBrowser(window);
    browser->setObjectName(QStringLiteral("HelpText"));
    browser->setOpenExternalLinks(true);
    browser->setSource(address);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    window->resize(640, 560);
    window->show();
}

} // namespace

void showHelp(const QString& programDir, QWidget* parent, const QString& section)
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
    address.setFragment(section.isEmpty() ? QString::fromLatin1(kHelpKeyword) : section);
    if (!platform::desktop().openUrl(address.toString(QUrl::FullyEncoded)))
        showHelpWindow(address, parent);
}

} // namespace vexo
