// Reader and writer of the users file G_WEBUSERS.USR.
#include "editor/project/UsersFile.h"

#include "editor/settings/EditorValues.h"
#include "platform/AtomicFile.h"
#include "shared/ExtFuncs.h"
#include "shared/ResourceStrings.h"
#include "shared/TextLines.h"

namespace vexo {

QString usersFilePath(const QString& dataDir, const QString& groupName)
{
    return pathInDataDir(dataDir, groupName + QStringLiteral("_WEBUSERS.USR"));
}

QStringList usersFileLines(const QList<WebUser>& rows)
{
    QStringList lines;
    for (const WebUser& user : rows) {
        if (!user.name.isEmpty())
            lines.append(user.name + u';' + user.password + u';' + user.startPage);
    }
    if (lines.isEmpty())
        lines.append(QStringLiteral(" "));
    return lines;
}

void readUsersLines(const QStringList& lines, QList<WebUser>& rows)
{
    int count = 0;
    for (const QString& line : lines) {
        if (count >= MaxUsersRead)
            break;
        if (isBlank(line))
            continue;
        if (rows.size() <= count)
            rows.resize(count + 1);
        const QList<QStringView> fields = splitOutsideQuotes(line, u';');
        auto field = [&](int i) { return i < fields.size() ? fields[i].toString() : QString(); };
        rows[count] = WebUser{field(0), field(1), field(2)};
        ++count;
    }
}

bool writeUsersFileAt(const QString& path, const QList<WebUser>& rows, Messages& messages)
{
    platform::WriteOptions options;
    options.ownerOnly = true;
    const int err = platform::writeFileAtomically(path, encodeLines(usersFileLines(rows)), options);
    if (err != 0) {
        messages.error(rs::format(rs::WriteError, {QString::number(err), path}));
        return false;
    }
    return true;
}

bool WriteUsersFile(const QString& dataDir, const QString& name, const QList<WebUser>& rows,
                    Messages& messages)
{
    return writeUsersFileAt(usersFilePath(dataDir, name), rows, messages);
}

bool readUsersFileAt(const QString& path, QList<WebUser>& rows, Messages& messages)
{
    QByteArray bytes;
    if (platform::readWholeFile(path, bytes) != 0) {
        messages.error(QStringView(rs::FileNotFound).toString() + QStringLiteral(": ") + path);
        return false;
    }
    readUsersLines(decodeLines(bytes), rows);
    return true;
}

bool ReadUsersFile(const QString& dataDir, const QString& name, QList<WebUser>& rows,
                   Messages& messages)
{
    return readUsersFileAt(usersFilePath(dataDir, name), rows, messages);
}

} // namespace vexo
