/*
 * Turns a PageDefinition into a JSON object and reads one back. Both directions walk the same
 * tables of whole numbers, switches and fonts, so a field added to a table is written, read and
 * accepted as a key at once. Reading goes through JsonReader, which notes each problem in a list
 * and carries on, so one pass reports them all. Keys that are missing leave the page's values
 * alone, which lets a caller pass a page with defaults and JSON with just the changes. The page
 * may be partly changed when problems are returned, so the caller must look at the list before
 * using it.
 */
#include "cli/PageJson.h"

#include "editor/page/PageFileFormat.h"
#include "editor/settings/ColorText.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace vexo::cli {

namespace {

namespace key = pagefile::key;

// Ties a JSON key to a member of PageDefinition by a pointer to member. The loops use it as
// page.*f.member, for reading as well as for writing.
struct IntField {
    const char16_t* key;
    int PageDefinition::*member;
};

// The page file's whole numbers: its width, the sizes of the Layout section, the refresh time.
const QList<IntField>& intFields()
{
    // Built on the first call and kept, since the sizes are copied from pagefile::kSizes at run
    // time. A size added there appears in the JSON without a change here.
    static const QList<IntField> fields = [] {
        QList<IntField> list{{key::BrowserWidth, &PageDefinition::BrowserWidth}};
        for (const pagefile::SizeKey& size : pagefile::kSizes)
            list.append({size.key, size.value});
        list.append({key::AutoRefreshSeconds, &PageDefinition::AutoAktSec});
        return list;
    }();
    return fields;
}

struct BoolField {
    const char16_t* key;
    bool PageDefinition::*member;
};

// A new switch needs a line here and nothing more: pageToJson() writes it, and pageFromJson()
// reads it and adds its key to the known ones.
const BoolField kBoolFields[] = {
    {key::AutoWidth, &PageDefinition::AutoHandyDetect},
    {key::NoAutoScale, &PageDefinition::NoAutoScale},
    {key::PictureStretch, &PageDefinition::PictStretch},
    {key::AutoRefresh, &PageDefinition::AutoAkt},
};

// An object row's input as the editor's grid shows it: "ja", "nein", "###" where none is possible.
QString rowInputText(RowInput input)
{
    switch (input) {
    case RowInput::On:
        return QStringLiteral("ja");
    case RowInput::Off:
        return QStringLiteral("nein");
    case RowInput::NotPossible:
        break;
    }
    // Stands after the switch, which has no default, so that a compiler can warn when a new
    // RowInput value is not handled.
    return QStringLiteral("###");
}

// The way back from rowInputText(). The comparison is exact, and any text other than the two
// words, "###" among them, gives NotPossible.
RowInput rowInputOfText(const QString& text)
{
    if (text == u"ja")
        return RowInput::On;
    if (text == u"nein")
        return RowInput::Off;
    return RowInput::NotPossible;
}

QString keyText(const char16_t* key)
{
    return QString::fromUtf16(key);
}

// The order of the list is itself the setting, so it becomes an array and not an object, whose
// keys would be sorted.
QJsonArray orderToJson(const QList<CheckedName>& list)
{
    QJsonArray array;
    for (const CheckedName& entry : list)
        array.append(QJsonObject{{"name", entry.name}, {"checked", entry.checked}});
    return array;
}

QJsonArray linesToJson(const QStringList& lines)
{
    return QJsonArray::fromStringList(lines);
}

// Six hex digits in either case, without a leading "#": "FF8000" fits, "#FF8000" and "F80" do not.
bool isColourText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    return pattern.match(text).hasMatch();
}

// Reading with type checks: each helper records a problem and leaves the target alone.
class JsonReader {
public:
    // Keeps a reference, so the list must outlive the reader. pageFromJson() declares the list
    // first for that reason.
    explicit JsonReader(QStringList& problems) : problems_(problems) {}

    void integer(const QJsonObject& o, const QString& key, int& target, const QString& where)
    {
        if (!o.contains(key))
            return;
        const QJsonValue v = o.value(key);
        // toInt() gives 0 for a number that is not whole or does not fit an int, and the
        // comparison finds this out: 2.5 is compared with 0 and rejected, as is 3000000000, while
        // 12 equals 12 and a real 0 equals 0.
        if (!v.isDouble() || v.toDouble() != double(v.toInt())) {
            problem(where + key, QStringLiteral("eine ganze Zahl"));
            return;
        }
        target = v.toInt();
    }

    void boolean(const QJsonObject& o, const QString& key, bool& target, const QString& where)
    {
        if (!o.contains(key))
            return;
        // No conversion takes place: 1, "true" and null are all reported, and the target keeps its
        // value.
        if (!o.value(key).isBool()) {
            problem(where + key, QStringLiteral("true oder false"));
            return;
        }
        target = o.value(key).toBool();
    }

    void text(const QJsonObject& o, const QString& key, QString& target, const QString& where)
    {
        if (!o.contains(key))
            return;
        if (!o.value(key).isString()) {
            problem(where + key, QStringLiteral("einen Text"));
            return;
        }
        target = o.value(key).toString();
    }

    void colour(const QJsonObject& o, const QString& key, qint32& target, const QString& where)
    {
        QString text;
        if (!o.contains(key))
            return;
        // Reads into a local text first. If the value is no string, the local stays empty and
        // fails the pattern below, so HexRGBToColor() receives nothing but six hex digits and
        // target keeps its colour.
        this->text(o, key, text, where);
        if (!isColourText(text)) {
            problem(where + key, QStringLiteral("eine Farbe RRGGBB"));
            return;
        }
        target = HexRGBToColor(text);
    }

    void lines(const QJsonObject& o, const QString& key, QStringList& target)
    {
        if (!o.contains(key))
            return;
        const QJsonValue v = o.value(key);
        QStringList result;
        bool ok = v.isArray();
        for (const QJsonValue& line : v.toArray()) {
            // One entry that is no text spoils the whole list, since ok never turns true again.
            // The loop still runs to its end, but its result is then dropped. An empty array is
            // valid and empties the target.
            ok = ok && line.isString();
            result.append(line.toString());
        }
        if (!ok) {
            problem(key, QStringLiteral("eine Liste von Texten"));
            return;
        }
        target = result;
    }

    void order(const QJsonObject& o, const QString& key, const QList<CheckedName>& defaults,
               QList<CheckedName>& target)
    {
        if (!o.contains(key))
            return;
        QList<CheckedName> result;
        const QJsonArray array = o.value(key).toArray();
        for (const QJsonValue& v : array) {
            // An entry that is no object is read as an empty one. Its name stays empty, and the
            // comparison with the expected names below sorts it out.
            const QJsonObject entry = v.toObject();
            CheckedName item;
            text(entry, QStringLiteral("name"), item.name, key + u'.');
            boolean(entry, QStringLiteral("checked"), item.checked, key + u'.');
            result.append(item);
        }
        // The same entries as the defaults, each once, in any order.
        QStringList names, expected;
        for (const auto& item : result)
            names.append(item.name);
        for (const auto& item : defaults)
            expected.append(item.name);
        // Sorting copies makes the comparison blind to order but not to repeats. With the defaults
        // A, B, C the input C, A, B is accepted; C, A, A sorts to A, A, C and is refused. names
        // itself must match in full, so entries cannot be left out, just unchecked.
        QStringList sortedNames = names, sortedExpected = expected;
        sortedNames.sort();
        sortedExpected.sort();
        if (!o.value(key).isArray() || sortedNames != sortedExpected) {
            problem(key, QStringLiteral("jeden dieser Einträge genau einmal: ") + expected.join(QStringLiteral(", ")));
            return;
        }
        // Takes result, not the sorted copies, so the page keeps the order given in the JSON.
        target = result;
    }

    // where is the path in front of the key, with its dot, or empty at the top level. An unknown
    // "bold" in a font is thus named with "fonts.", the font's key and a dot before it.
    void onlyKnownKeys(const QJsonObject& o, const QStringList& known, const QString& where)
    {
        for (const QString& key : o.keys())
            if (!known.contains(key))
                problems_.append(QStringLiteral("Unbekannter Schlüssel \"%1%2\"").arg(where, key));
    }

    void problem(const QString& field, const QString& expected)
    {
        // Field and expectation go into one arg() call, so a "%2" inside a field name is not
        // replaced.
        problems_.append(QStringLiteral("\"%1\": erwartet wird %2").arg(field, expected));
    }

private:
    QStringList& problems_;
};

} // namespace

QJsonObject pageToJson(const PageDefinition& page)
{
    // QJsonObject keeps its members sorted by key, so the order of the insert() calls below has no
    // effect on the output.
    QJsonObject json;
    json.insert(QStringLiteral("SiteName"), page.SiteName);
    json.insert(keyText(key::FileVersion), page.FileVersion);
    for (const auto& f : kBoolFields)
        json.insert(keyText(f.key), page.*f.member);
    for (const auto& f : intFields())
        json.insert(keyText(f.key), page.*f.member);
    json.insert(keyText(key::Background), ColorToHexRGB(page.Background));
    json.insert(keyText(key::BackgroundPicture), page.BGPict);
    json.insert(keyText(key::Headline), page.PageHead);

    QJsonObject fonts;
    // The font's suffix in pagefile::kFonts serves as its key in the nested object, and
    // pageFromJson() looks it up under the same text.
    for (const auto& f : pagefile::kFonts) {
        const FontSample& font = page.*f.font;
        fonts.insert(keyText(f.suffix),
                     QJsonObject{{"name", font.name}, {"size", font.size}, {"style", font.style},
                                 {"color", ColorToHexRGB(font.color)},
                                 {"background", ColorToHexRGB(font.background)}});
    }
    json.insert(QStringLiteral("fonts"), fonts);
    json.insert(keyText(key::BuildOrder), orderToJson(page.PagePos));
    json.insert(keyText(key::ColumnOrder), orderToJson(page.ObjSeq));

    QJsonArray links;
    for (const PageLink& link : page.Links)
        links.append(QJsonObject{{"name", link.name}, {"target", link.target}});
    json.insert(QStringLiteral("links"), links);

    QJsonArray objects;
    // "resolved" tells whether the row has a project entry. It is for readers of the dump:
    // pageFromJson() does not take it in, and does not reject it either, so a dump can be given
    // back as it is.
    for (const PageObjectRow& row : page.Objects)
        objects.append(QJsonObject{{"name", row.name}, {"description", row.description},
                                   {"input", rowInputText(row.input)},
                                   {"resolved", row.entry != nullptr}});
    json.insert(QStringLiteral("objects"), objects);
    QJsonArray macros;
    for (const PageObjectRow& row : page.Macros)
        macros.append(QJsonObject{{"name", row.name}, {"description", row.description},
                                  {"resolved", row.entry != nullptr}});
    json.insert(QStringLiteral("macros"), macros);
    json.insert(keyText(key::Html1), linesToJson(page.Html1));
    json.insert(keyText(key::Html2), linesToJson(page.Html2));
    return json;
}

QStringList pageFromJson(const QJsonObject& json, PageDefinition& page)
{
    QStringList problems;
    JsonReader r(problems);
    // The keys without a table. The loops below add the others. FileVersion is listed so that a
    // dump is accepted, but its value is not read into the page.
    QStringList known = {QStringLiteral("SiteName"), keyText(key::FileVersion), keyText(key::Background),
                         keyText(key::BackgroundPicture), keyText(key::Headline), QStringLiteral("fonts"),
                         keyText(key::BuildOrder), keyText(key::ColumnOrder), QStringLiteral("links"),
                         QStringLiteral("objects"), QStringLiteral("macros"), keyText(key::Html1), keyText(key::Html2)};
    r.text(json, QStringLiteral("SiteName"), page.SiteName, {});
    for (const auto& f : kBoolFields) {
        r.boolean(json, keyText(f.key), page.*f.member, {});
        known.append(keyText(f.key));
    }
    for (const auto& f : intFields()) {
        r.integer(json, keyText(f.key), page.*f.member, {});
        known.append(keyText(f.key));
    }
    // Has to follow both loops. Earlier, known would still lack the keys of the switches and
    // numbers, and each of them would be reported as unknown.
    r.onlyKnownKeys(json, known, {});
    r.colour(json, keyText(key::Background), page.Background, {});
    r.text(json, keyText(key::BackgroundPicture), page.BGPict, {});
    r.text(json, keyText(key::Headline), page.PageHead, {});

    const QJsonObject fonts = json.value(QStringLiteral("fonts")).toObject();
    for (const auto& f : pagefile::kFonts) {
        const QString sample = keyText(f.suffix);
        // A font that is not named keeps all its values. One that is named with some of its fields
        // changes in just those.
        if (!fonts.contains(sample))
            continue;
        FontSample& font = page.*f.font;
        const QJsonObject o = fonts.value(sample).toObject();
        const QString where = QStringLiteral("fonts.") + sample + u'.';
        r.onlyKnownKeys(o, {"name", "size", "style", "color", "background"}, where);
        r.text(o, QStringLiteral("name"), font.name, where);
        r.integer(o, QStringLiteral("size"), font.size, where);
        r.integer(o, QStringLiteral("style"), font.style, where);
        // Bits other than these four styles are dropped without a message. This also runs when
        // "style" is missing, so it cleans the value the page came with.
        font.style &= StyleBold | StyleItalic | StyleUnderline | StyleStrikeOut;
        r.colour(o, QStringLiteral("color"), font.color, where);
        r.colour(o, QStringLiteral("background"), font.background, where);
    }
    r.order(json, keyText(key::BuildOrder), defaultPagePositions(), page.PagePos);
    r.order(json, keyText(key::ColumnOrder), defaultObjectColumns(), page.ObjSeq);

    // A missing key and an empty list differ: without "links" the page keeps its links, with
    // "links": [] it loses them all. The list is replaced, never extended.
    if (json.contains(QStringLiteral("links"))) {
        page.Links.clear();
        for (const QJsonValue& v : json.value(QStringLiteral("links")).toArray()) {
            QString name, target;
            r.text(v.toObject(), QStringLiteral("name"), name, QStringLiteral("links."));
            r.text(v.toObject(), QStringLiteral("target"), target, QStringLiteral("links."));
            page.Links.append({name, target});
        }
    }
    // Shared by objects and macros, with the same rule for a missing key as the links. The project
    // entry of a row is not looked up here, as no project is known; runPageWrite() does that
    // afterwards.
    const auto rows = [&](const char* key, QList<PageObjectRow>& target, bool withInput) {
        const QString k = QString::fromLatin1(key);
        if (!json.contains(k))
            return;
        target.clear();
        for (const QJsonValue& v : json.value(k).toArray()) {
            const QJsonObject o = v.toObject();
            PageObjectRow row;
            r.text(o, QStringLiteral("name"), row.name, k + u'.');
            r.text(o, QStringLiteral("description"), row.description, k + u'.');
            if (withInput) {
                // Starts from the row's own default as text, so a missing or wrongly typed "input"
                // is turned back into that same default by rowInputOfText().
                QString input = rowInputText(row.input);
                r.text(o, QStringLiteral("input"), input, k + u'.');
                row.input = rowInputOfText(input);
            }
            // Appended even when a field was reported or the entry was no object. This keeps the
            // row numbers equal to the array's, on which runPageWrite() relies.
            target.append(row);
        }
    };
    rows("objects", page.Objects, true);
    rows("macros", page.Macros, false);
    r.lines(json, keyText(key::Html1), page.Html1);
    r.lines(json, keyText(key::Html2), page.Html2);
    return problems;
}

} // namespace vexo::cli
