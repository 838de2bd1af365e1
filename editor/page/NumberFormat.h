// The number form in which page files carry the minimum and maximum of numeric objects: rounded
// to seven significant digits, exactly `decimals` places, thousands separators, the separators of
// the regional settings. Values with more than seven digits before the decimal point take the
// general exponent form: up to seven significant digits, no thousands separators, trailing zeros
// dropped, "E" and the exponent without "+" or leading zeros (999999999 gives 1E9).
#pragma once

#include <QLocale>
#include <QString>

namespace vexo {

QString formatObjectNumber(double value, int decimals, const QLocale& locale = QLocale());
// The same appended to out.
void appendObjectNumber(QString& out, double value, int decimals, const QLocale& locale = QLocale());

} // namespace vexo
