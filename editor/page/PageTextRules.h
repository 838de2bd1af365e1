// Which texts survive the page file. Its separators ("@" between fields, the characters of
// code 3 and 11 in links) have no escape and a double quote hides separators from the field
// splitting, so texts holding them come back cut or shifted; page names also name a file.
#pragma once

#include <QString>

#include <optional>

namespace vexo {

enum class PageText {
    Description, // object and macro descriptions
    LinkName,    // also " : " is not allowed: the shown form splits there
    LinkTarget,
    PageName,    // also the characters a Windows file name cannot hold
    PlainText,   // headline, font names, picture: anything the code page holds but a line break
    HtmlLine,    // anything but a line break: characters beyond the code page are written as
                 // character references
};

// The first character of the text that the page file cannot keep, or none. Characters outside
// Windows-1252 count too, except in HTML lines, and so does the character of code 0, which a
// null QChar could not tell from none.
std::optional<QChar> forbiddenCharacter(QStringView text, PageText kind);

// A character as the messages name it: in quotes, or by its code where it cannot be seen.
QString describeCharacter(QChar c);
QString describeCharacter(QStringView c); // one character, a surrogate pair as one

// The German message that names the character and the field, or an empty text when the text
// survives.
QString checkPageText(QStringView text, PageText kind, const QString& fieldName);

} // namespace vexo
