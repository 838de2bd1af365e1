/*
 * Composes the section and key lines of the page file and reads the input flag of object rows.
 */
#include "editor/page/PageFileFormat.h"

namespace vexo::pagefile {

QString sectionLine(Section section)
{
    // Five padded digits follow the fixed "#0": 9000 becomes "09000", giving "#009000".
    return QStringLiteral("#0") + QString::number(qint32(section)).rightJustified(5, u'0');
}

QString sectionLine(Section section, const QString& header)
{
    return sectionLine(section) + u'=' + header;
}

RowInput rowInputOf(QStringView flag)
{
    if (flag == u"1")
        return RowInput::On;
    if (flag == u"0")
        return RowInput::Off;
    return RowInput::NotPossible;
}

QString keyLine(QStringView key, const QString& value)
{
    return key.toString() + u'=' + value;
}

} // namespace vexo::pagefile
