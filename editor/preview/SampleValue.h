// What a preview shows in an object's value column: the running system's value is not known
// here, so a plausible one is made from the object entry.
#pragma once

#include "editor/model/GlobalDefs.h"

#include <QLocale>
#include <QString>

namespace vexo {

// The first state name of an entry with state names (its TypInfo, or for a variable the type
// text in typeList); for kind "N" the middle of minVal and maxVal with Format decimal places
// in the locale's form; otherwise a short placeholder.
QString sampleValue(const TPSObj& entry, const NamedList<TStrObj>* typeList,
                    const QLocale& locale = QLocale());

} // namespace vexo
