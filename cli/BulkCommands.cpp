// vexoweb page-copy, apply-layout and replace: the page commands of the editor's page tab that
// change several pages or a whole page at once, on the same group operations.
#include "cli/Commands.h"

#include "editor/project/GroupDocument.h"
#include "shared/ExtFuncs.h"
#include "shared/ResourceStrings.h"

namespace vexo::cli {

namespace {

// The row of a page of the group: its name as written, else as named without regard to case.
int pageRow(const GroupDocument& group, const QString& page)
{
    // The exact match comes first so that pages differing only in case stay reachable: with "haus"
    // in row 0 and "Haus" in row 1, "Haus" gives 1, while "HAUS" gives 0.
    const qsizetype exact = group.pages().indexOf(page);
    if (exact >= 0)
        return int(exact);
    for (qsizetype i = 0; i < group.pages().size(); ++i)
        if (group.pages()[i].compare(page, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Gives the exit code back so that callers can report and leave in one return. It is kExitFailed
// and not the usage code, because a name can be checked only against a group that has been opened.
int missingPage(Messages& messages, const QString& page)
{
    messages.error(QStringLiteral("Die Seite \"%1\" gibt es in der Dateigruppe nicht.").arg(page));
    return kExitFailed;
}

QByteArray line(const QString& text)
{
    // The newline is added after withVisibleControls has run, so it stays a real line end.
    return withVisibleControls(text).toUtf8() + '\n';
}

} // namespace

// The old name is looked up by pageRow and may differ in case; the new name goes to copyPage as
// typed. save runs only after copyPage has succeeded, and a false from either gives kExitFailed.
int runPageCopy(const Arguments& arguments)
{
    StderrMessages messages;
    EditorValues values;
    GroupDocument group(values, messages);
    if (!group.open(arguments.positional[0]))
        return kExitFailed;
    const int row = pageRow(group, arguments.positional[1]);
    if (row < 0)
        return missingPage(messages, arguments.positional[1]);
    // The new page goes into the project file's page list at once, as the editor's Save would.
    return group.copyPage(row, arguments.positional[2]) && group.save() ? kExitDone : kExitFailed;
}

// The options are checked completely before the group is opened, so a wrong command line ends in a
// usage error before a file is read.
int runApplyLayout(const Arguments& arguments)
{
    const QString command = QStringLiteral("apply-layout");
    const bool all = arguments.has(QStringLiteral("--all"));
    // Equal answers mean that both options or neither were given, and both cases are refused.
    if (all == arguments.has(QStringLiteral("--to")))
        return usageError(command, QStringLiteral("genau eine der Optionen --to und --all angeben"));
    LayoutParts parts;
    for (const QString& name : arguments.value(QStringLiteral("--parts")).split(u',', Qt::SkipEmptyParts)) {
        // Names are trimmed but compared with case: "fonts, links" gives two parts, "Fonts" is
        // unknown.
        const auto it = std::find_if(std::begin(kLayoutParts), std::end(kLayoutParts),
                                     [&](const LayoutPartName& p) { return name.trimmed() == QStringView(p.key); });
        if (it == std::end(kLayoutParts))
            return usageError(command, QStringLiteral("unbekannter Teil \"%1\" bei --parts").arg(name.trimmed()));
        parts |= it->part;
    }
    // Reached by "--parts=" or "--parts ,": the parser accepts the option as given, but the split
    // leaves no name.
    if (!parts)
        return usageError(command, QStringLiteral("--parts nennt keinen Teil"));

    StderrMessages messages;
    EditorValues values;
    GroupDocument group(values, messages);
    if (!group.openProjectFile(arguments.positional[0]))
        return kExitFailed;
    const int source = pageRow(group, arguments.positional[1]);
    if (source < 0)
        return missingPage(messages, arguments.positional[1]);
    // Every target is turned into a row before applyLayout runs, so one unknown name in --to ends
    // the command with no page changed.
    QList<int> targets;
    if (all) {
        for (int i = 0; i < group.pages().size(); ++i)
            targets.append(i);
    } else {
        for (const QString& name : arguments.value(QStringLiteral("--to")).split(u',', Qt::SkipEmptyParts)) {
            const int row = pageRow(group, name.trimmed());
            if (row < 0)
                return missingPage(messages, name.trimmed());
            targets.append(row);
        }
    }
    // What applyLayout puts into written is printed on either outcome; only the exit code tells
    // success from failure.
    QStringList written;
    const bool ok = group.applyLayout(source, targets, parts, &written);
    QByteArray out;
    for (const QString& page : written)
        out += line(page);
    printOut(out);
    return ok ? kExitDone : kExitFailed;
}

int runReplace(const Arguments& arguments)
{
    const QString command = QStringLiteral("replace");
    SearchOptions options;
    options.text = arguments.positional[1];
    options.matchCase = arguments.has(QStringLiteral("--match-case"));
    options.wholeWord = arguments.has(QStringLiteral("--whole-word"));
    if (options.text.isEmpty())
        return usageError(command, QStringLiteral("SUCHEN ist leer"));
    if (arguments.has(QStringLiteral("--fields"))) {
        // Cleared first, so that the named fields replace the default selection of SearchOptions
        // instead of adding to it.
        options.fields = {};
        for (const QString& name : arguments.value(QStringLiteral("--fields")).split(u',', Qt::SkipEmptyParts)) {
            const auto it = std::find_if(std::begin(kSearchFields), std::end(kSearchFields),
                                         [&](const SearchFieldName& f) { return name.trimmed() == QStringView(f.key); });
            if (it == std::end(kSearchFields))
                return usageError(command, QStringLiteral("unbekanntes Feld \"%1\" bei --fields").arg(name.trimmed()));
            options.fields |= it->field;
        }
        if (!options.fields)
            return usageError(command, QStringLiteral("--fields nennt kein Feld"));
    }

    StderrMessages messages;
    EditorValues values;
    GroupDocument group(values, messages);
    if (!group.openProjectFile(arguments.positional[0]))
        return kExitFailed;
    // The same hits feed the listing, the totals and replaceText, so a dry run lists exactly the
    // hits a real run would pass on.
    const QList<TextHit> hits = group.findText(options);
    QByteArray out;
    QStringList pages;
    for (const TextHit& hit : hits) {
        if (!pages.contains(hit.page))
            pages.append(hit.page);
        // Puts the hit in brackets: in "Haus Küche" with start 5 and length 5 the output shows
        // "Haus [Küche]". The lines are built before replaceText runs and show the text as it was
        // found.
        const QString marked = hit.text.left(hit.start) + u'[' + hit.text.mid(hit.start, hit.length) + u']'
                               + hit.text.mid(hit.start + hit.length);
        out += line(QStringLiteral("%1: %2 %3: %4").arg(hit.page, placeLabel(hit.place)).arg(hit.line + 1).arg(marked));
    }
    const bool dryRun = arguments.has(QStringLiteral("--dry-run"));
    bool ok = true;
    // Without a hit nothing is written and the command still succeeds, with "0 Stellen auf 0
    // Seiten ersetzt".
    if (!dryRun && !hits.isEmpty())
        ok = group.replaceText(hits, arguments.positional[2]);
    // The total is left out after a failed replacement, since it would claim that the hits were
    // replaced; the hit lines are printed all the same.
    if (ok)
        out += line(QStringLiteral("%1 Stellen auf %2 Seiten %3")
                        .arg(hits.size())
                        .arg(pages.size())
                        .arg(dryRun ? QStringLiteral("gefunden (nichts geschrieben)") : QStringLiteral("ersetzt")));
    printOut(out);
    return ok ? kExitDone : kExitFailed;
}

} // namespace vexo::cli
