/*
 * Cuts lines of text into fields, keys and numbers. Looking up a field by number repeats a
 * quote-aware search from behind each separator, while listing all fields takes a single pass. Key
 * matching compares the text before the first "=" and leaves the value in the caller's line. Where
 * a failure is reported, it shows in the return value: -1, false, an empty text or no value.
 */
#include "ExtFuncs.h"

namespace vexo {

namespace {
constexpr QChar kQuote = u'"';
}

qsizetype PosOutsideQuotes(QChar c, QStringView text, qsizetype start, QuoteRule rule)
{
    if (start < 1)
        start = 1;
    // Searching the two characters "; for the semicolon gives 2 under the Updater rule, which
    // ignores the quote here; the Editor rule returns -1.
    const bool quotesCount = rule == QuoteRule::Editor || text.size() > 2;
    bool inside = false;
    for (qsizetype i = start - 1; i < text.size(); ++i) {
        const QChar ch = text[i];
        // Tested before the quote state flips, so a search for the quote character itself finds
        // the first one.
        if (ch == c && !inside)
            return i + 1;
        if (ch == kQuote && quotesCount)
            inside = !inside;
    }
    return -1;
}

bool SplitAtChar(QStringView text, QChar sep, QString& left, QString& right)
{
    // The outputs are emptied before text is read, so text must not be a view of either.
    left.clear();
    right.clear();
    const qsizetype p = text.indexOf(sep);
    if (p < 0)
        return false;
    left = text.left(p).toString();
    right = text.mid(p + 1).toString();
    return true;
}

QStringView KeyOfLine(QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return {};
    QStringView left = line.left(eq);
    while (!left.isEmpty() && left.front().unicode() <= 32)
        left = left.mid(1);
    return left;
}

bool MatchKeyValue(QStringView key, QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    // The match is exact: letter case counts, and a blank before "=" belongs to the key. On a
    // mismatch line stays untouched.
    if (eq < 0 || KeyOfLine(line) != key)
        return false;
    QStringView value = QStringView(line).mid(eq + 1);
    while (!value.isEmpty() && value.back().unicode() <= 32)
        value.chop(1);
    // A lone semicolon stands for an empty value: "Name=;" leaves line empty.
    if (value == u";") {
        line.clear();
        return true;
    }
    // Cut down where it lies: a page of a thousand key lines needs no text for each value.
    line.truncate(eq + 1 + value.size());
    line.remove(0, eq + 1);
    return true;
}

QString SeparatedField(int n, QStringView text, QChar sep, QuoteRule rule)
{
    QStringView rest = text;
    if (n <= 1) {
        const qsizetype p = PosOutsideQuotes(sep, rest, 1, rule);
        if (p < 0)
            return rest.toString();
        return rest.left(p - 1).toString();
    }
    for (int i = 1; i < n; ++i) {
        const qsizetype p = PosOutsideQuotes(sep, rest, 1, rule);
        if (p < 0)
            return {};
        // p counts from 1, so mid(p) starts just past the separator: for field 2 of a;b;c, p is 2,
        // b;c remains, and the search below cuts it to b.
        rest = rest.mid(p);
    }
    if (rest.startsWith(sep))
        return {};
    const qsizetype p = PosOutsideQuotes(sep, rest, 1, rule);
    return (p < 0 ? rest : rest.left(p - 1)).toString();
}

QString SemicolonField(int n, QStringView text, QuoteRule rule)
{
    return SeparatedField(n, text, u';', rule);
}

QList<QStringView> splitOutsideQuotes(QStringView text, QChar sep)
{
    QList<QStringView> fields;
    // The fields are views into text, whose characters must outlive the list.
    forEachFieldOutsideQuotes(text, sep, [&](QStringView field) {
        fields.append(field);
        return true;
    });
    return fields;
}

QString IntToBaseStr(qint64 value, int base)
{
    if (value < 0 || base < 2 || base > 36)
        return {};
    if (value == 0)
        return QStringLiteral("0");
    QString digits;
    while (value > 0) {
        const int r = int(value % base);
        // 55 is the code of "A" less 10, so remainder 15 becomes 70, "F".
        digits.prepend(QChar(r <= 9 ? u'0' + r : r + 55));
        value /= base;
    }
    return digits;
}

qint32 BaseStrToInt(QStringView text, int base)
{
    quint32 sum = 0;
    quint32 weight = 1;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        char16_t ch = text[i].unicode();
        if (ch >= u'a' && ch <= u'z')
            ch = char16_t(ch - 32);
        quint32 digit = 0;
        if (ch > u'9')
            digit = quint32(ch) - 55;
        else if (ch >= u'0')
            digit = quint32(ch - u'0');
        // Unsigned arithmetic wraps modulo 2^32, so FFFFFFFF in base 16 returns -1. A character
        // below "0" adds nothing but still takes up a place.
        sum += digit * weight;
        weight *= quint32(base);
    }
    return qint32(sum);
}

QString TrimTrailingBlanks(QStringView text)
{
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text.toString();
}

std::optional<qint32> parseInt32(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        value = value * 10 + (ch - u'0');
        // Checked after each digit, so a long run of digits cannot overflow the 64-bit value.
        // 2147483648 passes here because it is valid after a minus sign; the range test below
        // rejects it without one.
        if (value > qint64(2147483648LL))
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL || value < -2147483648LL)
        return std::nullopt;
    return qint32(value);
}

QStringView trimControl(QStringView text)
{
    while (!text.isEmpty() && text.front().unicode() <= 32)
        text = text.mid(1);
    while (!text.isEmpty() && text.back().unicode() <= 32)
        text.chop(1);
    return text;
}

bool isBlank(QStringView text)
{
    return trimControl(text).isEmpty();
}

} // namespace vexo
