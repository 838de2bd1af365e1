/*
 * Converts colour values to and from hexadecimal text by swapping the first and last digit pairs.
 */
#include "editor/settings/ColorText.h"

#include "shared/ExtFuncs.h"

namespace vexo {

QString ColorToHexRGB(qint32 color)
{
    QString hex = color < 0 ? QStringLiteral("FFFFFF") : IntToBaseStr(color, 16);
    // The slices below need six digits: 255 becomes 0000FF, then FF0000.
    while (hex.size() < 6)
        hex.prepend(u'0');
    return hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

qint32 HexRGBToColor(QStringView text)
{
    QString joined = text.mid(4, 2).toString();
    joined += text.mid(2, 2);
    joined += text.mid(0, 2);
    return BaseStrToInt(joined, 16);
}

} // namespace vexo
