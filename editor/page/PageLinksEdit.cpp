// Changing the links of a page file and nothing else, for pages whose links follow a renamed or
// deleted page: the rest of the file stays byte for byte, rows of missing objects included.
#include "editor/page/PageFile.h"

#include "editor/page/PageFileFormat.h"
#include "editor/page/PageFileSections.h"
#include "shared/ExtFuncs.h"
#include "shared/TextLines.h"

namespace vexo {

using namespace pagefile;

std::optional<QByteArray> pageBytesWithLinks(const QByteArray& bytes, const QString& DatNam, const QList<PageLink>& links)
{
    const std::optional<QStringList> read = textLines(bytes, DatNam);
    if (!read)
        return std::nullopt;
    const QStringList& lines = *read;

    QStringList out;
    out.reserve(lines.size() + 4);
    qint32 section = 0;
    bool naviPending = false;
    bool versionWritten = false;
    const auto isNavi = [](qint32 s) { return s == qint32(Section::Navigation1) || s == qint32(Section::Navigation2); };
    // Leaving a section: a navigation section without a NAVI line gets one, a general section
    // without FILEVERS gets the written version, so that the line's separators read as written.
    const auto leaveSection = [&] {
        if (naviPending)
            out << pageNaviLine(links);
        naviPending = false;
        if (section == qint32(Section::General) && !versionWritten) {
            out << keyLine(key::FileVersion, QString::number(kWrittenVersion));
            versionWritten = true;
        }
    };
    for (const QString& line : lines) {
        if (line.startsWith(u'#')) {
            leaveSection();
            section = sectionNumber(line);
            if (isNavi(section)) {
                out << sectionLine(Section(section), QString::number(links.size()));
                naviPending = true;
            } else {
                out << line;
            }
            continue;
        }
        if (section == qint32(Section::General) && isKeyLine(key::FileVersion, line)) {
            out << keyLine(key::FileVersion, QString::number(kWrittenVersion));
            versionWritten = true;
            continue;
        }
        if (isNavi(section) && isKeyLine(key::Navigation, line)) {
            // The reader takes the first NAVI line of a section; later ones go with the old links.
            if (naviPending)
                out << pageNaviLine(links);
            naviPending = false;
            continue;
        }
        out << line;
    }
    leaveSection();

    // Written only when it reads back as the page it was with these links.
    const QByteArray result = encodeLines(out);
    std::optional<PageDefinition> before = readWholePage(bytes, DatNam);
    if (!before)
        return std::nullopt;
    before->Links = links;
    if (!readsBackAs(result, DatNam, *before))
        return std::nullopt;
    return result;
}

} // namespace vexo
