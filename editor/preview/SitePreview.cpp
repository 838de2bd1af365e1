/*
 * Writes a folder of linked HTML files for one file group, page by page, and an index last. A
 * first pass maps each usable page name to its file name; links in the pages and in the index are
 * looked up in that map, which is why it must be complete before the first page is written. Each
 * page is loaded, rendered and saved on its own, so a failure is recorded in its result and the
 * others go on. The index is built from those results and therefore has to come after them.
 */
#include "editor/preview/SitePreview.h"

#include "editor/page/PageFile.h"
#include "editor/page/PageTextRules.h"
#include "editor/preview/PageHtml.h"
#include "platform/AtomicFile.h"
#include "shared/ExtFuncs.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"

#include <QDir>
#include <QHash>
#include <QUrl>

namespace vexo {

namespace {

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString hrefOf(const QString& fileName)
{
    // A page "Seite 1" of group "G" gives "G_Seite%201.html". The encoded form is pure ASCII, so
    // the Latin-1 conversion loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

// A preview is thrown away and made again at will: no flush to the disk is worth its wait.
QString writeFile(const QString& path, const QString& html)
{
    const int err = platform::writeFileAtomically(path, html.toUtf8(), {false, false});
    return err == 0 ? QString() : writeFailureMessage(err, QDir::toNativeSeparators(path));
}

QString simpleDocument(const QString& title, const QString& body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<title>%1</title>\n<style>\nbody{font-family:sans-serif;margin:1em 2em;}\n"
                          ".problem{color:#C00000;}\ntable{border-collapse:collapse;}\n"
                          "th,td{border:1px solid #A0A0A0;padding:2px 8px;text-align:left;}\n</style>\n"
                          "</head>\n<body>\n%2</body>\n</html>\n")
        .arg(escaped(title), body);
}

QString unreadablePage(const QString& page, const QString& problem)
{
    return simpleDocument(page, QStringLiteral("<h1>%1</h1>\n<p class=\"problem\">Die Seite konnte nicht "
                                               "gelesen werden: %2</p>\n<p><a href=\"index.html\">Übersicht</a></p>\n")
                                    .arg(escaped(page), escaped(problem)));
}

// Made for a single call of write(), which fills the map and the result as it goes. It keeps a
// reference to the source, which must outlive it.
class SiteWriter {
public:
    SiteWriter(const SiteSource& site, const QString& outDir) : site_(site), dir_(outDir) {}

    SitePreviewResult write()
    {
        // Page one may link to page three, so all names are entered before any page is rendered.
        // Keys are in lower case; of two names that differ only in case, the later one's file name
        // is kept.
        for (const QString& page : site_.project.pages)
            if (isFileName(page))
                files_.insert(page.toLower(), pagePreviewFileName(site_.groupName, page));
        for (const QString& page : site_.project.pages)
            result_.pages.append(writePage(page));
        result_.indexProblem = writeFile(dir_.filePath(QStringLiteral("index.html")), index());
        return result_;
    }

private:
    static bool isFileName(const QString& page)
    {
        // The blank test is needed besides the character test, which finds nothing to refuse in an
        // empty name or one made of spaces.
        return !isBlank(page) && !forbiddenCharacter(page, PageText::PageName);
    }

    // Internal links name a page; the web server runs on Windows, where file names ignore case.
    QString addressOf(const QString& page) const
    {
        const auto found = files_.constFind(page.toLower());
        // The empty text tells the renderer to write the link without an address.
        return found == files_.constEnd() ? QString() : hrefOf(*found);
    }

    PagePreviewResult writePage(const QString& name)
    {
        PagePreviewResult result;
        result.page = name;
        if (!isFileName(name)) {
            result.problem = rs::format(rs::PageNameNotFileName, {name});
            return result;
        }
        result.fileName = pagePreviewFileName(site_.groupName, name);
        PageDefinition page;
        page.SiteName = name;
        RecordingMessages messages;
        // The object index is dereferenced here, so it must be set whenever the list holds a page
        // with a usable name. The type list may be null.
        const PageReadResult read = LoadHTMLSourcePage(pageFilePath(site_.dataDir, site_.groupName, name),
                                                       page, *site_.objBox, messages);
        QString html;
        // Only a complete read is rendered. With any other result the collected messages become
        // both the recorded problem and the text of the substitute page.
        if (read == PageReadResult::Complete) {
            PageHtmlOptions options;
            options.locale = site_.locale;
            options.typeList = site_.typeList;
            // Capturing this is enough, as the function is used only while pageHtml runs.
            options.pageAddress = [this](const QString& target) { return addressOf(target); };
            html = pageHtml(page, options);
        } else {
            result.problem = messages.texts().join(u' ');
            html = unreadablePage(name, result.problem);
        }
        const QString written = writeFile(dir_.filePath(result.fileName), html);
        // Clearing the file name tells the caller that nothing was written. A write failure is
        // added after a read failure, so that neither hides the other.
        if (!written.isEmpty()) {
            result.fileName.clear();
            result.problem = result.problem.isEmpty() ? written : result.problem + u' ' + written;
        }
        return result;
    }

    QString pageLink(const QString& page) const
    {
        const QString address = addressOf(page);
        if (address.isEmpty())
            return escaped(page);
        return QStringLiteral("<a href=\"%1\">%2</a>").arg(escaped(address), escaped(page));
    }

    QString index() const
    {
        QString body = QStringLiteral("<h1>Dateigruppe %1</h1>\n<p>Vorschau (angenähert): so ungefähr zeigt der "
                                      "Web-Server die Seiten.</p>\n<h2>Seiten</h2>\n<ul>\n")
                           .arg(escaped(site_.groupName));
        for (const PagePreviewResult& page : result_.pages) {
            body += QStringLiteral("<li>") + pageLink(page.page);
            // Compared without regard to case, as the link lookup does, so that "start" marks the
            // page "Start".
            if (page.page.compare(site_.project.StartPage, Qt::CaseInsensitive) == 0)
                body += QStringLiteral(" – <strong>Startseite ohne Anmeldung</strong>");
            if (!page.problem.isEmpty())
                body += QStringLiteral(" – <span class=\"problem\">nicht lesbar: %1</span>").arg(escaped(page.problem));
            body += QStringLiteral("</li>\n");
        }
        body += QStringLiteral("</ul>\n");
        // An empty start page means that none is set and gives no warning; one that is set but has
        // no entry in the map is reported here, since no list item would show it.
        if (!site_.project.StartPage.isEmpty() && addressOf(site_.project.StartPage).isEmpty())
            body += QStringLiteral("<p class=\"problem\">Startseite ohne Anmeldung: %1 ist keine Seite der Dateigruppe.</p>\n")
                        .arg(escaped(site_.project.StartPage));
        body += QStringLiteral("<h2>Benutzer</h2>\n");
        // When the users file could not be read, the reason stands in place of the table, so that
        // an empty table is not mistaken for a group without users.
        if (!site_.usersProblem.isEmpty()) {
            body += QStringLiteral("<p class=\"problem\">%1</p>\n").arg(escaped(site_.usersProblem));
        } else {
            // Names and start pages only: the passwords stay in the users file.
            body += QStringLiteral("<table>\n<tr><th>Benutzer</th><th>Startseite</th></tr>\n");
            for (const WebUser& user : site_.users)
                if (!user.name.isEmpty())
                    body += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(escaped(user.name), pageLink(user.startPage));
            body += QStringLiteral("</table>\n");
        }
        return simpleDocument(QStringLiteral("Vorschau: ") + site_.groupName, body);
    }

    const SiteSource& site_;
    QDir dir_;
    QHash<QString, QString> files_; // page name in lower case -> file name
    SitePreviewResult result_;
};

} // namespace

bool SitePreviewResult::complete() const
{
    if (!indexProblem.isEmpty())
        return false;
    // A page that could not be read counts as a problem even though a file explaining it was
    // written.
    for (const PagePreviewResult& page : pages)
        if (!page.problem.isEmpty())
            return false;
    return true;
}

QString pagePreviewFileName(const QString& groupName, const QString& pageName)
{
    return groupName + u'_' + pageName + QStringLiteral(".html");
}

SitePreviewResult writeSitePreview(const SiteSource& site, const QString& outDir)
{
    SitePreviewResult result;
    // An existing folder counts as success. On failure the page list stays empty and the reason
    // goes into the index problem, which makes complete() false.
    if (!QDir().mkpath(outDir)) {
        result.indexProblem = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(outDir);
        return result;
    }
    return SiteWriter(site, outDir).write();
}

} // namespace vexo
