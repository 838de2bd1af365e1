// The entity form of the page files: the seven German special letters as "&auml;" and friends.
// "ß" stands as "&szuml;" exactly: page files already written carry that sequence.
#pragma once

#include <QString>

namespace vexo {

QString UmlautsToEntities(const QString& text);
QString EntitiesToUmlauts(const QString& text);
// The same appended to out, for a line built in place: no text of its own for the part.
void appendUmlautsAsEntities(QString& out, QStringView text);
QString EntitiesToUmlauts(QStringView text);

// HTML inserts go to the browser as they are, so a character that Windows-1252 cannot hold is
// written as a numeric character reference ("→" as "&#8594;"), which the browser shows as the
// character. Reading turns back exactly those references, so a reference to a character that
// the file could have held ("&#228;") stays as the user typed it and the bytes round-trip.
QString withCharacterReferences(const QString& html);
QString withoutCharacterReferences(const QString& html);

} // namespace vexo
