// The numbers of the input dialog and its field, as callers pass them: the input
// kinds of the dialog, the input modes of the field and the codes of the field's notices. Any
// other number of a kind or mode is allowed too and means no rules.
#pragma once

#include <QtGlobal>

namespace vexo {

// TExtInpEdt's modes: the characters the field keeps. Modes 1 to 5 also drop a leading digit.
enum class InputMode : qint16 {
    Free = 0,
    LetterThenWords = 1,      // a letter first; blanks, digits, letters
    LettersDigitsUmlauts = 2, // digits, letters, Ä Ö Ü ä ö ü ß
    LettersDigits = 3,
    LetterThenText = 4,       // a letter first; blanks, digits, A to Z, "_", codes 97 to 255
    LetterThenTextHyphen = 5, // the same and "-"
    Integer = 6,              // "-" and digits
    Decimal = 9,              // ",", "-", "." and digits
    Identifier = 10,          // a letter first; digits, letters, "_"
    Hex = 11,                 // digits, A to F, a to f
    WideIdentifier = 12,      // a letter, "_" or codes 127 to 255 first; also digits after it
};

// The codes of the field's notice, sent as window message 2936 so that a caller can react to it.
enum class InputNotice : int {
    Clear = 0,            // the previous correction is over
    CharacterRemoved = 1, // a character was not allowed and has been removed
    TextCut = 2,          // the text was too long and has been cut
};

// TEingabeF's kinds (InpArt): 10 to 40 edit with the field's notices in the status line, 90 and
// above list mode, any other edit.
enum class InputKind : quint8 {
    Cancelled = 0,     // what a cancel leaves
    Alphanumeric = 11, // field mode LettersDigits, 32 characters
    Integer = 20,      // mode Integer, 32 characters
    Decimal = 30,      // mode Decimal, the caller's length
    Name = 31,         // mode LetterThenWords, 32 characters
    GroupName = 32,    // mode LettersDigitsUmlauts, the caller's length
    List = 90,         // list mode; OK stores the chosen entry
    ListToo = 100,     // the same; callers have used both
};

// Kinds 10 to 40 connect the field's notices to the dialog's status line.
constexpr bool takesNotices(InputKind kind)
{
    return quint8(kind) >= 10 && quint8(kind) <= 40;
}

constexpr bool isListKind(InputKind kind)
{
    return quint8(kind) >= quint8(InputKind::List);
}

} // namespace vexo
