// Reader and writer of the users file G_WEBUSERS.USR.
#include "editor/project/UsersFile.h"

#include "editor/page/PageTextRules.h"
#include "editor/settings/EditorValues.h"
#include "platform/AtomicFile.h"
#include "shared/Cp1252.h"
#include "shared/ExtFuncs.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"
#include "shared/TextLines.h"

namespace vexo {

QString usersFilePath(const QString& dataDir, const QString& groupName)
{
    return pathInDataDir(dataDir, groupName + QStringLiteral("_WEBUSERS.USR"));
}

// Joins the fields without escaping, so the rows should have passed checkUserFields first. Rows
// without a name are dropped and later ones move up: users in rows 0 and 2 come back in rows 0 and
// 1.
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

namespace {

// Reads one line into rows; false once MaxUsersRead users are read, so later lines are not.
bool readUserLine(const QString& line, QList<WebUser>& rows, int& count)
{
    // count is both the number of users read so far and the next row to fill; blank lines do not
    // add to it.
    if (count >= MaxUsersRead)
        return false;
    if (isBlank(line))
        return true;
    // Grows by one row at most and never shrinks, so rows the caller already had are overwritten
    // in place.
    if (rows.size() <= count)
        rows.resize(count + 1);
    QStringList fields;
    // Three fields are enough: "a;b;c;d" gives a, b and c, and "a" alone leaves password and start
    // page empty.
    forEachFieldOutsideQuotes(line, u';', [&](QStringView field) {
        fields.append(field.toString());
        return fields.size() < 3;
    });
    rows[count] = WebUser{fields.value(0), fields.value(1), fields.value(2)};
    ++count;
    return true;
}

} // namespace

void readUsersLines(const QStringList& lines, QList<WebUser>& rows)
{
    int count = 0;
    for (const QString& line : lines)
        if (!readUserLine(line, rows, count))
            break;
}

// Writes the user as a line and reads it back with the real reader, so the check cannot drift from
// the format. Name "x", password "p;q" and start page "s" give "x;p;q;s", which reads back with
// password "p", so the result is 1. The leftmost changed field is the one that holds the splitting
// character, because the fields before it still read back whole.
int fieldChangedOnReading(const WebUser& user)
{
    if (user.name.isEmpty())
        return -1; // not written at all
    QList<WebUser> back;
    readUsersLines(usersFileLines({user}), back);
    const WebUser read = back.value(0);
    if (read.name != user.name)
        return 0;
    if (read.password != user.password)
        return 1;
    if (read.startPage != user.startPage)
        return 2;
    return -1;
}

namespace {

const QString& fieldCaption(int column)
{
    static const QString captions[] = {QStringLiteral("Benutzer"), QStringLiteral("Kennwort"),
                                       QStringLiteral("Startseite")};
    return captions[column];
}

QString fieldText(const WebUser& user, int column)
{
    return column == 0 ? user.name : column == 1 ? user.password : user.startPage;
}

// The character that moves the fields: the first ";" outside quotes, else the open quote.
QChar splittingCharacter(QStringView text)
{
    // In a;"b the ";" is returned; in a"b;c it stands inside the open quote and splits nothing, so
    // the quote is.
    bool inside = false;
    for (const QChar c : text) {
        if (c == u'"')
            inside = !inside;
        else if (c == u';' && !inside)
            return c;
    }
    return u'"';
}

} // namespace

// First looks at single characters, then at the line as a whole, so the second step meets only
// text the file's encoding can hold.
QString checkUserFields(const WebUser& user)
{
    for (int column = 0; column < 3; ++column) {
        const QString text = fieldText(user, column);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            // Line breaks can be encoded but would cut the user's line in two.
            if (cp1252::canEncode(QStringView(&c, 1)) && c != u'\r' && c != u'\n')
                continue;
            // A character outside the basic plane is two QChars; both go into the message, or it
            // would describe half a character.
            const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            return rs::format(rs::CharacterNotAllowed,
                              {describeCharacter(QStringView(text).mid(i, pair ? 2 : 1)), fieldCaption(column)});
        }
    }
    const int column = fieldChangedOnReading(user);
    if (column < 0)
        return {};
    return rs::format(rs::CharacterNotAllowed,
                      {describeCharacter(splittingCharacter(fieldText(user, column))), fieldCaption(column)});
}

QString checkUserNameUnique(const QList<WebUser>& rows, qsizetype row)
{
    const QString& name = rows.at(row).name;
    if (isBlank(name))
        return {};
    // Each row is compared with all others, so both rows of a pair report it when checked.
    for (qsizetype other = 0; other < rows.size(); ++other)
        if (other != row && rows[other].name.compare(name, Qt::CaseInsensitive) == 0)
            return rs::format(rs::UserTwice, {name});
    return {};
}

bool writeUsersFileAt(const QString& path, const QList<WebUser>& rows, Messages& messages)
{
    platform::WriteOptions options;
    options.ownerOnly = true;
    const int err = platform::writeFileAtomically(path, encodeLines(usersFileLines(rows)), options);
    if (err != 0) {
        messages.error(writeFailureMessage(err, path));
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
    if (const int err = platform::readWholeFile(path, bytes, kMaxTextFileBytes)) {
        messages.error(readFailureMessage(err, path, rs::FileNotFoundAt, kMaxTextFileBytes));
        return false;
    }
    return readUsersBytes(bytes, path, rows, messages);
}

bool readUsersBytes(QByteArrayView bytes, const QString& path, QList<WebUser>& rows, Messages& messages)
{
    // Into a copy: a file refused halfway changes nothing.
    QList<WebUser> read = rows;
    // Once MaxUsersRead users are in, readUserLine takes nothing from the remaining lines.
    int count = 0;
    const QString refusal = forEachTextLine(bytes, path, [&](const QString& line) {
        return readUserLine(line, read, count);
    });
    if (!refusal.isEmpty()) {
        messages.error(refusal);
        return false;
    }
    rows = std::move(read);
    return true;
}

bool ReadUsersFile(const QString& dataDir, const QString& name, QList<WebUser>& rows,
                   Messages& messages)
{
    return readUsersFileAt(usersFilePath(dataDir, name), rows, messages);
}

} // namespace vexo
