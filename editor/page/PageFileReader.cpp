// Reading the page file: section lines switch the meaning of the key lines that follow.
#include "editor/page/PageFile.h"

#include "editor/settings/ColorText.h"
#include "editor/settings/EditorValues.h"
#include "editor/settings/Entities.h"
#include "platform/AtomicFile.h"
#include "shared/Cp1252.h"
#include "shared/ExtFuncs.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"
#include "shared/TextLines.h"

#include <QFileInfo>

#include <optional>

namespace vexo {

namespace {

constexpr QChar kLinkNameEnd(3);
constexpr QChar kLinkEnd(11);

// The number of a section line (the text after "#"), without its first digit: "009000" is
// section 9000. The header after "=" goes to header.
std::optional<qint32> sectionNumber(QStringView rest, QStringView* header = nullptr)
{
    QStringView numberText = rest;
    const qsizetype eq = rest.indexOf(u'=');
    if (eq >= 0) {
        numberText = rest.left(eq);
        if (header)
            *header = rest.mid(eq + 1);
    }
    if (numberText.isEmpty())
        return std::nullopt;
    return parseInt32(numberText.mid(1));
}

class PageReader {
public:
    PageReader(const QString& path, PageDefinition& page, const ObjectIndex& objBox,
               Messages& messages)
        : path_(path), page_(page), objBox_(objBox), messages_(messages)
    {
    }

    // Returns false when a value stopped the reading; lineNumber counts from 1.
    bool readLine(QString line, qint64 lineNumber);
    void finish();
    // Whether the general section "#001000", which every page file begins with, was read.
    bool sawGeneralSection() const { return sawGeneral_; }

private:
    bool fail(const QString& value)
    {
        messages_.error(rs::format(rs::PageValueError, {path_, value}));
        return false;
    }
    bool sectionLine(QStringView rest);
    void generalLine(QString& line);
    void layoutLine(QString& line);
    bool orderLine(QString& line, const char* key, const QStringList& names, int fields,
                   QList<CheckedName>& list);
    bool refreshLine(QString& line);
    void naviLine(QString& line);
    void objectLine(QString& line);
    void macroLine(QString& line);

    const QString& path_;
    PageDefinition& page_;
    const ObjectIndex& objBox_;
    Messages& messages_;
    int section_ = 0;
    int linkCount_ = 0;
    int fileVersion_ = 0;
    qint64 lineNumber_ = 0;
    bool linksRead_ = false;
    bool sawGeneral_ = false;
};

bool PageReader::readLine(QString line, qint64 lineNumber)
{
    lineNumber_ = lineNumber;
    if (line.startsWith(u'#'))
        return sectionLine(QStringView(line).mid(1));
    switch (section_) {
    case 1000: generalLine(line); break;
    case 3000: layoutLine(line); break;
    case 5000: return orderLine(line, "PAGEPOS", DefaultBlockOrder(), 6, page_.PagePos);
    case 6000: return orderLine(line, "OBJCOLS", DefaultColumnOrder(), 3, page_.ObjSeq);
    case 7000: return refreshLine(line);
    case 8000:
        if (MatchKeyValue(u"SHEAD", line))
            page_.PageHead = EntitiesToUmlauts(line);
        break;
    case 9000:
    case 9001: naviLine(line); break;
    case 10000: objectLine(line); break;
    case 11000: macroLine(line); break;
    case 20000:
        if (MatchKeyValue(u"HTML1", line))
            page_.Html1.append(line);
        break;
    case 21000:
        if (MatchKeyValue(u"HTML2", line))
            page_.Html2.append(line);
        break;
    default: break;
    }
    return true;
}

bool PageReader::sectionLine(QStringView rest)
{
    QStringView header;
    const auto number = sectionNumber(rest, &header);
    if (!number)
        return fail(rest.toString());
    if (section_ == 0 && *number == 1000)
        page_.FileSiteName = header.toString();
    section_ = *number;
    sawGeneral_ = sawGeneral_ || section_ == 1000;
    if ((section_ == 9000 || section_ == 9001) && !header.isEmpty()) {
        const auto count = parseInt32(header);
        if (!count)
            return fail(header.toString());
        if (*count > kMaxLinks) {
            messages_.error(rs::format(rs::TooManyEntries, {path_, QString::number(lineNumber_),
                                                            QString::number(kMaxLinks), QString::fromUtf16(rs::LinksOfALine)}));
            return false;
        }
        linkCount_ = *count;
    }
    if (section_ == 11000)
        page_.Macros.clear();
    return true;
}

void PageReader::generalLine(QString& line)
{
    if (MatchKeyValue(u"FILEVERS", line)) {
        fileVersion_ = parseInt32(line).value_or(0);
        page_.FileVersion = fileVersion_;
    } else if (MatchKeyValue(u"BW", line)) {
        if (const auto v = parseInt32(line))
            page_.BrowserWidth = *v;
    } else if (MatchKeyValue(u"AUTOWIDTH", line)) {
        page_.AutoHandyDetect = true;
    } else if (MatchKeyValue(u"NOAUTOSCALE", line)) {
        page_.NoAutoScale = true;
    } else if (MatchKeyValue(u"BGPIC", line)) {
        page_.BGPict = line;
    } else if (MatchKeyValue(u"BG", line)) {
        page_.Background = HexRGBToColor(line);
    }
}

void PageReader::layoutLine(QString& line)
{
    struct FontKeys {
        const char16_t* suffix;
        FontSample* font;
    };
    const FontKeys fonts[] = {{u"HEAD", &page_.HeadFont}, {u"OBJ", &page_.ObjFont},
                              {u"VAL", &page_.ValueFont}, {u"NAV", &page_.NaviFont}};
    for (const auto& f : fonts) {
        const QString suffix = QString::fromUtf16(f.suffix);
        if (MatchKeyValue(QString(QStringLiteral("FN") + suffix), line)) {
            f.font->name = line;
            return;
        }
        if (MatchKeyValue(QString(QStringLiteral("FS") + suffix), line)) {
            if (const auto v = parseInt32(line))
                f.font->size = *v;
            return;
        }
        if (MatchKeyValue(QString(QStringLiteral("FST") + suffix), line)) {
            f.font->style = 0;
            if (const auto v = parseInt32(line))
                f.font->style = *v & (StyleBold | StyleItalic | StyleUnderline | StyleStrikeOut);
            return;
        }
        if (MatchKeyValue(QString(QStringLiteral("FC") + suffix), line)) {
            f.font->color = HexRGBToColor(line);
            return;
        }
        if (MatchKeyValue(QString(QStringLiteral("FCB") + suffix), line)) {
            f.font->background = HexRGBToColor(line);
            return;
        }
    }
    struct SizeKey {
        const char16_t* key;
        int* value;
        SpinLimits limits;
    };
    const SizeKey sizes[] = {
        {u"OBWIDTH", &page_.ObjBreite, limits::ObjBreite},
        {u"OWWIDTH", &page_.WertBreite, {}},
        {u"OPWIDTH", &page_.Bildbreite, limits::Bildbreite},
        {u"LMHL", &page_.LeftMarginHeadline, {}},
        {u"LMOBJ", &page_.LeftMarginObj, {}},
        {u"LMMAC", &page_.LeftMarginMacro, {}},
        {u"PW", &page_.PageWidth, {}},
        {u"RHM", &page_.RowHeightMacro, limits::RowHeightMacro},
        {u"FW", &page_.Rahmenbreite, limits::Rahmenbreite},
        {u"CELLD", &page_.Zellenabstand, limits::Zellenabstand},
        {u"TXD", &page_.Textabstand, limits::Textabstand},
        {u"INPW", &page_.InputWidth, limits::InputWidth},
    };
    for (const auto& s : sizes) {
        if (MatchKeyValue(QStringView(s.key), line)) {
            if (const auto v = parseInt32(line))
                *s.value = s.limits.clamp(*v);
            return;
        }
    }
    if (MatchKeyValue(u"PICSTR", line))
        page_.PictStretch = line != u"0";
}

bool PageReader::orderLine(QString& line, const char* key, const QStringList& names, int fields,
                           QList<CheckedName>& list)
{
    // Any line of the section empties the list, whether it names the order or not.
    list.clear();
    if (!MatchKeyValue(QString::fromLatin1(key), line))
        return true;
    for (int n = 1; n <= fields; ++n) {
        const QString field = SemicolonField(n, line);
        if (field.isEmpty())
            continue;
        const int index = field[0].unicode() - u'0';
        if (index < 0 || index >= names.size())
            return fail(field);
        list.append({names[index], field.size() > 1});
    }
    return true;
}

bool PageReader::refreshLine(QString& line)
{
    if (MatchKeyValue(u"AutoAktSec", line)) {
        const auto v = parseInt32(line);
        if (!v)
            return fail(line);
        page_.AutoAktSec = limits::AutoAktSec.clamp(*v);
    } else if (MatchKeyValue(u"AutoAkt", line)) {
        // A truth value: a number (0 is false) or the words true and false.
        if (const auto v = parseInt32(line))
            page_.AutoAkt = *v != 0;
        else if (line.compare(u"true", Qt::CaseInsensitive) == 0)
            page_.AutoAkt = true;
        else if (line.compare(u"false", Qt::CaseInsensitive) == 0)
            page_.AutoAkt = false;
        else
            return fail(line);
    }
    return true;
}

void PageReader::naviLine(QString& line)
{
    if (!MatchKeyValue(u"NAVI", line) || linksRead_)
        return;
    linksRead_ = true;
    const bool current = fileVersion_ > 130;
    const QChar linkSep = current ? kLinkEnd : QChar(u'@');
    const QChar nameSep = current ? kLinkNameEnd : QChar(u':');
    // The count of the section line decides; links it does not count are not read, and
    // missing ones are empty.
    const auto addLink = [&](QStringView fieldText) {
        const QString field = EntitiesToUmlauts(fieldText.toString());
        const qsizetype p = field.indexOf(nameSep);
        const QString name = p < 0 ? QString() : field.left(p);
        const QString target = p < 0 ? field : field.mid(p + 1);
        page_.Links.append(linkShownForm(name, target));
    };
    int added = 0;
    forEachFieldOutsideQuotes(line, linkSep, [&](QStringView field) {
        if (added >= linkCount_)
            return false;
        addLink(field);
        return ++added < linkCount_;
    });
    for (; added < linkCount_; ++added)
        addLink({});
}

void PageReader::objectLine(QString& line)
{
    if (!MatchKeyValue(u"OBJROW", line))
        return;
    qsizetype at = line.indexOf(u'@');
    const QString name = trimControl(at < 0 ? QStringView(line) : QStringView(line).left(at)).toString();
    if (name.isEmpty())
        return;
    QString rest = at < 0 ? QString() : line.mid(at + 1);
    PageObjectRow row;
    row.name = name;
    at = rest.indexOf(u'@');
    row.description = EntitiesToUmlauts(at < 0 ? rest : rest.left(at));
    rest = at < 0 ? QString() : rest.mid(at + 1);
    at = rest.indexOf(u'@');
    if (at >= 0) {
        const QStringView flag = QStringView(rest).left(at);
        row.input = flag == u"1" ? QStringLiteral("ja")
                                 : (flag == u"0" ? QStringLiteral("nein") : QStringLiteral("###"));
    } else {
        row.input = rest;
    }
    row.fileInput = row.input;
    row.entry = objBox_.find(name);
    if (!row.entry)
        row.input = QStringLiteral("Fehler");
    page_.Objects.append(row);
}

void PageReader::macroLine(QString& line)
{
    if (!MatchKeyValue(u"MACRO", line))
        return;
    PageObjectRow row;
    row.name = SeparatedField(1, line, u'@');
    row.description = EntitiesToUmlauts(SeparatedField(2, line, u'@'));
    row.entry = objBox_.find(row.name);
    page_.Macros.append(row);
}

// Completes an order list: the entries it names in their order, repeats dropped, the missing
// ones appended unchecked; so the writer always finds every block and column once.
void completeOrder(QList<CheckedName>& list, const QStringList& names)
{
    QList<CheckedName> complete;
    for (const CheckedName& entry : list)
        if (std::none_of(complete.begin(), complete.end(),
                         [&](const CheckedName& c) { return c.name == entry.name; }))
            complete.append(entry);
    for (const QString& name : names)
        if (std::none_of(complete.begin(), complete.end(),
                         [&](const CheckedName& c) { return c.name == name; }))
            complete.append({name, false});
    list = complete;
}

void PageReader::finish()
{
    completeOrder(page_.PagePos, DefaultBlockOrder());
    completeOrder(page_.ObjSeq, DefaultColumnOrder());
}

} // namespace

PageReadResult readPageFile(const QByteArray& bytes, const QString& DatNam, PageDefinition& page,
                            const ObjectIndex& objBox, Messages& messages)
{
    // A file without these keys stands for unchecked boxes.
    page.AutoHandyDetect = false;
    page.NoAutoScale = false;
    PageReader reader(DatNam, page, objBox, messages);
    qint64 lineNumber = 0;
    bool complete = true;
    const QString refusal = forEachTextLine(bytes, DatNam, [&](QString line) {
        complete = reader.readLine(std::move(line), ++lineNumber);
        return complete;
    });
    reader.finish();
    if (!refusal.isEmpty()) {
        messages.error(refusal);
        return PageReadResult::Stopped;
    }
    if (!complete)
        return PageReadResult::Stopped;
    if (!reader.sawGeneralSection()) {
        messages.error(rs::format(rs::NotAPageFile, {DatNam}));
        return PageReadResult::NotAPageFile;
    }
    return PageReadResult::Complete;
}

bool mayReplacePageFile(const QString& path, Messages& messages)
{
    if (!QFileInfo::exists(path))
        return true;
    QByteArray bytes;
    bool pageFile = false;
    if (platform::readWholeFile(path, bytes, kMaxTextFileBytes) == 0) {
        forEachLine(bytes, [&](QByteArrayView line) {
            pageFile = line.startsWith('#') && sectionNumber(cp1252::decode(line.sliced(1))) == 1000;
            return !pageFile;
        });
    }
    return pageFile
           || messages.ask(rs::format(rs::ReplaceNonPageFile, {path}), Messages::Buttons::YesNoDefaultNo)
                  == Messages::Answer::Yes;
}

PageReadResult LoadHTMLSourcePage(const QString& DatNam, PageDefinition& page,
                                  const ObjectIndex& objBox, Messages& messages, QByteArray* bytesRead)
{
    QByteArray bytes;
    if (const int err = platform::readWholeFile(DatNam, bytes, kMaxTextFileBytes)) {
        messages.error(readFailureMessage(err, DatNam, rs::FileNotFoundAt, kMaxTextFileBytes));
        return PageReadResult::NotOpened;
    }
    const PageReadResult result = readPageFile(bytes, DatNam, page, objBox, messages);
    if (bytesRead)
        *bytesRead = std::move(bytes);
    return result;
}

} // namespace vexo
