#include "editor/settings/Entities.h"

#include "shared/Cp1252.h"

#include <algorithm>
#include <array>

namespace vexo {

namespace {

struct Entity {
    char16_t letter;
    QStringView sequence;
};

// No sequence holds a letter and each begins with "&" and ends with ";", so no two overlap and a
// replacement never makes a new one: a single pass gives what one replacement after the other
// would.
constexpr std::array<Entity, 7> kEntities = {{
    {u'ü', u"&uuml;"}, {u'ä', u"&auml;"}, {u'ö', u"&ouml;"}, {u'Ä', u"&Auml;"},
    {u'Ü', u"&Uuml;"}, {u'Ö', u"&Ouml;"}, {u'ß', u"&szuml;"},
}};

constexpr char16_t kLowestLetter = std::ranges::min(kEntities, {}, &Entity::letter).letter;

const Entity* entityOf(QChar c)
{
    if (c.unicode() < kLowestLetter) // as most letters of a page are
        return nullptr;
    for (const Entity& entity : kEntities)
        if (entity.letter == c.unicode())
            return &entity;
    return nullptr;
}

} // namespace

QString UmlautsToEntities(const QString& text)
{
    // Most texts hold none of the letters: they come back as they are, without a copy.
    if (std::none_of(text.begin(), text.end(), entityOf))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    appendUmlautsAsEntities(out, text);
    return out;
}

void appendUmlautsAsEntities(QString& out, QStringView text)
{
    qsizetype done = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const Entity* entity = entityOf(text[i])) {
            out.append(text.sliced(done, i - done));
            out.append(entity->sequence);
            done = i + 1;
        }
    }
    out.append(text.sliced(done));
}

namespace {

// The text with its entities replaced, or a null text where it holds none.
QString withoutEntities(QStringView text)
{
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return {};
    QString out;
    qsizetype done = 0;
    for (; amp >= 0; amp = text.indexOf(u'&', amp + 1)) {
        const QStringView rest = text.sliced(amp);
        if (rest.size() < 2)
            break;
        for (const Entity& entity : kEntities) {
            // The letter after "&" tells most sequences apart before a whole comparison.
            if (rest[1] == entity.sequence[1] && rest.startsWith(entity.sequence)) {
                if (out.isNull())
                    out.reserve(text.size());
                out.append(text.sliced(done, amp - done));
                out.append(QChar(entity.letter));
                done = amp + entity.sequence.size();
                amp = done - 1;
                break;
            }
        }
    }
    if (done == 0)
        return {};
    out.append(text.sliced(done));
    return out;
}

} // namespace

QString EntitiesToUmlauts(const QString& text)
{
    QString out = withoutEntities(text);
    return out.isNull() ? text : out;
}

QString EntitiesToUmlauts(QStringView text)
{
    QString out = withoutEntities(text);
    return out.isNull() ? text.toString() : out;
}

QString withCharacterReferences(const QString& html)
{
    if (cp1252::canEncode(html))
        return html;
    QString out;
    out.reserve(html.size() + 16);
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (cp1252::canEncode(QStringView(&c, 1))) {
            out += c;
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < html.size() && html.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(c, html.at(++i));
        out += QStringLiteral("&#%1;").arg(quint32(code));
    }
    return out;
}

QString withoutCharacterReferences(const QString& html)
{
    if (!html.contains(u"&#"))
        return html;
    QString out;
    out.reserve(html.size());
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype start = html.indexOf(u"&#", i);
        if (start < 0)
            break;
        out += QStringView(html).mid(i, start - i);
        qsizetype end = start + 2;
        while (end < html.size() && end - start < 10 && html.at(end) >= u'0' && html.at(end) <= u'9')
            ++end;
        bool ok = false;
        // No leading zero: the writer makes none, and "&#08594;" must come back as it was.
        const uint code = end > start + 2 && html.at(start + 2) != u'0' && end < html.size() && html.at(end) == u';'
            ? QStringView(html).mid(start + 2, end - start - 2).toUInt(&ok)
            : 0;
        const QString character = ok && code <= 0x10FFFF && !QChar::isSurrogate(code) && code != 0
            ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1)
            : QString();
        // Only what the writer makes: a character the file could not have held.
        if (!character.isEmpty() && !cp1252::canEncode(character)) {
            out += character;
            i = end + 1;
        } else {
            out += QStringView(html).mid(start, 2);
            i = start + 2;
        }
    }
    out += QStringView(html).mid(i);
    return out;
}

} // namespace vexo
