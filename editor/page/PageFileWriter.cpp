// Writing the page file: settings sections first, then the enabled blocks in build order.
#include "editor/page/PageFile.h"

#include "editor/page/NumberFormat.h"
#include "editor/settings/ColorText.h"
#include "editor/settings/EditorValues.h"
#include "editor/settings/Entities.h"
#include "platform/AtomicFile.h"
#include "shared/ExtFuncs.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"
#include "shared/TextLines.h"

namespace vexo {

namespace {

constexpr QChar kLinkNameEnd(3);
constexpr QChar kLinkEnd(11);

QString inputFlag(const QString& input)
{
    if (input == u"ja")
        return QStringLiteral("1");
    if (input == u"nein")
        return QStringLiteral("0");
    return QStringLiteral("3");
}

// The numbers by which the web server reaches the object's value in the host project.
QString objectReference(const TPSObj& obj, const NamedList<TStrObj>& typeList,
                        const QLocale& locale)
{
    const QString at = QStringLiteral("@");
    const QString kind(obj.ObjKind);
    if (obj.Source == u'O') {
        QString ref = QStringLiteral("O@") + QString::number(obj.VarIdx) + at + kind + at
                      + QString::number(obj.DevCode);
        if (obj.ObjKind == u'U') {
            QString states = obj.TypInfo;
            states.replace(u';', u'&');
            states.chop(1);
            ref += at + states;
        } else if (obj.ObjKind == u'N') {
            ref += at + QString::number(obj.Format) + at
                   + formatObjectNumber(obj.minVal, obj.Format, locale) + at
                   + formatObjectNumber(obj.maxVal, obj.Format, locale);
        }
        return ref;
    }
    QString ref = QStringLiteral("V@") + QString::number(obj.VarIdx) + at + kind + at;
    if (obj.VTypeIdx >= 0) {
        // A type position outside the list (a damaged execution file) gives empty type fields
        // rather than a reference into nothing.
        if (obj.VTypeIdx < typeList.count())
            ref += typeList.name(obj.VTypeIdx) + at + typeText(*typeList.at(obj.VTypeIdx));
        else
            ref += at;
        return ref;
    }
    return ref + QString::number(obj.ValCode) + at;
}

bool isWritten(const PageObjectRow& row)
{
    return row.entry && !isBlank(row.name);
}

// The PAGEPOS/OBJCOLS value; `enabled` receives, per position, the index of a checked entry.
QString orderValue(const QList<CheckedName>& list, const QStringList& defaults,
                   QList<qsizetype>* enabled)
{
    QString value;
    for (const CheckedName& entry : list) {
        const qsizetype index = defaults.indexOf(entry.name);
        if (index < 0)
            continue;
        value += QString::number(index) + (entry.checked ? QStringLiteral("x;") : QStringLiteral(";"));
        if (enabled && entry.checked)
            enabled->append(index);
    }
    return value;
}

void addFont(QStringList& lines, const FontSample& font, const char* suffix)
{
    const QString s = QString::fromLatin1(suffix);
    lines << QStringLiteral("FN") + s + u'=' + font.name
          << QStringLiteral("FS") + s + u'=' + QString::number(font.size)
          << QStringLiteral("FST") + s + u'=' + QString::number(font.style)
          << QStringLiteral("FC") + s + u'=' + ColorToHexRGB(font.color)
          << QStringLiteral("FCB") + s + u'=' + ColorToHexRGB(font.background);
}

void addNavi(QStringList& lines, const PageDefinition& page, const char* section)
{
    lines << QString::fromLatin1(section) + u'=' + QString::number(page.Links.size());
    QString value;
    QString name, target;
    for (const QString& link : page.Links) {
        splitLink(link, name, target);
        value += name + kLinkNameEnd + target + kLinkEnd;
    }
    lines << UmlautsToEntities(QStringLiteral("NAVI=") + value);
}

void addObjects(QStringList& lines, const PageDefinition& page,
                const NamedList<TStrObj>& typeList, const QLocale& locale)
{
    lines << QStringLiteral("#010000");
    for (const PageObjectRow& row : page.Objects) {
        if (!isWritten(row))
            continue;
        lines << QStringLiteral("OBJROW=") + row.name + u'@' + UmlautsToEntities(row.description)
                     + u'@' + inputFlag(row.input) + u'@'
                     + objectReference(*row.entry, typeList, locale);
    }
}

void addMacros(QStringList& lines, const PageDefinition& page)
{
    bool first = true;
    for (const PageObjectRow& row : page.Macros) {
        if (!isWritten(row))
            continue;
        if (first)
            lines << QStringLiteral("#011000");
        first = false;
        lines << QStringLiteral("MACRO=") + row.name + u'@' + UmlautsToEntities(row.description)
                     + u'@' + QString::number(row.entry->ObjIdx);
    }
}

void addHtml(QStringList& lines, const QStringList& html, const char* section, const char* key)
{
    lines << QString::fromLatin1(section);
    const QString prefix = QString::fromLatin1(key) + u'=';
    for (const QString& line : html)
        lines << prefix + line;
}

QString boolText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QStringList pageFileLines(const PageDefinition& page, const NamedList<TStrObj>& typeList,
                          const QLocale& locale)
{
    QStringList lines;
    lines << QStringLiteral("@V=HTM100") << QStringLiteral("#001000=") + page.SiteName
          << QStringLiteral("FILEVERS=140");
    if (page.AutoHandyDetect)
        lines << QStringLiteral("AUTOWIDTH=1");
    if (page.NoAutoScale)
        lines << QStringLiteral("NOAUTOSCALE=1");
    lines << QStringLiteral("BW=") + QString::number(page.BrowserWidth)
          << QStringLiteral("BG=") + ColorToHexRGB(page.Background)
          << QStringLiteral("BGPIC=") + page.BGPict;

    lines << QStringLiteral("#003000");
    addFont(lines, page.HeadFont, "HEAD");
    addFont(lines, page.ObjFont, "OBJ");
    addFont(lines, page.ValueFont, "VAL");
    addFont(lines, page.NaviFont, "NAV");
    const std::pair<const char*, int> sizes[] = {
        {"OBWIDTH", page.ObjBreite}, {"OWWIDTH", page.WertBreite},
        {"OPWIDTH", page.Bildbreite}, {"LMHL", page.LeftMarginHeadline},
        {"LMOBJ", page.LeftMarginObj}, {"LMMAC", page.LeftMarginMacro},
        {"PW", page.PageWidth}, {"RHM", page.RowHeightMacro}, {"FW", page.Rahmenbreite},
        {"CELLD", page.Zellenabstand}, {"TXD", page.Textabstand}, {"INPW", page.InputWidth},
    };
    for (const auto& [key, value] : sizes)
        lines << QString::fromLatin1(key) + u'=' + QString::number(value);
    lines << QStringLiteral("PICSTR=") + boolText(page.PictStretch);

    QList<qsizetype> blocks;
    lines << QStringLiteral("#005000")
          << QStringLiteral("PAGEPOS=") + orderValue(page.PagePos, DefaultBlockOrder(), &blocks);
    lines << QStringLiteral("#006000")
          << QStringLiteral("OBJCOLS=") + orderValue(page.ObjSeq, DefaultColumnOrder(), nullptr);
    lines << QStringLiteral("#007000") << QStringLiteral("AutoAkt=") + boolText(page.AutoAkt)
          << QStringLiteral("AutoAktSec=") + QString::number(page.AutoAktSec);
    lines << QStringLiteral("#008000") << QStringLiteral("SHEAD=") + UmlautsToEntities(page.PageHead);

    for (const qsizetype block : blocks) {
        switch (block) {
        case 0: addNavi(lines, page, "#009000"); break;
        case 1: addObjects(lines, page, typeList, locale); break;
        case 2: addMacros(lines, page); break;
        case 3: addNavi(lines, page, "#009001"); break;
        case 4: addHtml(lines, page.Html1, "#020000", "HTML1"); break;
        case 5: addHtml(lines, page.Html2, "#021000", "HTML2"); break;
        default: break;
        }
    }
    lines << QStringLiteral("#099000");
    return lines;
}

QByteArray pageFileBytes(const PageDefinition& page, const NamedList<TStrObj>& typeList,
                         const QLocale& locale)
{
    return encodeLines(pageFileLines(page, typeList, locale));
}

bool CreateHTMLSourcePage(const QString& DatNam, const PageDefinition& page,
                          const NamedList<TStrObj>& typeList, Messages& messages,
                          const QLocale& locale)
{
    const int err = platform::writeFileAtomically(DatNam, pageFileBytes(page, typeList, locale));
    if (err != 0) {
        messages.error(writeFailureMessage(err, DatNam));
        return false;
    }
    return true;
}

QString pageFilePath(const QString& DirDat, const QString& MainName, const QString& SiteName)
{
    return pathInDataDir(DirDat, MainName + u'_' + SiteName + QStringLiteral(".SHT"));
}

} // namespace vexo
