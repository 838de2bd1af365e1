/*
 * Turns a page definition into one HTML document by appending to a single string from top to
 * bottom: head with style sheet, body, headline, then the checked blocks in the order the page
 * sets. The style sheet defines vx- classes and the block methods put them on their elements, so a
 * class renamed in one place must be renamed in the other. The flavour decides whether form
 * controls or framed cells are written. A row with a null object entry keeps its place in the
 * table but shows a marker, and its entry must not be dereferenced.
 */
#include "editor/preview/PageHtml.h"

#include "editor/page/PageFileFormat.h"
#include "editor/preview/SampleValue.h"
#include "editor/settings/ColorText.h"
#include "editor/settings/EditorValues.h"

#include <QRegularExpression>

#include <algorithm>

namespace vexo {

namespace {

using pagefile::Block;
using pagefile::Column;

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString cssColor(qint32 color)
{
    return u'#' + ColorToHexRGB(color);
}

// A CSS string in double quotes. Everything but letters, digits and a few plain characters
// becomes an escape, so that no name can end the string, the rule or the style element.
QString cssString(const QString& text)
{
    QString out = QStringLiteral("\"");
    // Works on whole code points, so a character stored as a surrogate pair gives one escape and
    // not two halves.
    for (const char32_t c : text.toUcs4()) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
                           || (c >= u'0' && c <= u'9') || c == u' ' || c == u'-' || c == u'_'
                           || c == u'.' || (c >= 0xA0 && QChar::isLetterOrNumber(c));
        if (plain)
            out += QString::fromUcs4(&c, 1);
        else
            out += u'\\' + QString::number(uint(c), 16) + u' ';
    }
    return out + u'"';
}

QString fontCss(const FontSample& font)
{
    QString css;
    if (!font.name.isEmpty())
        css += QStringLiteral("font-family:%1,sans-serif;").arg(cssString(font.name));
    if (font.size > 0)
        css += QStringLiteral("font-size:%1pt;").arg(font.size);
    // Weight, style and decoration are written even when they are plain, so that nothing is
    // inherited from the surrounding element or the browser's defaults; a link without the
    // underline style needs the explicit "none" to lose its usual line.
    css += (font.style & StyleBold) ? QStringLiteral("font-weight:bold;") : QStringLiteral("font-weight:normal;");
    css += (font.style & StyleItalic) ? QStringLiteral("font-style:italic;") : QStringLiteral("font-style:normal;");
    // Both lines have to go into one property: a second text-decoration in the same rule would
    // replace the first.
    QStringList decoration;
    if (font.style & StyleUnderline)
        decoration << QStringLiteral("underline");
    if (font.style & StyleStrikeOut)
        decoration << QStringLiteral("line-through");
    css += QStringLiteral("text-decoration:%1;")
               .arg(decoration.isEmpty() ? QStringLiteral("none") : decoration.join(u' '));
    css += QStringLiteral("color:%1;background-color:%2;").arg(cssColor(font.color), cssColor(font.background));
    return css;
}

// A block's horizontal place: 0 mm centres it, n mm sets it off the left edge.
QString tablePlacement(int marginMillimetres)
{
    if (marginMillimetres == 0)
        return QStringLiteral(" align=\"center\"");
    return QStringLiteral(" style=\"margin-left:%1px\"").arg(millimetresToPixels(marginMillimetres));
}

QString styleSheet(const PageDefinition& page)
{
    QString css;
    css += QStringLiteral(".vx-page{%1}\n")
               .arg(page.PageWidth > 0 ? QStringLiteral("width:%1px;").arg(page.PageWidth) : QString());
    // The headline follows the same rule as the tables, 0 centres it, but by CSS and not by a
    // table attribute.
    css += QStringLiteral(".vx-headline{margin:0.4em 0;%1}\n")
               .arg(page.LeftMarginHeadline == 0
                        ? QStringLiteral("text-align:center;")
                        : QStringLiteral("margin-left:%1px;").arg(millimetresToPixels(page.LeftMarginHeadline)));
    css += QStringLiteral(".vx-head{%1}\n").arg(fontCss(page.HeadFont));
    css += QStringLiteral(".vx-nav{margin:0.4em 0;}\n");
    css += QStringLiteral("a.vx-link{%1}\n").arg(fontCss(page.NaviFont));
    css += QStringLiteral("td.vx-name{%1}\n").arg(fontCss(page.ObjFont));
    css += QStringLiteral("td.vx-value{%1}\n").arg(fontCss(page.ValueFont));
    css += QStringLiteral("td.vx-input{background-color:%1;}\n").arg(cssColor(page.ValueFont.background));
    // One sheet serves both flavours: this rule is for the real input field of the browser, the
    // next one for the framed cell that replaces it in rich text.
    css += QStringLiteral("input.vx-field{width:%1px;}\n").arg(page.InputWidth);
    css += QStringLiteral("td.vx-field{background-color:#FFFFFF;border:1px solid #7A7A7A;}\n");
    css += QStringLiteral(".vx-macro{%1}\n").arg(fontCss(page.ObjFont));
    css += QStringLiteral("td.vx-button{background-color:#E8E8E8;border:1px solid #7A7A7A;}\n");
    css += QStringLiteral("tr.vx-more td{font-style:italic;color:#606060;background-color:#FFFFFF;}\n");
    css += QStringLiteral(".vx-marker{color:#C00000;background-color:#FFFFFF;font-weight:bold;font-style:normal;}\n");
    return css;
}

// Browsers strip blanks and control characters around an address and tabs and line breaks in
// it before they look at its scheme; so does this check.
bool isSafeAddress(const QString& address)
{
    QString plain = address.trimmed();
    // With a tab inside, "java script:x" becomes "javascript:x", so the scheme is found and
    // compared as the browser would see it. The address itself is left unchanged; only this copy
    // is stripped.
    plain.remove(QRegularExpression(QStringLiteral("[\\x00-\\x20]")));
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch match = scheme.match(plain);
    if (!match.hasMatch())
        return true; // relative to the page
    // A scheme that is not listed gives false, and the link is then written without an address.
    // The comparison is in lower case, so "HTTP:" counts as "http".
    static const QStringList allowed{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                     QStringLiteral("mailto"), QStringLiteral("tel")};
    return allowed.contains(match.captured(1).toLower());
}

// Holds references to page and options, so both must outlive it. The output is not cleared between
// calls: use one builder for one document.
class Builder {
public:
    Builder(const PageDefinition& page, const PageHtmlOptions& options) : page_(page), options_(options) {}

    QString build()
    {
        // A rough estimate that saves repeated reallocation, not a limit: 100 objects reserve
        // 30096 characters, and the string still grows past that when needed.
        out_.reserve(4096 + page_.Objects.size() * 260);
        head();
        out_ += QStringLiteral("<body bgcolor=\"%1\"").arg(cssColor(page_.Background));
        if (!page_.BGPict.isEmpty())
            out_ += QStringLiteral(" background=\"%1\"").arg(escaped(page_.BGPict));
        out_ += QStringLiteral(">\n<div class=\"vx-page\">\n");
        if (!page_.PageHead.isEmpty())
            out_ += QStringLiteral("<p class=\"vx-headline\"><span class=\"vx-head\">%1</span></p>\n")
                        .arg(escaped(page_.PageHead));
        const QStringList& blockNames = DefaultBlockOrder();
        for (const CheckedName& entry : page_.PagePos) {
            if (!entry.checked)
                continue;
            // The position in the default order is cast to Block, so that list must keep the order
            // of the enum's values. A name it does not know is skipped. A block listed and checked
            // twice is written twice.
            const qsizetype block = blockNames.indexOf(entry.name);
            if (block < 0)
                continue;
            switch (Block(block)) {
            // Both navigation blocks show the same links; they differ only in where the page
            // places them.
            case Block::Navigation1:
            case Block::Navigation2: navigation(); break;
            case Block::Objects: objects(); break;
            case Block::Macros: macros(); break;
            case Block::Html1: insert(page_.Html1); break;
            case Block::Html2: insert(page_.Html2); break;
            }
        }
        out_ += QStringLiteral("</div>\n</body>\n</html>\n");
        return out_;
    }

private:
    bool browser() const { return options_.flavour == HtmlFlavour::Browser; }

    void head()
    {
        out_ += QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n");
        // Automatic detection wins over a fixed browser width, while the zoom lock is added to
        // either or stands alone. A width of 800 with the lock gives "width=800,
        // user-scalable=no"; with none of the three set the tag is left out.
        QStringList viewport;
        if (page_.AutoHandyDetect)
            viewport << QStringLiteral("width=device-width") << QStringLiteral("initial-scale=1");
        else if (page_.BrowserWidth > 0)
            viewport << QStringLiteral("width=%1").arg(page_.BrowserWidth);
        if (page_.NoAutoScale)
            viewport << QStringLiteral("user-scalable=no");
        if (!viewport.isEmpty())
            out_ += QStringLiteral("<meta name=\"viewport\" content=\"%1\">\n").arg(viewport.join(QStringLiteral(", ")));
        // Both texts are passed in one arg call, which fills the places in a single pass. With
        // chained calls a "%2" typed into the page name would be taken for a place to fill.
        out_ += QStringLiteral("<title>%1</title>\n<style>\n%2</style>\n</head>\n")
                    .arg(escaped(page_.SiteName), styleSheet(page_));
    }

    void navigation()
    {
        out_ += QStringLiteral("<p class=\"vx-nav\">");
        for (qsizetype i = 0; i < page_.Links.size(); ++i) {
            const QString& name = page_.Links[i].name;
            const QString& target = page_.Links[i].target;
            if (i > 0)
                out_ += QStringLiteral(" &nbsp; ");
            out_ += QStringLiteral("<a class=\"vx-link\"");
            // An empty address covers an unknown page, a refused scheme and a missing callback
            // alike. The link then keeps its look but has no href, and its tooltip shows the raw
            // target, a leading ">" included.
            const QString address = addressOf(target);
            if (!address.isEmpty())
                out_ += QStringLiteral(" href=\"%1\"").arg(escaped(address));
            else
                out_ += QStringLiteral(" title=\"%1\"").arg(escaped(target));
            out_ += u'>' + escaped(name) + QStringLiteral("</a>");
        }
        out_ += QStringLiteral("</p>\n");
    }

    QString addressOf(const QString& target) const
    {
        // A leading ">" marks an address outside the group and is cut off before the check;
        // anything else is a page name, which the caller's function resolves.
        if (target.startsWith(u'>')) {
            const QString address = target.mid(1);
            return isSafeAddress(address) ? address : QString();
        }
        return options_.pageAddress ? options_.pageAddress(target) : QString();
    }

    // Opens the table only; the caller writes the rows and the closing tag. Without the frame the
    // border attribute is left out altogether.
    void openTable(const char* cssClass, int marginMillimetres, bool framed)
    {
        out_ += QStringLiteral("<table class=\"%1\" cellspacing=\"%2\" cellpadding=\"%3\"")
                    .arg(QLatin1String(cssClass))
                    .arg(page_.Zellenabstand)
                    .arg(page_.Textabstand);
        if (framed)
            out_ += QStringLiteral(" border=\"%1\"").arg(page_.Rahmenbreite);
        out_ += tablePlacement(marginMillimetres) + QStringLiteral(">\n");
    }

    void objects()
    {
        if (page_.Objects.isEmpty())
            return;
        // Columns follow the page's own order, and only checked and known names are kept. As with
        // the blocks, the index in the default list is the enum value, so the two must stay in
        // step.
        QList<Column> columns;
        for (const CheckedName& column : page_.ObjSeq)
            if (column.checked && DefaultColumnOrder().contains(column.name))
                columns.append(Column(DefaultColumnOrder().indexOf(column.name)));
        // Without a column there is no table at all, not even the line that counts the remaining
        // rows.
        if (columns.isEmpty())
            return;
        openTable("vx-objects", page_.LeftMarginObj, true);
        // A limit of 0 shows no object row but still the closing line; a limit above the row count
        // shows them all. With 250 objects and a limit of 100, 100 rows are written and 150 are
        // counted in that line.
        const qsizetype shown = options_.maxObjectRows < 0
                                    ? page_.Objects.size()
                                    : std::min(page_.Objects.size(), options_.maxObjectRows);
        for (qsizetype i = 0; i < shown; ++i) {
            const PageObjectRow& row = page_.Objects[i];
            out_ += row.entry ? QStringLiteral("<tr>") : QStringLiteral("<tr class=\"vx-missing\">");
            for (const Column column : columns) {
                switch (column) {
                case Column::Description: descriptionCell(row); break;
                case Column::Value: valueCell(row); break;
                case Column::Input: inputCell(row); break;
                }
            }
            out_ += QStringLiteral("</tr>\n");
        }
        if (shown < page_.Objects.size())
            moreRows(shown, columns.size());
        out_ += QStringLiteral("</table>\n");
    }

    void moreRows(qsizetype shown, qsizetype columns)
    {
        // Counts only among the hidden rows, since the visible ones carry their own marker. With
        // 150 hidden rows and 3 of them missing, the line reads "… 150 weitere Objekte, davon 3
        // nicht im Projekt".
        qsizetype missing = 0;
        for (qsizetype i = shown; i < page_.Objects.size(); ++i)
            missing += page_.Objects[i].entry ? 0 : 1;
        QString text = QStringLiteral("… %1 weitere Objekte").arg(page_.Objects.size() - shown);
        if (missing > 0)
            text += QStringLiteral(", davon %1 nicht im Projekt").arg(missing);
        out_ += QStringLiteral("<tr class=\"vx-more\"><td colspan=\"%1\">%2</td></tr>\n")
                    .arg(columns)
                    .arg(escaped(text));
    }

    // A row whose object the project does not have: struck through, with a marker, as the
    // next refresh would drop it.
    void describe(const PageObjectRow& row)
    {
        if (row.entry) {
            out_ += escaped(row.description);
            return;
        }
        // Falls back to the object's name when the row has no description, so that something is
        // there to strike through. The tooltip gives the name in both cases.
        out_ += QStringLiteral("<s>%1</s> <span class=\"vx-marker\" title=\"%2\">%3</span>")
                    .arg(escaped(row.description.isEmpty() ? row.name : row.description),
                         escaped(row.name), missingObjectMarker());
    }

    void descriptionCell(const PageObjectRow& row)
    {
        out_ += QStringLiteral("<td class=\"vx-name\" width=\"%1\">").arg(page_.ObjBreite);
        describe(row);
        out_ += QStringLiteral("</td>");
    }

    void valueCell(const PageObjectRow& row)
    {
        out_ += QStringLiteral("<td class=\"vx-value\" width=\"%1\">").arg(page_.WertBreite);
        // A missing object has no entry to make a sample from. Its cell is still written, empty,
        // so that the columns after it stay aligned.
        if (row.entry)
            out_ += escaped(sampleValue(*row.entry, options_.typeList, options_.locale));
        out_ += QStringLiteral("</td>");
    }

    void inputCell(const PageObjectRow& row)
    {
        // A field needs both a known object and input switched on for the row; otherwise an empty
        // cell keeps the column.
        const bool field = row.entry && row.input == RowInput::On;
        if (!field) {
            out_ += QStringLiteral("<td class=\"vx-input\"></td>");
        } else if (browser()) {
            out_ += QStringLiteral("<td class=\"vx-input\"><input type=\"text\" class=\"vx-field\"></td>");
        } else {
            // The inner table draws the frame of the field at the set width, and the hard blank
            // keeps its cell from being empty.
            out_ += QStringLiteral("<td class=\"vx-input\"><table cellspacing=\"0\" cellpadding=\"1\"><tr>"
                                   "<td class=\"vx-field\" width=\"%1\">&nbsp;</td></tr></table></td>")
                        .arg(page_.InputWidth);
        }
    }

    void macros()
    {
        if (page_.Macros.isEmpty())
            return;
        openTable("vx-macros", page_.LeftMarginMacro, false);
        const QString height =
            page_.RowHeightMacro > 0 ? QStringLiteral(" height=\"%1\"").arg(page_.RowHeightMacro) : QString();
        // Each branch leaves its cell and row open, and the line after them closes both. A new
        // branch has to do the same.
        for (const PageObjectRow& row : page_.Macros) {
            if (!row.entry) {
                out_ += QStringLiteral("<tr class=\"vx-missing\"><td class=\"vx-macro\"%1>").arg(height);
                describe(row);
            } else if (browser()) {
                out_ += QStringLiteral("<tr><td%1><button type=\"button\" class=\"vx-macro\">%2</button>")
                            .arg(height, escaped(row.description));
            } else {
                out_ += QStringLiteral("<tr><td class=\"vx-macro vx-button\"%1>%2")
                            .arg(height, escaped(row.description));
            }
            out_ += QStringLiteral("</td></tr>\n");
        }
        out_ += QStringLiteral("</table>\n");
    }

    // HTML by design: the web server places it as the user wrote it.
    void insert(const QStringList& lines)
    {
        // Appended directly, without escaping and without arg, so markup and percent signs in the
        // lines stay as they are.
        for (const QString& line : lines)
            out_ += line + u'\n';
    }

    const PageDefinition& page_;
    const PageHtmlOptions& options_;
    QString out_;
};

} // namespace

int millimetresToPixels(int millimetres)
{
    // 96.0 makes the whole calculation floating point, and rounding comes last: 10 mm give 37.8
    // and so 38 pixels.
    return qRound(millimetres * 96.0 / 25.4);
}

QString missingObjectMarker()
{
    return QStringLiteral("(nicht im Projekt)");
}

QString pageHtml(const PageDefinition& page, const PageHtmlOptions& options)
{
    return Builder(page, options).build();
}

} // namespace vexo
