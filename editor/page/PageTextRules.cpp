/*
 * Walks a text one character at a time and stops at the first that the given kind of field cannot
 * hold. The message builder runs the same search and only then looks the character up again to
 * name it, so an empty message and an empty search result mean the same.
 */
#include "editor/page/PageTextRules.h"

#include "shared/Cp1252.h"
#include "shared/ResourceStrings.h"

namespace vexo {

namespace {

bool isSeparator(QChar c)
{
    return c == u'@' || c == QChar(3) || c == QChar(11) || c == u'"';
}

bool breaksFileName(QChar c)
{
    return c.unicode() < 32 || QStringView(u"\\/:*?\"<>|").contains(c);
}

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

QString describeCharacter(QChar c)
{
    return describeCharacter(QStringView(&c, 1));
}

QString describeCharacter(QStringView c)
{
    if (c.size() == 1 && c.at(0).unicode() < 32)
        return QStringLiteral("mit dem Code %1").arg(c.at(0).unicode());
    return u'"' + c.toString() + u'"';
}

std::optional<QChar> forbiddenCharacter(QStringView text, PageText kind)
{
    for (const QChar c : text) {
        // Line breaks are refused for each kind, HtmlLine included, before the switch adds the
        // rules of the single kinds.
        if (isLineBreak(c) || (kind != PageText::HtmlLine && !cp1252::canEncode(QStringView(&c, 1))))
            return c;
        switch (kind) {
        case PageText::Description:
        case PageText::LinkName:
        case PageText::LinkTarget:
            if (isSeparator(c))
                return c;
            break;
        case PageText::PageName:
            if (isSeparator(c) || breaksFileName(c))
                return c;
            break;
        case PageText::PlainText:
        case PageText::HtmlLine:
            break;
        }
    }
    // The sequence is reported by its colon: "a:b" passes, "a : b" does not.
    if (kind == PageText::LinkName && text.contains(u" : "))
        return u':';
    return std::nullopt;
}

QString checkPageText(QStringView text, PageText kind, const QString& fieldName)
{
    const auto c = forbiddenCharacter(text, kind);
    if (!c)
        return {};
    // A character beyond the first plane is named whole, not by half of it.
    const qsizetype at = text.indexOf(*c);
    // The bounds test covers a high surrogate at the very end, which is then named alone.
    const bool pair = c->isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
    return rs::format(rs::CharacterNotAllowed, {describeCharacter(text.mid(at, pair ? 2 : 1)), fieldName});
}

} // namespace vexo
