// vexoweb history list, show and restore: the restore points of a file group, given by its
// project file, as the editor's "Versionen..." window shows them.
#include "cli/Commands.h"
#include "cli/JsonWriter.h"

#include "editor/project/RestorePoints.h"
#include "editor/settings/EditorValues.h"
#include "shared/Cp1252.h"
#include "shared/ResourceStrings.h"

#include <QDir>
#include <QFileInfo>

namespace vexo::cli {

namespace {

// Derives folder and group name from the path alone and does not open the project file.
// completeBaseName cuts only the last suffix, so "Haus.alt.x" belongs to the group "Haus.alt".
RestoreStore storeOfGroup(const QString& projectPath)
{
    const QFileInfo info(projectPath);
    return RestoreStore(QDir::toNativeSeparators(info.absolutePath()), info.completeBaseName());
}

QString fileList(const RestorePoint& point)
{
    QStringList names;
    for (const RestoreFile& f : point.files)
        names.append(f.name);
    return names.join(QStringLiteral(", "));
}

// The point the command line names, or an error on stderr.
std::optional<RestorePoint> namedPoint(const RestoreStore& store, const QString& id, Messages& messages)
{
    // An unknown id is reported here, so the callers return kExitFailed without a message of their
    // own.
    std::optional<RestorePoint> point = store.point(id);
    if (!point)
        messages.error(QStringLiteral("Keinen Stand \"%1\" in %2 (vexoweb history list nennt sie).")
                           .arg(id, QDir::toNativeSeparators(store.folder())));
    return point;
}

} // namespace

int runHistoryList(const Arguments& arguments)
{
    const RestoreStore store = storeOfGroup(arguments.positional[0]);
    const QList<RestorePoint> points = store.points();
    if (arguments.has(QStringLiteral("--json"))) {
        // Members in the order of their names, as in every JSON output.
        JsonWriter out;
        out.beginObject().key("points").beginArray();
        for (const RestorePoint& p : points) {
            out.beginObject().member("action", p.action).key("files").beginArray();
            for (const RestoreFile& f : p.files) {
                // A file that did not exist at that point has neither digest nor size; it is
                // marked with "absent" instead, and that key is missing from the other files.
                if (f.absent())
                    out.beginObject().member("absent", true).member("name", f.name).end();
                else
                    out.beginObject()
                        .member("name", f.name)
                        .member("sha256", QString::fromLatin1(f.digest))
                        .member("size", qint64(f.size))
                        .end();
            }
            // The first end() closes the "files" array, so "id" and "time" become members of the
            // point again; the last one closes the point.
            out.end().member("id", p.id).member("time", p.time.toString(Qt::ISODate)).end();
        }
        out.end().end();
        return kExitDone;
    }
    QByteArray text;
    // One line per point with four columns separated by tabs: id, local-style time, action and
    // file names. Without points the output is empty and the command still succeeds.
    for (const RestorePoint& p : points)
        text += (p.id + u'\t' + p.time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + u'\t' + p.action + u'\t'
                 + fileList(p) + u'\n').toUtf8();
    printOut(text);
    return kExitDone;
}

int runHistoryShow(const Arguments& arguments)
{
    StderrMessages messages;
    const RestoreStore store = storeOfGroup(arguments.positional[0]);
    const std::optional<RestorePoint> point = namedPoint(store, arguments.positional[1], messages);
    if (!point)
        return kExitFailed;
    // Without a third argument only the point itself is described; with one, that file's content
    // is printed.
    if (arguments.positional.size() < 3) {
        printOut((point->time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + u'\t' + point->action + u'\n'
                  + fileList(*point) + u'\n').toUtf8());
        return kExitDone;
    }
    const RestoreFile* file = point->file(arguments.positional[2]);
    // Not an error: the point records that the file was absent. Stdout stays empty, the note goes
    // to stderr and the exit code is kExitDone.
    if (file && file->absent()) {
        messages.warning(QStringLiteral("Die Datei %1 gab es damals nicht.").arg(file->name));
        return kExitDone;
    }
    // A name the point does not know and content the store cannot deliver both end as nullopt, and
    // so share the message below.
    const std::optional<QByteArray> bytes = file ? store.bytes(*file) : std::nullopt;
    if (!bytes) {
        messages.error(rs::format(rs::RestoreContentMissing, {arguments.positional[2]}));
        return kExitFailed;
    }
    // The file's text as it was, in UTF-8 like every output.
    printOut(cp1252::decode(*bytes).toUtf8());
    return kExitDone;
}

int runHistoryRestore(const Arguments& arguments)
{
    StderrMessages messages;
    const QString projectPath = arguments.positional[0];
    RestoreStore store = storeOfGroup(projectPath);
    const std::optional<RestorePoint> point = namedPoint(store, arguments.positional[1], messages);
    if (!point)
        return kExitFailed;
    // A third argument limits the restore to that one file; otherwise the list handed over is
    // empty. The store reports its own errors through messages.
    const QStringList names = arguments.positional.size() > 2 ? QStringList{arguments.positional[2]} : QStringList();
    return store.restore(*point, names, messages) ? kExitDone : kExitFailed;
}

} // namespace vexo::cli
