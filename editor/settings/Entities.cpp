#include "editor/settings/Entities.h"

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

const Entity* entityOf(QChar c)
{
    for (const Entity& entity : kEntities)
        if (entity.letter == c.unicode())
            return &entity;
    return nullptr;
}

} // namespace

QString UmlautsToEntities(const QString& text)
{
    // Most texts hold none of the letters: they come back as they are, without a copy.
    qsizetype first = 0;
    while (first < text.size() && !entityOf(text[first]))
        ++first;
    if (first == text.size())
        return text;
    QString out;
    out.reserve(text.size() + 16);
    out.append(QStringView(text).first(first));
    for (qsizetype i = first; i < text.size(); ++i) {
        if (const Entity* entity = entityOf(text[i]))
            out.append(entity->sequence);
        else
            out.append(text[i]);
    }
    return out;
}

QString EntitiesToUmlauts(const QString& text)
{
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype done = 0;
    for (; amp >= 0; amp = text.indexOf(u'&', amp + 1)) {
        const QStringView rest = QStringView(text).sliced(amp);
        for (const Entity& entity : kEntities) {
            if (rest.startsWith(entity.sequence)) {
                out.append(QStringView(text).sliced(done, amp - done));
                out.append(QChar(entity.letter));
                done = amp + entity.sequence.size();
                amp = done - 1;
                break;
            }
        }
    }
    if (done == 0)
        return text;
    out.append(QStringView(text).sliced(done));
    return out;
}

} // namespace vexo
