// The shortening of paths for the label of the execution file.
#include "editor/ui/MainWindowShortPath.h"

namespace vexo {

namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

} // namespace

QString shortenedPath(const QString& path, const std::function<bool(const QString&)>& fits)
{
    if (fits(path))
        return path;
    qsizetype first = 0;
    while (first < path.size() && !isSeparator(path[first]))
        ++first;
    const QString prefix = first < path.size() ? path.left(first + 1) + QStringLiteral("...")
                                               : QStringLiteral("...");
    QString rest = first < path.size() ? path.mid(first + 1) : path;
    while (!fits(prefix + rest)) {
        qsizetype next = 1;
        while (next < rest.size() && !isSeparator(rest[next]))
            ++next;
        // The next folder name goes with its separator kept; without one, a character goes.
        rest = next < rest.size() ? rest.mid(next) : rest.mid(1);
        if (rest.isEmpty())
            break;
    }
    return prefix + rest;
}

} // namespace vexo
