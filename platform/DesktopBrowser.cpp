// Resolving x-scheme-handler/http through the mimeapps.list files and desktop entries.
#include "platform/DesktopBrowser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace vexo::platform {

namespace {

const QString kHttpHandler = QStringLiteral("x-scheme-handler/http");

// The key=value lines of one [group] of an ini-like file (mimeapps.list, desktop entries).
// Later lines of the same key do not replace the first one, as desktop tools read them.
QHash<QString, QString> readGroup(const QString& path, const QString& group)
{
    QHash<QString, QString> entries;
    QFile file(path);
    // A file that cannot be opened reads as an empty group, so callers may pass candidates that do
    // not exist.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    const QString header = u'[' + group + u']';
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Any other header ends the group, and the same header further down opens it again,
            // adding to the same entries.
            inGroup = line == header;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Position 0 is refused too, since a line that starts with "=" has no key.
        if (inGroup && eq > 0) {
            const QString key = line.left(eq).trimmed();
            if (!entries.contains(key))
                entries.insert(key, line.mid(eq + 1).trimmed());
        }
    }
    return entries;
}

// The string-level escapes of desktop entry values: \s \n \t \r \\.
QString unescapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // Stepping over the escaped character keeps it from starting another escape: the four
        // characters \\s n give \s n, not a blank. An unknown escape keeps both its characters.
        const QChar next = value[++i];
        if (next == u's')
            out += u' ';
        else if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'r')
            out += u'\r';
        else if (next == u'\\')
            out += u'\\';
        else
            out += QStringView(value).sliced(i - 1, 2);
    }
    return out;
}

// Splits an Exec value into its arguments: blanks separate, double quotes group, and inside
// quotes a backslash takes the next character literally.
QStringList execArguments(const QString& exec)
{
    QStringList args;
    qsizetype i = 0;
    const qsizetype n = exec.size();
    while (i < n) {
        while (i < n && exec[i].isSpace())
            ++i;
        if (i == n)
            break;
        QString arg;
        // A quote groups only at the start of an argument. Inside a bare word it is an ordinary
        // character, and text right after a closing quote starts a new argument: "a"b gives a and
        // b.
        if (exec[i] == u'"') {
            for (++i; i < n && exec[i] != u'"'; ++i) {
                if (exec[i] == u'\\' && i + 1 < n)
                    ++i;
                arg += exec[i];
            }
            // Without a closing quote this leaves i at n + 1, which still ends the outer loop; the
            // text so far becomes the last argument.
            ++i; // the closing quote
        } else {
            while (i < n && !exec[i].isSpace())
                arg += exec[i++];
        }
        args.append(arg);
    }
    return args;
}

// An existing executable file: a path as it stands, a bare name through the search path.
QString resolveProgram(const QString& program, const DesktopEnvironment& env)
{
    if (program.isEmpty())
        return {};
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        // A relative path with a slash is taken from the current folder and returned as absolute.
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program, env.searchPath);
}

// A desktop file id "vendor-name.desktop" may also lie as "vendor/name.desktop".
QString findDesktopFile(const QString& folder, const QString& id)
{
    const QString direct = folder + u'/' + id;
    if (QFileInfo(direct).isFile())
        return direct;
    // Tries each dash in turn as a folder boundary: "a-b-c.desktop" looks for "b-c.desktop" in a,
    // then for "c.desktop" in a-b. The recursion splits the rest again, so a/b/c.desktop is found
    // as well. A leading dash would give an empty folder name and ends the loop.
    for (qsizetype dash = id.indexOf(u'-'); dash > 0; dash = id.indexOf(u'-', dash + 1)) {
        const QString sub = folder + u'/' + id.left(dash);
        if (QFileInfo(sub).isDir()) {
            const QString found = findDesktopFile(sub, id.mid(dash + 1));
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

QString programOfDesktopEntry(const QString& id, const DesktopEnvironment& env)
{
    for (const QString& dataDir : env.dataDirs) {
        const QString path = findDesktopFile(dataDir + QStringLiteral("/applications"), id);
        if (path.isEmpty())
            continue;
        // The first entry of this id hides all later ones, even when it is unusable.
        const QHash<QString, QString> entry = readGroup(path, QStringLiteral("Desktop Entry"));
        if (entry.value(QStringLiteral("Hidden")) == u"true")
            return {};
        // The string escapes must go before the quotes are read, since both use the backslash:
        // "a\\"b" in the file becomes "a\"b" here, and execArguments then reads a"b. A missing
        // Exec ends as an empty result.
        return resolveProgram(execProgram(unescapeValue(entry.value(QStringLiteral("Exec")))),
                              env);
    }
    return {};
}

QStringList mimeappsFiles(const DesktopEnvironment& env)
{
    // The order is the precedence, as desktopBrowserPath stops at the first hit. With config
    // folder /c, data folder /d and desktop kde it is /c/kde-mimeapps.list, /c/mimeapps.list, then
    // the same two names in /d/applications.
    QStringList folders = env.configDirs;
    for (const QString& dataDir : env.dataDirs)
        folders.append(dataDir + QStringLiteral("/applications"));
    QStringList files;
    for (const QString& folder : folders) {
        for (const QString& desktop : env.desktops)
            files.append(folder + u'/' + desktop + QStringLiteral("-mimeapps.list"));
        files.append(folder + QStringLiteral("/mimeapps.list"));
    }
    return files;
}

} // namespace

DesktopEnvironment DesktopEnvironment::current()
{
    DesktopEnvironment env;
    env.configDirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    env.dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower();
    env.desktops = desktops.split(u':', Qt::SkipEmptyParts);
    env.browserVariable = qEnvironmentVariable("BROWSER");
    return env;
}

QString execProgram(const QString& exec)
{
    const QStringList args = execArguments(exec);
    qsizetype i = 0;
    // Comparing the file name alone lets /usr/bin/env count as well as env.
    if (!args.isEmpty() && QFileInfo(args[0]).fileName() == u"env") {
        i = 1;
        while (i < args.size() && (args[i].startsWith(u'-') || args[i].contains(u'='))) {
            // These two options have their value in the next word, which must not pass for the
            // program: in "env -u A B=1 prog" i goes from 1 to 3 to 4 and stops at prog.
            const bool takesArgument = args[i] == u"-u" || args[i] == u"-C";
            i += takesArgument ? 2 : 1;
        }
    }
    // i can lie beyond the end, as after "env -u", where it is 3 with two arguments.
    return i < args.size() ? args[i] : QString();
}

QString desktopBrowserPath(const DesktopEnvironment& env)
{
    for (const QString& file : mimeappsFiles(env)) {
        const QString handlers =
            readGroup(file, QStringLiteral("Default Applications")).value(kHttpHandler);
        // An id whose entry is missing, hidden or without an existing program only passes the turn
        // to the next id, and then to the next file.
        for (const QString& id : handlers.split(u';', Qt::SkipEmptyParts)) {
            const QString program = programOfDesktopEntry(id.trimmed(), env);
            if (!program.isEmpty())
                return program;
        }
    }
    for (const QString& command : env.browserVariable.split(u':', Qt::SkipEmptyParts)) {
        // These are plain commands, not desktop entry values, so unescapeValue is left out;
        // execProgram drops arguments such as %s.
        const QString program = resolveProgram(execProgram(command), env);
        if (!program.isEmpty())
            return program;
    }
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"), env.searchPath);
}

QString desktopBrowserPath()
{
#ifdef Q_OS_WIN
    return {};
#else
    return desktopBrowserPath(DesktopEnvironment::current());
#endif
}

} // namespace vexo::platform
