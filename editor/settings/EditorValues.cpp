/*
 * Supplies the default names of a page's blocks and table columns, each list built once on first
 * use and returned by reference, and joins the data folder with a file name.
 */
#include "editor/settings/EditorValues.h"

#include <QDir>

namespace vexo {

const QStringList& DefaultBlockOrder()
{
    static const QStringList order = {
        QStringLiteral("Navigationszeile 1"), QStringLiteral("Objekte"),
        QStringLiteral("Makros"), QStringLiteral("Navigationszeile 2"),
        QStringLiteral("HTML-Einfügung 1"), QStringLiteral("HTML-Einfügung 2"),
    };
    return order;
}

const QStringList& DefaultColumnOrder()
{
    static const QStringList order = {
        QStringLiteral("Bezeichnung"), QStringLiteral("Zustand/Wert"), QStringLiteral("Eingabe"),
    };
    return order;
}

QString pathInDataDir(const QString& dataDir, const QString& fileName)
{
    // An empty dataDir ends with neither separator, so its result begins with one.
    if (dataDir.endsWith(u'/') || dataDir.endsWith(u'\\'))
        return dataDir + fileName;
    return dataDir + QDir::separator() + fileName;
}

} // namespace vexo
