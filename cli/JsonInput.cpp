/*
 * Reads a JSON file whole and returns its top-level array or object; a failure to read or parse is
 * reported and gives nullopt.
 */
#include "cli/JsonInput.h"

#include "platform/AtomicFile.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vexo::cli {

std::optional<QJsonValue> readJsonFile(const QString& path, Messages& messages)
{
    QByteArray bytes;
    // Zero means success; another value is the error code that readFailureMessage turns into text.
    if (const int err = platform::readWholeFile(path, bytes, kMaxTextFileBytes)) {
        messages.error(readFailureMessage(err, path, rs::FileNotFoundNamed, kMaxTextFileBytes));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        messages.error(rs::format(rs::JsonInvalid, {path, parseError.errorString(),
                                                    QString::number(parseError.offset)}));
        return std::nullopt;
    }
    if (doc.isArray())
        return QJsonValue(doc.array());
    if (doc.isObject())
        return QJsonValue(doc.object());
    // A null value, unlike nullopt, comes without a reported error, so callers must check the type
    // they get.
    return QJsonValue();
}

} // namespace vexo::cli
