// ExtFuncs: the field, search and number operations on which every file reader and writer of both
// programs rests. Positions and field numbers count from 1; nothing here throws or keeps state.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace vexo {

// The updater flips the quote state only in texts longer than two characters; the editor always.
enum class QuoteRule { Editor, Updater };

qsizetype PosOutsideQuotes(QChar c, QStringView text, qsizetype start, QuoteRule rule = QuoteRule::Editor);
bool SplitAtChar(QStringView text, QChar sep, QString& left, QString& right);
bool MatchKeyValue(QStringView key, QString& line);
// The key of a key line as MatchKeyValue compares it: the text before its first "=" without
// the blanks and control characters before it; null for a line without "=".
QStringView KeyOfLine(QStringView line);
QString SemicolonField(int n, QStringView text, QuoteRule rule = QuoteRule::Editor);
QString SeparatedField(int n, QStringView text, QChar sep, QuoteRule rule = QuoteRule::Editor);
QString IntToBaseStr(qint64 value, int base);
qint32 BaseStrToInt(QStringView text, int base);
QString TrimTrailingBlanks(QStringView text);

// Splits a whole list at once, with the quote rule of the editor: element k-1 equals
// SemicolonField(k) for every k up to the count. A text ending in the separator has an empty
// last element; an empty text has none.
QList<QStringView> splitOutsideQuotes(QStringView text, QChar sep);

// The same fields handed one by one to f(QStringView field), which returns false to stop: a
// reader that needs the first few fields of a long line never lists all of them.
template <typename F>
void forEachFieldOutsideQuotes(QStringView text, QChar sep, F&& f)
{
    if (text.isEmpty())
        return;
    bool inside = false;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == sep && !inside) {
            if (!f(text.sliced(begin, i - begin)))
                return;
            begin = i + 1;
        } else if (ch == u'"') {
            inside = !inside;
        }
    }
    f(text.sliced(begin));
}

// A 32-bit signed decimal integer: leading blanks and a sign allowed, nothing after the digits.
std::optional<qint32> parseInt32(QStringView text);

// Removes characters of code up to 32 from both ends (the trimming of the file readers).
QStringView trimControl(QStringView text);
bool isBlank(QStringView text);

} // namespace vexo
