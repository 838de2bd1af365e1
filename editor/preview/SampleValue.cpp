#include "editor/preview/SampleValue.h"

#include "shared/ExtFuncs.h"

#include <algorithm>

namespace vexo {

namespace {

// More places than a double holds only show noise.
constexpr int kMaxDecimals = 15;

// TypInfo is the prefix, ";" and each state name followed by ";".
QString firstStateOfTypInfo(const QString& typInfo)
{
    return SemicolonField(2, typInfo);
}

// A type text is the count and each state name, each followed by "&".
QString firstStateOfType(const TPSObj& entry, const NamedList<TStrObj>* typeList)
{
    if (!typeList || entry.VTypeIdx < 0 || entry.VTypeIdx >= typeList->count())
        return {};
    return SeparatedField(2, typeList->at(entry.VTypeIdx)->s, u'&');
}

} // namespace

QString sampleValue(const TPSObj& entry, const NamedList<TStrObj>* typeList, const QLocale& locale)
{
    QString state = firstStateOfTypInfo(entry.TypInfo);
    if (state.isEmpty() && entry.Source == u'V')
        state = firstStateOfType(entry, typeList);
    if (!state.isEmpty())
        return state;
    if (entry.ObjKind == u'N') {
        const double middle = entry.minVal + (entry.maxVal - entry.minVal) / 2;
        return locale.toString(middle, 'f', std::min<int>(entry.Format, kMaxDecimals));
    }
    return QStringLiteral("…");
}

} // namespace vexo
