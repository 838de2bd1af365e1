// Names written twice in one JSON object. Qt's parser keeps the last of them and drops the others
// without a word; the settings store must notice, since the next write would drop them for good.
#pragma once

#include <QByteArrayView>

namespace vexo::platform {

// Whether some object of the JSON text names a member twice (names compared after their escapes
// are decoded, so "\u0061" and "a" are one name). The text must be valid JSON: QJsonDocument
// says so first.
bool namesAMemberTwice(QByteArrayView json);

} // namespace vexo::platform
