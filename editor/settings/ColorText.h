// Colours as the page files write them: six upper-case hexadecimal digits RRGGBB for a colour
// value laid out as 00BBGGRR (red in the low byte). Negative values are system colours.
#pragma once

#include <QString>

namespace vexo {

QString ColorToHexRGB(qint32 color);
qint32 HexRGBToColor(QStringView text);

} // namespace vexo
