#include "editor/page/PageFileFormat.h"

namespace vexo::pagefile {

QString sectionLine(Section section)
{
    return QStringLiteral("#0") + QString::number(qint32(section)).rightJustified(5, u'0');
}

QString sectionLine(Section section, const QString& header)
{
    return sectionLine(section) + u'=' + header;
}

RowInput rowInputOf(const QString& shown)
{
    if (shown == u"ja")
        return RowInput::On;
    if (shown == u"nein")
        return RowInput::Off;
    return RowInput::NotPossible;
}

QString shownRowInput(QStringView flag)
{
    if (flag == QString::number(int(RowInput::On)))
        return QStringLiteral("ja");
    if (flag == QString::number(int(RowInput::Off)))
        return QStringLiteral("nein");
    return QStringLiteral("###");
}

QString keyLine(QStringView key, const QString& value)
{
    return key.toString() + u'=' + value;
}

} // namespace vexo::pagefile
