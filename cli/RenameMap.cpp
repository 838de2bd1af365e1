/*
 * Turns rename requests from a map file and from the command line into one list of old and new
 * names. The map file is read first and is taken as JSON if its first visible character is "{",
 * else as CSV; the --rename options are appended after it. Each pair goes through addRename, which
 * refuses blank names. A bad entry is reported and the rest are still examined, but a file that
 * can't be read ends the work at once.
 */
#include "cli/RenameMap.h"

#include "cli/JsonInput.h"

#include "platform/AtomicFile.h"
#include "shared/Cp1252.h"
#include "shared/ExtFuncs.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"

#include <QJsonObject>
#include <QStringDecoder>

namespace vexo::cli {

namespace {

QString decodeText(const QByteArray& bytes)
{
    // UTF-8 has to be tried first because wrong byte sequences give it away, whereas Windows-1252
    // text would hardly ever be noticed as wrong. The error state is known only after the
    // decoding.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    return cp1252::decode(bytes);
}

// A single semicolon outside quotes decides for the whole line: a,b;c gives "a,b" and "c", while
// "a;b",c is split at the comma into a;b and c.
QStringList csvFields(QStringView line)
{
    // The separator is the one the line uses outside quotes: ";" first, as German spreadsheets
    // write it.
    QChar separator = u',';
    bool quoted = false;
    for (const QChar c : line) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u';')
            separator = u';';
    }
    QStringList fields;
    QString field;
    quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one: "a""b" gives a"b. The extra step of i
            // skips the second quote, which would otherwise end the quoted part.
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            fields.append(field.trimmed());
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no separator behind it. So "a;" gives two fields, the second empty, and
    // addRename then refuses it.
    fields.append(field.trimmed());
    return fields;
}

bool addRename(const QString& from, const QString& to, const QString& where, Renames& renames, Messages& messages)
{
    if (isBlank(from) || isBlank(to)) {
        messages.error(QStringLiteral("%1: erwartet ALT=NEU mit zwei Namen.").arg(where));
        return false;
    }
    renames.append({from, to});
    return true;
}

} // namespace

bool parseRenameCsv(const QByteArray& bytes, const QString& path, Renames& renames, Messages& messages)
{
    const QStringList lines = decodeText(bytes).split(u'\n');
    bool ok = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView line(lines[i]);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = csvFields(line);
        // The heading is recognised only on the very first line, so a later pair ALT;NEU is taken
        // as a rename. Blank lines count in i, which keeps the line numbers in messages true to
        // the file.
        if (i == 0 && fields.size() == 2 && fields[0].compare(u"ALT", Qt::CaseInsensitive) == 0
            && fields[1].compare(u"NEU", Qt::CaseInsensitive) == 0)
            continue;
        const QString where = QStringLiteral("%1, Zeile %2").arg(path).arg(i + 1);
        if (fields.size() != 2) {
            messages.error(QStringLiteral("%1: erwartet zwei Spalten, ALT und NEU, gefunden %2.").arg(where).arg(fields.size()));
            ok = false;
            continue;
        }
        // The call stands before "&& ok" so that it runs even after an earlier failure; the other
        // way round the remaining lines would go unchecked.
        ok = addRename(fields[0], fields[1], where, renames, messages) && ok;
    }
    return ok;
}

bool readRenames(const Arguments& arguments, Renames& renames, Messages& messages)
{
    bool ok = true;
    const QString mapOption = QStringLiteral("--rename-map");
    if (arguments.has(mapOption)) {
        const QString path = arguments.value(mapOption);
        QByteArray bytes;
        if (const int err = platform::readWholeFile(path, bytes, kMaxTextFileBytes)) {
            messages.error(readFailureMessage(err, path, rs::FileNotFoundNamed, kMaxTextFileBytes));
            return false;
        }
        if (bytes.trimmed().startsWith('{')) {
            const std::optional<QJsonValue> json = readJsonFile(path, messages);
            if (!json)
                return false;
            const QJsonObject map = json->toObject();
            for (auto it = map.begin(); it != map.end(); ++it) {
                if (!it.value().isString()) {
                    messages.error(QStringLiteral("%1: der Wert von \"%2\" ist kein Text.").arg(path, it.key()));
                    ok = false;
                    continue;
                }
                ok = addRename(it.key(), it.value().toString(), path, renames, messages) && ok;
            }
        } else {
            ok = parseRenameCsv(bytes, path, renames, messages);
        }
    }
    for (const QString& rename : arguments.valuesOf(QStringLiteral("--rename"))) {
        // Only the first "=" separates: A=B=C renames A to "B=C". Without any "=" the new name
        // stays empty, which addRename reports.
        const qsizetype eq = rename.indexOf(u'=');
        ok = addRename(eq < 0 ? rename : rename.left(eq), eq < 0 ? QString() : rename.mid(eq + 1),
                       QStringLiteral("--rename %1").arg(rename), renames, messages)
            && ok;
    }
    return ok;
}

} // namespace vexo::cli
