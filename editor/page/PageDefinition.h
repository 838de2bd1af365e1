// One web page as plain data: everything the page editor holds for a page and the page file
// stores. The windows map their controls to it; the page file reader and writer work on it.
// A default-constructed definition holds the page editor's values after creation.
#pragma once

#include "editor/model/GlobalDefs.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vexo {

// Font style bits as the page file writes them.
enum FontStyle : int { StyleBold = 1, StyleItalic = 2, StyleUnderline = 4, StyleStrikeOut = 8 };

inline constexpr qint32 kBlack = 0x000000;
inline constexpr qint32 kWhite = 0xFFFFFF;

// A font sample: the font and its colours.
struct FontSample {
    QString name;
    int size = 8;
    int style = 0;
    qint32 color = kBlack;
    qint32 background = kWhite;

    bool operator==(const FontSample&) const = default;
};

// An entry of the build order or column order list.
struct CheckedName {
    QString name;
    bool checked = false;

    bool operator==(const CheckedName&) const = default;
};

// Whether an object row's input field is on, with the numbers the page file gives them; an
// object that takes no input is NotPossible.
enum class RowInput { Off = 0, On = 1, NotPossible = 3 };

// A data row of the page objects grid or the macro grid; entry is null for a row whose object the
// project does not have. Such a row keeps the input its file gave, so that tools can report it.
struct PageObjectRow {
    QString name;
    QString description;
    RowInput input = RowInput::Off; // objects only
    TPSObj* entry = nullptr;
    // The entry the file's reference designated, so that a row whose name the project no longer
    // has can still name the device it showed: "O" (an object) or "V" (a variable) and its
    // VarIdx for an object row, "M" and the ObjIdx for a macro row; no letter when the file
    // gave no reference.
    QChar fileSource;
    qint32 fileNumber = 0;

    bool operator==(const PageObjectRow&) const = default;
};

// A navigation link: its shown name and the page it leads to, or ">" and an address outside the
// group.
struct PageLink {
    QString name;
    QString target;

    bool operator==(const PageLink&) const = default;
};

// A spin edit's limits; both 0 means any integer.
struct SpinLimits {
    int min = 0;
    int max = 0;
    int clamp(int value) const
    {
        if (min == 0 && max == 0)
            return value;
        return value < min ? min : (value > max ? max : value);
    }
};

namespace limits {
inline constexpr SpinLimits ObjBreite{20, 2000};
inline constexpr SpinLimits InputWidth{10, 1000};
inline constexpr SpinLimits Bildbreite{10, 500};
inline constexpr SpinLimits Rahmenbreite{0, 20};
inline constexpr SpinLimits Textabstand{0, 200};
inline constexpr SpinLimits Zellenabstand{0, 50};
inline constexpr SpinLimits RowHeightMacro{0, 50};
inline constexpr SpinLimits AutoAktSec{5, 300};
} // namespace limits

QList<CheckedName> defaultPagePositions(); // the six blocks, the first four checked
QList<CheckedName> defaultObjectColumns(); // the three columns, all checked

struct PageDefinition {
    QString SiteName;
    int FileVersion = 0;  // of the page file last read; the writer always writes 140
    QString FileSiteName; // the name in the first section line of the file last read; the
                          // editor takes the page name from its caller instead

    // "Allgemein" and the background
    bool AutoHandyDetect = false; // AutoHandyDetectCB
    bool NoAutoScale = false;     // NoAutoScaleCB
    int BrowserWidth = 0;         // BrowserWidthSE
    qint32 Background = kWhite;   // ColBGPnl
    QString BGPict;               // BGPictEdt
    bool AutoAkt = false;         // AutoAktCB
    int AutoAktSec = 10;          // AutoAktSecSE

    // Samples: headline, object names, object values, navigation
    FontSample HeadFont{QStringLiteral("MS Sans Serif"), 8, StyleBold};
    FontSample ObjFont{QStringLiteral("Arial"), 8, StyleBold};
    FontSample ValueFont{QStringLiteral("Arial"), 8, StyleBold};
    FontSample NaviFont{QStringLiteral("Arial"), 8, StyleUnderline};

    // Sizes
    int ObjBreite = 180;           // ObjBreiteSE
    int WertBreite = 50;           // WertBreiteSE
    int Bildbreite = 10;           // BildbreiteSE
    int LeftMarginHeadline = 0;    // LeftMarginHeadlineSE
    int LeftMarginObj = 0;         // LeftMarginObjSE
    int LeftMarginMacro = 0;       // LeftMarginMacroSE
    int PageWidth = 0;             // PageWidthSE
    int RowHeightMacro = 0;        // RowHeightMacroSE
    int Rahmenbreite = 0;          // RahmenbreiteSE
    int Zellenabstand = 0;         // ZellenabstandSE
    int Textabstand = 0;           // TextabstandSE
    int InputWidth = 40;           // InputWidthSE
    bool PictStretch = false;      // PictStretch

    QList<CheckedName> PagePos = defaultPagePositions(); // PagePosLB
    QList<CheckedName> ObjSeq = defaultObjectColumns();  // ObjSeqLB

    QString PageHead;              // PageHeadEdt
    QList<PageLink> Links;         // NaviLB
    QList<PageObjectRow> Objects;  // SG without its header and its empty last row
    QList<PageObjectRow> Macros;   // MG likewise
    QStringList Html1;             // HTMLCode1MB, one entry per line
    QStringList Html2;             // HTMLCode2MB

    // Empties the per-page content, as the page editor does before it reads a page.
    void InitData();

    bool operator==(const PageDefinition&) const = default;
};

} // namespace vexo
