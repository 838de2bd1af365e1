// The users file of a file group (G_WEBUSERS.USR): one line "name;password;start page" per user,
// which the web server reads to let users log in. Passwords stand in it in clear text.
#pragma once

#include "shared/Messages.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace vexo {

// One row of the users grid below its header. A row whose name is empty is not a user.
struct WebUser {
    QString name;
    QString password;
    QString startPage;

    bool operator==(const WebUser&) const = default;
};

// The reader fills at most this many rows; lines after the last of them are not read.
inline constexpr int MaxUsersRead = 65;

// DataDir + separator + group name + "_WEBUSERS.USR".
QString usersFilePath(const QString& dataDir, const QString& groupName);

// One line per row with a name, in row order; a single blank line when there is none, so that
// the file of a group without users is never empty.
QStringList usersFileLines(const QList<WebUser>& rows);

// Fills rows from the lines in place: the k-th user line goes into row k, the list grows as
// needed and rows after the last user read keep what they held (the callers empty them first).
// Empty and blank lines are skipped, so the single blank line of a group without users reads as
// no users at all. Missing fields are empty.
void readUsersLines(const QStringList& lines, QList<WebUser>& rows);

// The field of the user (0 name, 1 password, 2 start page) that the users file would give back
// otherwise, or -1: a ";" outside quotes or an open quote moves the fields of its line.
int fieldChangedOnReading(const WebUser& user);

// The German message that names the first character of the user that the users file cannot
// keep (one outside Windows-1252 too) and its field; empty when the user reads back as written.
QString checkUserFields(const WebUser& user);

// The German message when the user of this row has the name of another row, letter case aside:
// the web server lets only one of them in. Empty when the name is unique or blank.
QString checkUserNameUnique(const QList<WebUser>& rows, qsizetype row);

// Write the rows to the users file, readable by its owner only where the system allows. On
// failure the old file stays whole and "Fehler %d beim Schreiben der Datei %s" is reported.
bool WriteUsersFile(const QString& dataDir, const QString& name, const QList<WebUser>& rows,
                    Messages& messages);
bool writeUsersFileAt(const QString& path, const QList<WebUser>& rows, Messages& messages);

// Read the users file into rows (see readUsersLines). A file that cannot be read reports
// "Datei nicht gefunden: " and the path, and leaves rows as they were.
bool ReadUsersFile(const QString& dataDir, const QString& name, QList<WebUser>& rows,
                   Messages& messages);
bool readUsersFileAt(const QString& path, QList<WebUser>& rows, Messages& messages);
// The same on bytes already in memory; path only names the file in messages.
bool readUsersBytes(QByteArrayView bytes, const QString& path, QList<WebUser>& rows, Messages& messages);

} // namespace vexo
