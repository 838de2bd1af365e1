/*
 * Goes over a group once and gathers what it finds: page names first, then each listed page's file
 * with its rows, links and texts, then the start pages, leftover temporary files and the list of
 * free addresses. All checks append to one list, so findings come out in that order. Link and
 * start page checks look names up in a set made from the project's page list before the run. The
 * group and its object index are borrowed, not copied, and have to outlive the call.
 */
#include "editor/project/GroupCheck.h"

#include "editor/page/PageFile.h"
#include "editor/page/PageTextRules.h"
#include "editor/project/MissingObjects.h"
#include "platform/AtomicFile.h"
#include "shared/ExtFuncs.h"

#include <QFileInfo>
#include <QSet>

#include <memory>

namespace vexo {

namespace {

// Good for one run: findings_ is never emptied, so a second run() would report everything twice.
class Checker {
public:
    explicit Checker(const GroupToCheck& group) : group_(group)
    {
        // Names go in unfolded. A link or start page has to spell the page exactly: with "Flur"
        // listed, "flur" counts as unknown.
        for (const QString& page : group.project.pages)
            pageNames_.insert(page);
    }

    QList<GroupFinding> run()
    {
        checkPageNames();
        for (const QString& page : group_.project.pages)
            checkPage(page);
        checkStartPages();
        checkLeftovers();
        // Compares whole entries, so "ALL" must stand alone as one address of the list.
        if (group_.project.FreeIPs.contains(QStringLiteral("ALL")))
            add("free-ips-all", {}, QStringLiteral("Die Liste der IPs ohne Kennwortabfrage enthält \"ALL\": "
                                                   "jeder Besucher kommt ohne Kennwort herein."));
        return findings_;
    }

private:
    void add(const char* kind, const QString& page, const QString& message)
    {
        findings_.append({QString::fromLatin1(kind), page, message});
    }

    void checkPageNames()
    {
        // Folded name to the first spelling met. "Flur", "flur", "FLUR" give two findings, both
        // against "Flur", because a clashing name does not replace the one stored.
        QHash<QString, QString> byFolded;
        for (const QString& page : group_.project.pages) {
            const QString folded = page.toCaseFolded();
            if (byFolded.contains(folded))
                add("page-name-clash", page,
                    QStringLiteral("Die Seitennamen \"%1\" und \"%2\" unterscheiden sich nur in der Groß- und Kleinschreibung.")
                        .arg(byFolded.value(folded), page));
            else
                byFolded.insert(folded, page);
            // Tested apart from the clash, so one page can get both findings.
            if (isBlank(page) || forbiddenCharacter(page, PageText::PageName))
                add("page-name-invalid", page,
                    QStringLiteral("Der Seitenname \"%1\" kann kein Dateiname sein.").arg(page));
        }
    }

    void checkPage(const QString& name)
    {
        // checkPageNames has already reported such a name.
        if (isBlank(name) || forbiddenCharacter(name, PageText::PageName))
            return; // never builds a path
        const QString path = pageFilePath(group_.dataDir, group_.groupName, name);
        if (!QFileInfo::exists(path)) {
            add("missing-page-file", name, QStringLiteral("Die Seitendatei %1 fehlt.").arg(path));
            return;
        }
        PageDefinition page;
        RecordingMessages messages;
        // The reader takes a reference, so a null objBox needs an empty index in its place. It is
        // only read, hence one for all pages.
        static const ObjectIndex noEntries;
        const PageReadResult result =
            LoadHTMLSourcePage(path, page, group_.objBox ? *group_.objBox : noEntries, messages);
        // What the reader would have told the user becomes findings of this page. The result
        // decides the kind once for all its messages.
        for (const QString& text : messages.texts())
            add(result == PageReadResult::NotAPageFile ? "not-a-page-file" : "unreadable-page", name, text);
        // With any other result the checks go on with whatever rows and links were read, even if
        // messages came up.
        if (result == PageReadResult::NotOpened || result == PageReadResult::NotAPageFile)
            return;
        // Without the project's entries no row could be found, and each would be reported as
        // missing.
        if (group_.objBox) {
            for (const RowKind kind : {RowKind::Object, RowKind::Macro})
                for (const PageObjectRow& row : kind == RowKind::Object ? page.Objects : page.Macros)
                    if (isMissingRow(row, kind))
                        addMissing(name, row, kind);
        }
        for (const PageLink& link : page.Links) {
            const QString& linkName = link.name;
            const QString& target = link.target;
            // A target starting with ">" leads outside the group and has no page to look for.
            if (!target.startsWith(u'>') && !pageNames_.contains(target))
                add("unknown-link-target", name,
                    QStringLiteral("Seite \"%1\": der Link \"%2\" führt auf die Seite \"%3\", die es nicht gibt.")
                        .arg(name, linkName, target));
            textCheck(name, linkName, PageText::LinkName, QStringLiteral("Linkname"));
            textCheck(name, target, PageText::LinkTarget, QStringLiteral("Linkziel"));
        }
        for (const PageObjectRow& row : page.Objects)
            textCheck(name, row.description, PageText::Description, QStringLiteral("Bezeichnung"));
        for (const PageObjectRow& row : page.Macros)
            textCheck(name, row.description, PageText::Description, QStringLiteral("Bezeichnung"));
    }

    void addMissing(const QString& page, const PageObjectRow& row, RowKind kind)
    {
        // Made once and kept for the later rows and pages. The pointer is not null here, as
        // checkPage calls this only when objBox is set.
        if (!proposals_)
            proposals_ = std::make_unique<ReplacementIndex>(*group_.objBox);
        QString message = kind == RowKind::Macro
            ? QStringLiteral("Seite \"%1\": das Makro \"%2\" gibt es im Projekt nicht mehr.").arg(page, row.name)
            : QStringLiteral("Seite \"%1\": das Objekt \"%2\" gibt es im Projekt nicht mehr.").arg(page, row.name);
        if (row.entry) {
            // Found under its name, but of the other source: it would show another device.
            message.chop(1);
            // The full stop was cut off so that the sentence can go on: "... nicht mehr, nur eine
            // Variable dieses Namens." A row stored with "O" asked for an object, so the entry
            // found is the variable.
            message += row.fileSource == u'O' ? QStringLiteral(", nur eine Variable dieses Namens.")
                                              : QStringLiteral(", nur ein Objekt dieses Namens.");
        }
        const QList<Proposal> proposals = proposals_->propose(row.name, kind, row.fileSource, row.fileNumber);
        if (!proposals.isEmpty())
            message += u' ' + proposalsText(proposals) + u'.';
        // Appended directly, since add() has no place for proposals. Their names go in separately
        // from the message, so that a caller need not take them out of the German text.
        GroupFinding finding{QString::fromLatin1(kind == RowKind::Macro ? "missing-macro" : "missing-object"), page, message, {}};
        for (const Proposal& p : proposals)
            finding.proposals.append(p.name);
        findings_.append(finding);
    }

    void textCheck(const QString& page, const QString& text, PageText kind, const QString& field)
    {
        // An empty answer means that the text can be stored.
        const QString problem = checkPageText(text, kind, field);
        if (!problem.isEmpty())
            add("unstorable-text", page, QStringLiteral("Seite \"%1\": %2").arg(page, problem));
    }

    void checkStartPages()
    {
        const QString& start = group_.project.StartPage;
        if (!start.isEmpty() && !pageNames_.contains(start))
            add("unknown-start-page", start,
                QStringLiteral("Die Startseite \"%1\" gibt es nicht.").arg(start));
        // Rows without a user name are unused places in the list; their start page does not
        // matter.
        for (const WebUser& user : group_.users)
            if (!isBlank(user.name) && !user.startPage.isEmpty() && !pageNames_.contains(user.startPage))
                add("unknown-user-start-page", user.startPage,
                    QStringLiteral("Die Startseite \"%1\" des Benutzers \"%2\" gibt es nicht.")
                        .arg(user.startPage, user.name));
    }

    // Temporary files of an interrupted write of one of the group's files; the next write of that
    // file removes them.
    void checkLeftovers()
    {
#ifdef Q_OS_WIN
        // Follows the file system: where case is ignored, a file written as "haus.x" belongs to
        // the group "Haus" too.
        const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
        const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
        for (const platform::TemporaryFile& file : platform::staleTemporaryFiles(group_.dataDir)) {
            const QStringView target(file.targetName);
            const QStringView group(group_.groupName);
            // The group name must be followed by "." or "_". For the group "Haus", "Haus.x" and
            // "Haus_Flur.x" pass and "Haus2.x" does not. The size is compared before the character
            // is read, as a target equal to the group name has none at that position.
            if (!target.startsWith(group, cs) || target.size() == group.size()
                || (target[group.size()] != u'.' && target[group.size()] != u'_'))
                continue;
            add("leftover-temporary-file", {},
                QStringLiteral("Die temporäre Datei %1 ist von einem abgebrochenen Schreiben übrig; "
                               "das nächste Schreiben von %2 entfernt sie.").arg(file.path, file.targetName));
        }
    }

    const GroupToCheck& group_;
    QSet<QString> pageNames_;
    QList<GroupFinding> findings_;
    std::unique_ptr<ReplacementIndex> proposals_; // made at the first missing row
};

} // namespace

QList<GroupFinding> CheckGroup(const GroupToCheck& group)
{
    return Checker(group).run();
}

} // namespace vexo
