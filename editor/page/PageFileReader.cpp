// Reading the page file: section lines switch the meaning of the key lines that follow.
#include "editor/page/PageFile.h"

#include "editor/page/PageFileFormat.h"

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

using namespace pagefile;

// The section of a section line (the text after "#"), its number without its first digit:
// "009000" is section 9000. The header after "=" goes to header.
std::optional<Section> sectionOf(QStringView rest, QStringView* header = nullptr)
{
    // Without "=" the whole text is the number and header keeps the value the caller gave it.
    QStringView numberText = rest;
    const qsizetype eq = rest.indexOf(u'=');
    if (eq >= 0) {
        numberText = rest.left(eq);
        if (header)
            *header = rest.mid(eq + 1);
    }
    // An empty number has no first digit to drop, so it is refused here. The digit that is dropped
    // is not looked at: "109000" and "009000" both give 9000. A number that names no known section
    // still passes and becomes the current section.
    if (numberText.isEmpty())
        return std::nullopt;
    const auto number = parseInt32(numberText.mid(1));
    return number ? std::optional<Section>(Section(*number)) : std::nullopt;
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
    // Fills up the two order lists, so that the page holds every block and column even if the file
    // names few or none of them.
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
    bool orderLine(QString& line, QStringView key, const QStringList& names, QList<CheckedName>& list);
    bool refreshLine(QString& line);
    void naviLine(QString& line);
    void objectLine(QString& line);
    void macroLine(QString& line);
    // The rows are resolved together once the page is read (ObjectIndex::firstPositions): each
    // row's list and place in it; for an object row its reference's source letter (0 for none or
    // more than one letter); the reference's number.
    void resolveRows();
    struct PendingRow {
        bool macro;
        qsizetype row;
        char16_t letter;
        std::optional<qint32> number;
    };
    std::vector<PendingRow> pendingRows_;
    // Whether the entry is the one the row's reference designates; whether it is of the source
    // the letter names.
    static bool designates(const PendingRow& pending, const TPSObj& entry);
    static bool sameSource(char16_t letter, const TPSObj& entry);

    const QString& path_;
    PageDefinition& page_;
    const ObjectIndex& objBox_;
    Messages& messages_;
    // Stays None until the first section line is read; key lines before that match no case in
    // readLine and are skipped.
    Section section_ = Section::None;
    // Taken from the header of a navigation section line and used by naviLine. A navigation
    // section line without a header leaves the earlier count standing.
    int linkCount_ = 0;
    // Decides the separators naviLine splits at, so the version line has to come before the
    // navigation line. It stays 0 when the file gives no version.
    int fileVersion_ = 0;
    qint64 lineNumber_ = 0;
    // Both navigation sections fill the one list page_.Links; this flag keeps the second from
    // adding the links again.
    bool linksRead_ = false;
    bool sawGeneral_ = false;
};

// Takes the line by value because MatchKeyValue cuts a matching line down to its value in place. A
// line starting with "#" is a section line in every section, so it never reaches the key handling.
// Lines of sections without a case are skipped and do not stop the reading.
bool PageReader::readLine(QString line, qint64 lineNumber)
{
    lineNumber_ = lineNumber;
    if (line.startsWith(u'#'))
        return sectionLine(QStringView(line).mid(1));
    switch (section_) {
    case Section::General: generalLine(line); break;
    case Section::Layout: layoutLine(line); break;
    // Order and refresh lines can stop the reading with a bad value. The handlers that return
    // nothing pass over what they cannot read.
    case Section::BuildOrder: return orderLine(line, key::BuildOrder, DefaultBlockOrder(), page_.PagePos);
    case Section::ColumnOrder: return orderLine(line, key::ColumnOrder, DefaultColumnOrder(), page_.ObjSeq);
    case Section::AutoRefresh: return refreshLine(line);
    case Section::Headline:
        // A later headline line replaces an earlier one, whereas each HTML line below adds an
        // entry, so file order becomes list order.
        if (MatchKeyValue(key::Headline, line))
            page_.PageHead = EntitiesToUmlauts(line);
        break;
    case Section::Navigation1:
    case Section::Navigation2: naviLine(line); break;
    case Section::Objects: objectLine(line); break;
    case Section::Macros: macroLine(line); break;
    case Section::Html1:
        if (MatchKeyValue(key::Html1, line))
            page_.Html1.append(withoutCharacterReferences(line));
        break;
    case Section::Html2:
        if (MatchKeyValue(key::Html2, line))
            page_.Html2.append(withoutCharacterReferences(line));
        break;
    default: break;
    }
    return true;
}

bool PageReader::sectionLine(QStringView rest)
{
    QStringView header;
    const auto section = sectionOf(rest, &header);
    if (!section)
        return fail(rest.toString());
    if (section_ == Section::None && *section == Section::General)
        page_.FileSiteName = header.toString();
    section_ = *section;
    sawGeneral_ = sawGeneral_ || section_ == Section::General;
    if ((section_ == Section::Navigation1 || section_ == Section::Navigation2) && !header.isEmpty()) {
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
    if (section_ == Section::Macros) {
        // A later macro section stands for the whole list: the rows of an earlier one go, and
        // are not resolved either.
        page_.Macros.clear();
        std::erase_if(pendingRows_, [](const PendingRow& pending) { return pending.macro; });
    }
    return true;
}

// No value here stops the reading: a width that is no number leaves the page's present width, and
// an unreadable version counts as 0.
void PageReader::generalLine(QString& line)
{
    if (MatchKeyValue(key::FileVersion, line)) {
        fileVersion_ = parseInt32(line).value_or(0);
        page_.FileVersion = fileVersion_;
    } else if (MatchKeyValue(key::BrowserWidth, line)) {
        if (const auto v = parseInt32(line))
            page_.BrowserWidth = *v;
    } else if (MatchKeyValue(key::AutoWidth, line)) {
        // The presence of the key switches the option on, whatever its value. The writer leaves
        // the line out when the option is off, and readPageFile clears both options beforehand.
        page_.AutoHandyDetect = true;
    } else if (MatchKeyValue(key::NoAutoScale, line)) {
        page_.NoAutoScale = true;
    } else if (MatchKeyValue(key::BackgroundPicture, line)) {
        page_.BGPict = line;
    } else if (MatchKeyValue(key::Background, line)) {
        page_.Background = HexRGBToColor(line);
    }
}

void PageReader::layoutLine(QString& line)
{
    // A view into the line, which changes only once a key has matched and nothing reads it after.
    const QStringView lineKey = KeyOfLine(line);
    for (const FontKey& f : kFonts) {
        FontSample& font = page_.*f.font;
        // Twenty keys of samples: each compared as it stands, not made anew for every line.
        const auto matches = [&](QStringView property) {
            // The name test must come first. MatchKeyValue is given the line's own key, so it does
            // not tell keys apart here; it only cuts the line down to its value.
            return f.names(lineKey, property) && MatchKeyValue(lineKey, line);
        };
        if (matches(key::FontName)) {
            font.name = line;
            return;
        }
        if (matches(key::FontSize)) {
            if (const auto v = parseInt32(line))
                font.size = *v;
            return;
        }
        if (matches(key::FontStyle)) {
            // Reset first, so an unreadable style gives plain text, while an unreadable size above
            // keeps the old size. The mask drops bits other than the four known styles.
            font.style = 0;
            if (const auto v = parseInt32(line))
                font.style = *v & (StyleBold | StyleItalic | StyleUnderline | StyleStrikeOut);
            return;
        }
        if (matches(key::FontColor)) {
            font.color = HexRGBToColor(line);
            return;
        }
        if (matches(key::FontBackground)) {
            font.background = HexRGBToColor(line);
            return;
        }
    }
    for (const SizeKey& s : kSizes) {
        if (MatchKeyValue(s.key, line)) {
            // A number out of range is brought to the nearest limit instead of being refused; text
            // that is no number leaves the size unchanged.
            if (const auto v = parseInt32(line))
                page_.*s.value = s.limits.clamp(*v);
            return;
        }
    }
    // Everything except exactly "0" means stretched, an empty value included.
    if (MatchKeyValue(key::PictureStretch, line))
        page_.PictStretch = line != u"0";
}

// Reads fields separated by semicolons, each an index into names, checked when anything follows
// the digit. With three names, "2x;0;" gives the third name checked and the first unchecked.
// Repeats stay in the list until finish() drops them.
bool PageReader::orderLine(QString& line, QStringView key, const QStringList& names,
                           QList<CheckedName>& list)
{
    // Any line of the section empties the list, whether it names the order or not.
    list.clear();
    if (!MatchKeyValue(key, line))
        return true;
    // Only as many fields as there are blocks or columns are read.
    for (int n = 1; n <= names.size(); ++n) {
        const QString field = SemicolonField(n, line);
        if (field.isEmpty())
            continue;
        // The index is a single character, so names may hold at most ten entries. The subtraction
        // is done in int, so characters below "0" give a negative index and are refused along with
        // those too large.
        const int index = field[0].unicode() - u'0';
        if (index < 0 || index >= names.size())
            return fail(field);
        list.append({names[index], field.size() > 1});
    }
    return true;
}

// Unlike the general and layout lines, an unreadable value here stops the reading. Seconds that
// are readable but out of range are only clamped.
bool PageReader::refreshLine(QString& line)
{
    if (MatchKeyValue(key::AutoRefreshSeconds, line)) {
        const auto v = parseInt32(line);
        if (!v)
            return fail(line);
        page_.AutoAktSec = limits::AutoAktSec.clamp(*v);
    } else if (MatchKeyValue(key::AutoRefresh, line)) {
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

// Splits the line into links and each link into name and target. Only the first navigation line of
// the file is used; the writer puts the same links into both navigation sections.
void PageReader::naviLine(QString& line)
{
    if (!MatchKeyValue(key::Navigation, line) || linksRead_)
        return;
    linksRead_ = true;
    const bool current = fileVersion_ > kControlSeparatorsAbove;
    const QChar linkSep = current ? kLinkEnd : kOldLinkEnd;
    const QChar nameSep = current ? kLinkNameEnd : kOldLinkNameEnd;
    // The count of the section line decides; links it does not count are not read, and
    // missing ones are empty.
    const auto addLink = [&](QStringView fieldText) {
        // Entities are decoded after the links have been split, so a decoded character cannot be
        // taken for the end of a link.
        const QString field = EntitiesToUmlauts(fieldText.toString());
        // The first name separator divides the field. Without one the whole field is the target
        // and the name stays empty.
        const qsizetype p = field.indexOf(nameSep);
        const QString name = p < 0 ? QString() : field.left(p);
        const QString target = p < 0 ? field : field.mid(p + 1);
        page_.Links.append({name, target});
    };
    // With a count of 3 and two fields in the line, both are added and the loop at the end adds
    // one empty link. With a count of 1 the callback stops after the first field, and with 0 or
    // less nothing is added.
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
    if (!MatchKeyValue(key::ObjectRow, line))
        return;
    qsizetype at = line.indexOf(u'@');
    const QString name = trimControl(at < 0 ? QStringView(line) : QStringView(line).left(at)).toString();
    if (name.isEmpty())
        return;
    // Views into the line: only the name and the description become texts of their own.
    QStringView rest = at < 0 ? QStringView() : QStringView(line).mid(at + 1);
    PageObjectRow row;
    row.name = name;
    at = rest.indexOf(u'@');
    row.description = EntitiesToUmlauts(at < 0 ? rest : rest.left(at));
    rest = at < 0 ? QStringView() : rest.mid(at + 1);
    at = rest.indexOf(u'@');
    QStringView reference;
    row.input = rowInputOf(at < 0 ? rest : rest.left(at));
    if (at >= 0)
        reference = rest.mid(at + 1);
    // The reference begins with the source letter ("O" for an object, "V" for a variable) and
    // the entry's VarIdx, as the writer puts them.
    const QStringView letter = reference.left(reference.indexOf(u'@'));
    const std::optional<qint32> number = parseInt32(SeparatedField(2, reference, u'@'));
    if (number && letter.size() == 1 && (letter[0] == u'O' || letter[0] == u'V')) {
        row.fileSource = letter[0];
        row.fileNumber = *number;
    }
    pendingRows_.push_back({false, page_.Objects.size(), letter.size() == 1 ? letter[0].unicode() : char16_t(0), number});
    page_.Objects.append(row);
}

bool PageReader::designates(const PendingRow& pending, const TPSObj& entry)
{
    if (!pending.number)
        return false;
    if (pending.macro)
        return entry.ObjIdx == *pending.number;
    return entry.VarIdx == *pending.number && sameSource(pending.letter, entry);
}

bool PageReader::sameSource(char16_t letter, const TPSObj& entry)
{
    return letter != 0 && letter == (entry.Source == u'O' ? u'O' : u'V');
}

void PageReader::resolveRows()
{
    const auto rowOf = [&](const PendingRow& pending) -> PageObjectRow& {
        return (pending.macro ? page_.Macros : page_.Objects)[pending.row];
    };
    std::vector<QStringView> names;
    names.reserve(pendingRows_.size());
    for (const PendingRow& pending : pendingRows_)
        names.push_back(rowOf(pending).name);
    const std::vector<qsizetype> first = objBox_.firstPositions(names);
    // Most rows designate the first entry of their name: that entry is checked for every row
    // before any row is searched on, so that the reads of the entries overlap as well.
    std::vector<TPSObj*> firstEntry(first.size(), nullptr);
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i] >= 0)
            firstEntry[i] = objBox_.at(first[i]).entry;
    std::vector<bool> firstDesignated(first.size(), false);
    for (size_t i = 0; i < first.size(); ++i)
        firstDesignated[i] = firstEntry[i] && designates(pendingRows_[i], *firstEntry[i]);
    for (size_t i = 0; i < pendingRows_.size(); ++i) {
        const PendingRow& pending = pendingRows_[i];
        PageObjectRow& row = rowOf(pending);
        row.entry = firstDesignated[i] ? firstEntry[i]
                                       : objBox_.findFrom(first[i], row.name, [&](const TPSObj& entry) {
                                             return designates(pending, entry);
                                         });
        // Renumbered in the host project: the entry of the same name and source still, never the
        // variable of an object's name or the other way round while that one is there.
        const char16_t letter = pending.letter;
        if (!pending.macro && row.entry && letter != 0 && !sameSource(letter, *row.entry)) {
            const auto ofSource = [letter](const TPSObj& entry) { return sameSource(letter, entry); };
            if (TPSObj* same = objBox_.find(row.name, ofSource); same && sameSource(letter, *same))
                row.entry = same;
        }
    }
}

void PageReader::macroLine(QString& line)
{
    if (!MatchKeyValue(key::MacroRow, line))
        return;
    PageObjectRow row;
    row.name = SeparatedField(1, line, u'@');
    row.description = EntitiesToUmlauts(SeparatedField(2, line, u'@'));
    const std::optional<qint32> number = parseInt32(SeparatedField(3, line, u'@'));
    if (number) {
        row.fileSource = u'M';
        row.fileNumber = *number;
    }
    pendingRows_.push_back({true, page_.Macros.size(), char16_t(0), number});
    page_.Macros.append(row);
}

// Completes an order list: the entries it names in their order, repeats dropped, the missing
// ones appended unchecked; so the writer always finds every block and column once.
void completeOrder(QList<CheckedName>& list, const QStringList& names)
{
    // For the names A, B, C and a list of B checked, B unchecked, the result is B checked, A
    // unchecked, C unchecked: the first mention of a name decides.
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
    resolveRows();
    completeOrder(page_.PagePos, DefaultBlockOrder());
    completeOrder(page_.ObjSeq, DefaultColumnOrder());
}

} // namespace

// Fills the page line by line and reports why the reading ended early, if it did. The page is
// changed in place, so after Stopped or NotAPageFile it holds whatever had been read up to then.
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
    // Runs before the outcome is looked at, so the order lists are complete even in a page whose
    // reading stopped.
    reader.finish();
    if (!refusal.isEmpty()) {
        messages.error(refusal);
        return PageReadResult::Stopped;
    }
    // No message here: the reader has already reported the value that stopped it.
    if (!complete)
        return PageReadResult::Stopped;
    if (!reader.sawGeneralSection()) {
        messages.error(rs::format(rs::NotAPageFile, {DatNam}));
        return PageReadResult::NotAPageFile;
    }
    return PageReadResult::Complete;
}

// Asks the user only when the existing file cannot be read or has no general section line. Any
// answer but Yes refuses the replacement.
bool mayReplacePageFile(const QString& path, Messages& messages)
{
    if (!QFileInfo::exists(path))
        return true;
    QByteArray bytes;
    bool pageFile = false;
    if (platform::readWholeFile(path, bytes, kMaxTextFileBytes) == 0) {
        forEachLine(bytes, [&](QByteArrayView line) {
            // Set anew for each line, and the search ends at the first general section line, so
            // the flag tells whether one was found. A refused section number compares unequal to
            // General.
            pageFile = line.startsWith('#') && sectionOf(cp1252::decode(line.sliced(1))) == Section::General;
            return !pageFile;
        });
    }
    return pageFile
           || messages.ask(rs::format(rs::ReplaceNonPageFile, {path}), Messages::Buttons::YesNoDefaultNo)
                  == Messages::Answer::Yes;
}

// When the file cannot be opened, neither the page nor bytesRead is touched. Otherwise bytesRead
// gets the file's content whatever the result, so a caller has to look at the result too.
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
