#include "platform/JsonNames.h"

#include <QList>
#include <QSet>
#include <QString>

namespace vexo::platform {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// Reads the string that starts at the quote at i and leaves i after its closing quote. Escapes
// become the UTF-16 code units they stand for; the other bytes stay as they are, which is enough
// to tell names apart.
QString readString(QByteArrayView json, qsizetype& i)
{
    QString text;
    for (++i; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] != '\\' || i + 1 >= json.size()) {
            text += QChar(char16_t(static_cast<unsigned char>(json[i])));
            continue;
        }
        const char escape = json[++i];
        switch (escape) {
        case 'b': text += u'\b'; break;
        case 'f': text += u'\f'; break;
        case 'n': text += u'\n'; break;
        case 'r': text += u'\r'; break;
        case 't': text += u'\t'; break;
        case 'u': {
            char16_t unit = 0;
            for (int k = 1; k <= 4 && i + k < json.size(); ++k)
                unit = char16_t(unit * 16 + hexValue(json[i + k]));
            text += QChar(unit);
            i += 4;
            break;
        }
        default: text += QChar(char16_t(static_cast<unsigned char>(escape))); break;
        }
    }
    ++i;
    return text;
}

} // namespace

bool namesAMemberTwice(QByteArrayView json)
{
    // One entry per open object or array: the names an object has had so far; an array has none
    // and its strings are values.
    struct Open {
        bool isObject = false;
        bool expectName = false;
        QSet<QString> names;
    };
    QList<Open> open;
    for (qsizetype i = 0; i < json.size();) {
        switch (json[i]) {
        case '{':
            open.append({true, true, {}});
            ++i;
            break;
        case '[':
            open.append({false, false, {}});
            ++i;
            break;
        case '}':
        case ']':
            if (!open.isEmpty())
                open.removeLast();
            ++i;
            break;
        case ',':
            if (!open.isEmpty() && open.last().isObject)
                open.last().expectName = true;
            ++i;
            break;
        case '"': {
            const QString text = readString(json, i);
            if (!open.isEmpty() && open.last().isObject && open.last().expectName) {
                if (open.last().names.contains(text))
                    return true;
                open.last().names.insert(text);
                open.last().expectName = false;
            }
            break;
        }
        default:
            ++i;
            break;
        }
    }
    return false;
}

} // namespace vexo::platform
