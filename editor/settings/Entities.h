// The entity form of the page files: the seven German special letters as "&auml;" and friends.
// "ß" stands as "&szuml;" exactly: page files already written carry that sequence.
#pragma once

#include <QString>

namespace vexo {

QString UmlautsToEntities(const QString& text);
QString EntitiesToUmlauts(const QString& text);

} // namespace vexo
