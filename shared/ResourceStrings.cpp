/*
 * Fills a pattern in one pass from left to right, so a "%s" inside an inserted argument stays as
 * text; placeholders beyond the last argument stay too.
 */
#include "ResourceStrings.h"

namespace vexo::rs {

QString format(QStringView pattern, std::initializer_list<QString> args)
{
    QString out;
    out.reserve(pattern.size() + 64);
    auto next = args.begin();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size()
            && (pattern[i + 1] == u's' || pattern[i + 1] == u'd') && next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace vexo::rs
