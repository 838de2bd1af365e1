#include "editor/settings/Entities.h"

#include <array>
#include <utility>

namespace vexo {

namespace {
// In the order of replacement, for both directions.
const std::array<std::pair<QString, QString>, 7> kEntities = {{
    {QStringLiteral("ü"), QStringLiteral("&uuml;")}, {QStringLiteral("ä"), QStringLiteral("&auml;")},
    {QStringLiteral("ö"), QStringLiteral("&ouml;")}, {QStringLiteral("Ä"), QStringLiteral("&Auml;")},
    {QStringLiteral("Ü"), QStringLiteral("&Uuml;")}, {QStringLiteral("Ö"), QStringLiteral("&Ouml;")},
    {QStringLiteral("ß"), QStringLiteral("&szuml;")},
}};
} // namespace

QString UmlautsToEntities(const QString& text)
{
    QString out = text;
    for (const auto& [letter, entity] : kEntities)
        out.replace(letter, entity);
    return out;
}

QString EntitiesToUmlauts(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString out = text;
    for (const auto& [letter, entity] : kEntities)
        out.replace(entity, letter);
    return out;
}

} // namespace vexo
