// The page file's protocol, one table for its reader and its writer: section numbers, keys, the
// numbers of blocks and columns and the input flag of object rows. The web server reads these
// numbers and names; the file holds them byte for byte as they stand here.
#pragma once

#include "editor/page/PageDefinition.h"

#include <QChar>
#include <QString>
#include <QStringView>

namespace vexo::pagefile {

// The first line of every page file.
inline constexpr char16_t kFormatLine[] = u"@V=HTM100";

// The version the writer gives FILEVERS. Files of a version above kControlSeparatorsAbove end a
// link's name and the link by the characters 3 and 11; older ones by ":" and "@".
inline constexpr int kWrittenVersion = 140;
inline constexpr int kControlSeparatorsAbove = 130;
inline constexpr QChar kLinkNameEnd(3);
inline constexpr QChar kLinkEnd(11);
inline constexpr QChar kOldLinkNameEnd(u':');
inline constexpr QChar kOldLinkEnd(u'@');

// A section line is "#" and the number in six digits ("#009000"), some with "=" and a header.
// The reader drops the first digit, so any number the file has stands for itself.
enum class Section : qint32 {
    None = 0,           // before the first section line
    General = 1000,     // header: the page name
    Layout = 3000,      // fonts and sizes
    BuildOrder = 5000,  // PAGEPOS
    ColumnOrder = 6000, // OBJCOLS
    AutoRefresh = 7000, // AutoAkt, AutoAktSec
    Headline = 8000,    // SHEAD
    Navigation1 = 9000, // header: the number of links; NAVI
    Navigation2 = 9001, // the same links again, further down the page
    Objects = 10000,    // OBJROW, one a row
    Macros = 11000,     // MACRO, one a row
    Html1 = 20000,      // HTML1, one a line
    Html2 = 21000,      // HTML2
    End = 99000,
};

// "#009000", and with a header "#001000=Küche".
QString sectionLine(Section section);
QString sectionLine(Section section, const QString& header);

// The blocks of a page by the digit PAGEPOS gives each, and the columns of its object table by
// the digit of OBJCOLS; DefaultBlockOrder and DefaultColumnOrder name them in this order.
enum class Block { Navigation1 = 0, Objects = 1, Macros = 2, Navigation2 = 3, Html1 = 4, Html2 = 5 };
enum class Column { Description = 0, Value = 1, Input = 2 };
// A PAGEPOS or OBJCOLS entry: the digit, "x" when the block or column is shown, ";".
inline constexpr QChar kShownMark(u'x');

// The third field of OBJROW: whether the row's input field is on. Anything other than the
// digits of Off and On reads as NotPossible.
RowInput rowInputOf(QStringView flag);

namespace key {
// Section General
inline constexpr char16_t FileVersion[] = u"FILEVERS";
inline constexpr char16_t AutoWidth[] = u"AUTOWIDTH";
inline constexpr char16_t NoAutoScale[] = u"NOAUTOSCALE";
inline constexpr char16_t BrowserWidth[] = u"BW";
inline constexpr char16_t Background[] = u"BG";
inline constexpr char16_t BackgroundPicture[] = u"BGPIC";
// Section Layout: one key a property and sample, the property's prefix before the sample's
// suffix ("FNHEAD", "FCBNAV").
inline constexpr char16_t FontName[] = u"FN";
inline constexpr char16_t FontSize[] = u"FS";
inline constexpr char16_t FontStyle[] = u"FST";
inline constexpr char16_t FontColor[] = u"FC";
inline constexpr char16_t FontBackground[] = u"FCB";
inline constexpr char16_t PictureStretch[] = u"PICSTR";
// One section each
inline constexpr char16_t BuildOrder[] = u"PAGEPOS";
inline constexpr char16_t ColumnOrder[] = u"OBJCOLS";
inline constexpr char16_t AutoRefresh[] = u"AutoAkt";
inline constexpr char16_t AutoRefreshSeconds[] = u"AutoAktSec";
inline constexpr char16_t Headline[] = u"SHEAD";
inline constexpr char16_t Navigation[] = u"NAVI";
inline constexpr char16_t ObjectRow[] = u"OBJROW";
inline constexpr char16_t MacroRow[] = u"MACRO";
inline constexpr char16_t Html1[] = u"HTML1";
inline constexpr char16_t Html2[] = u"HTML2";
} // namespace key

// "KEY=value".
QString keyLine(QStringView key, const QString& value);

// The four samples of the Layout section, in the order they are written.
struct FontKey {
    const char16_t* suffix;
    FontSample PageDefinition::*font;

    // The key of one property of this sample: "FN" and "HEAD" give "FNHEAD".
    QString of(QStringView property) const { return property.toString().append(QStringView(suffix)); }
    // Whether key is that of the property of this sample, without a text made for the key.
    bool names(QStringView key, QStringView property) const
    {
        return key.startsWith(property) && key.sliced(property.size()) == QStringView(suffix);
    }
};
inline constexpr FontKey kFonts[] = {
    {u"HEAD", &PageDefinition::HeadFont},
    {u"OBJ", &PageDefinition::ObjFont},
    {u"VAL", &PageDefinition::ValueFont},
    {u"NAV", &PageDefinition::NaviFont},
};

// The sizes of the Layout section, in the order they are written; reading keeps each within its
// field's limits (none where both are 0).
struct SizeKey {
    const char16_t* key;
    int PageDefinition::*value;
    SpinLimits limits;
};
inline constexpr SizeKey kSizes[] = {
    {u"OBWIDTH", &PageDefinition::ObjBreite, limits::ObjBreite},
    {u"OWWIDTH", &PageDefinition::WertBreite, {}},
    {u"OPWIDTH", &PageDefinition::Bildbreite, limits::Bildbreite},
    {u"LMHL", &PageDefinition::LeftMarginHeadline, {}},
    {u"LMOBJ", &PageDefinition::LeftMarginObj, {}},
    {u"LMMAC", &PageDefinition::LeftMarginMacro, {}},
    {u"PW", &PageDefinition::PageWidth, {}},
    {u"RHM", &PageDefinition::RowHeightMacro, limits::RowHeightMacro},
    {u"FW", &PageDefinition::Rahmenbreite, limits::Rahmenbreite},
    {u"CELLD", &PageDefinition::Zellenabstand, limits::Zellenabstand},
    {u"TXD", &PageDefinition::Textabstand, limits::Textabstand},
    {u"INPW", &PageDefinition::InputWidth, limits::InputWidth},
};

} // namespace vexo::pagefile
