#include "editor/page/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vexo {

namespace {

constexpr int kPrecision = 7;

// Rounds the decimal digits (most significant first, the first standing for 10^exponent) to
// `keep` digits, half away from zero. Returns false when nothing is left (the value rounds to 0).
bool roundDigits(QString& digits, int& exponent, int keep)
{
    if (keep < 0) {
        digits.clear();
        return false;
    }
    if (keep >= digits.size())
        return true;
    const bool up = digits[keep] >= u'5';
    digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && digits[i] == u'9') {
            digits[i] = u'0';
            --i;
        }
        if (i >= 0) {
            digits[i] = QChar(digits[i].unicode() + 1);
        } else {
            digits.prepend(u'1');
            digits.chop(1);
            ++exponent;
            if (digits.isEmpty()) // keep was 0: the carry is the only digit
                digits = QStringLiteral("1");
        }
    }
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return !digits.isEmpty();
}

// Appends the digits with the thousands separator between groups of three. The separator is
// asked for only where one is written: most numbers of a page are below a thousand, and the
// locale makes a text for each asking.
void appendGrouped(QString& out, QStringView digits, const QLocale& locale)
{
    const qsizetype n = digits.size();
    const QString separator = n > 3 ? locale.groupSeparator() : QString();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
}

} // namespace

void appendObjectNumber(QString& out, double value, int decimals, const QLocale& locale)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e7) {
        // An integer of up to seven digits, the minimum and maximum of most objects: exact
        // without rounding, and a refresh writes two of them for every numeric row, here without
        // a text of their own.
        const qint64 integer = qint64(std::fabs(value));
        if (value < 0 && integer != 0)
            out += u'-';
        char digits[24];
        const qsizetype count = std::to_chars(digits, digits + sizeof digits, integer).ptr - digits;
        char16_t units[24];
        std::copy(digits, digits + count, units);
        appendGrouped(out, QStringView(units, count), locale);
        if (decimals > 0) {
            out += locale.decimalPoint();
            out.resize(out.size() + decimals, u'0');
        }
        return;
    }
    out += formatObjectNumber(value, decimals, locale);
}

QString formatObjectNumber(double value, int decimals, const QLocale& locale)
{
    decimals = std::max(0, decimals); // every format the execution file can hold, up to 255
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == std::trunc(value) && std::fabs(value) < 1e7) {
        QString out;
        appendObjectNumber(out, value, decimals, locale);
        return out;
    }
    const bool negative = value < 0;
    // Seventeen significant digits identify every double; the integers of the model are exact.
    const QString scientific = QString::number(std::fabs(value), 'e', 16);
    const qsizetype ePos = scientific.indexOf(u'e');
    QString digits = scientific.left(ePos);
    digits.remove(u'.');
    int exponent = scientific.mid(ePos + 1).toInt();

    const int keep = std::min(kPrecision, exponent + 1 + decimals);
    const bool nonZero = std::fabs(value) > 0 && roundDigits(digits, exponent, keep);
    const QString sign = negative && nonZero ? QStringLiteral("-") : QString();

    if (nonZero && exponent + 1 > kPrecision) {
        QString mantissa = digits.left(1);
        if (digits.size() > 1)
            mantissa += locale.decimalPoint() + digits.mid(1);
        return sign + mantissa + u'E' + QString::number(exponent);
    }

    QString integerPart;
    QString fraction;
    if (nonZero) {
        // digits[0] stands for 10^exponent.
        if (exponent >= 0) {
            integerPart = digits.left(exponent + 1);
            integerPart = integerPart.leftJustified(exponent + 1, u'0');
            fraction = digits.mid(exponent + 1);
        } else {
            fraction = QString(-exponent - 1, u'0') + digits;
        }
    }
    if (integerPart.isEmpty())
        integerPart = QStringLiteral("0");
    QString out = sign;
    appendGrouped(out, integerPart, locale);
    if (decimals > 0)
        out += locale.decimalPoint() + fraction.leftJustified(decimals, u'0', true);
    return out;
}

} // namespace vexo
