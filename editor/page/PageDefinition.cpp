/*
 * Builds the block and column lists a new page starts with, and empties a page's per-page content.
 */
#include "editor/page/PageDefinition.h"

#include "editor/settings/EditorValues.h"

namespace vexo {

QList<CheckedName> defaultPagePositions()
{
    QList<CheckedName> list;
    const QStringList& names = DefaultBlockOrder();
    for (qsizetype i = 0; i < names.size(); ++i)
        list.append({names[i], i < 4});
    return list;
}

QList<CheckedName> defaultObjectColumns()
{
    QList<CheckedName> list;
    for (const QString& name : DefaultColumnOrder())
        list.append({name, true});
    return list;
}

// Fonts, sizes, switches and both order lists keep their values, as do the names and FileVersion.
void PageDefinition::InitData()
{
    Links.clear();
    Html1.clear();
    Html2.clear();
    PageHead.clear();
    BGPict.clear();
    Objects.clear();
    Macros.clear();
}

} // namespace vexo
