// The project file of a file group (G.VWS): the group's pages and its site-wide settings as lines
// KEY=value, and the plain settings object that the main window maps its controls to and from.
#pragma once

#include "shared/Messages.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace vexo {

struct ProjectSettings {
    QStringList pages;            // SiteBox, in list order
    QString AuthMsg;              // AuthMsgEdt: text of the password prompt
    QString StartPage;            // StartPageEdt: start page for visitors without login
    QStringList FreeIPs;          // FreeIPsLB: addresses without password, or the single "ALL"
    QString DirDat;               // DirDatEdt: the data folder, written for the web server
    qint32 BrowserWidth = 0;      // BrowserWidthSE: fixed browser width in pixels
    QString ExecFileName;         // the execution file ("VEXFile")
    bool AutoHandyDetect = false; // AutoHandyDetectCB
    bool NoAutoScale = false;     // NoAutoScaleCB
    bool TestMode = false;        // the main window's test mode

    bool operator==(const ProjectSettings&) const = default;
};

// DIRDAT and TESTMODE are written for the web server only; the editor never reads them back, so
// that test mode is off after every reading. A dump of the file wants to see them all the same.
enum class ServerLines { Ignore, Read };

// DataDir + separator + group name + ".VWS".
QString projectFilePath(const QString& dataDir, const QString& groupName);

// The lines of the file in writer order. The prompt text and the folder are written trimmed.
QStringList projectFileLines(const ProjectSettings& settings);

// Applies the lines to the settings in place: the two check boxes are unchecked first, the
// address list is replaced only by a "FREEIPS" line, pages are appended, and whatever the lines
// do not name stays as it was.
void readProjectLines(const QStringList& lines, ProjectSettings& settings,
                      ServerLines serverLines = ServerLines::Ignore);

// Writes the project file of the group name in dataDir. On success the trimmed prompt text and
// folder are put back into the settings, as the fields show them after a save. On failure the
// old file stays whole and "Fehler %d beim Schreiben der Datei %s" is reported.
bool WriteProjectFile(const QString& dataDir, const QString& name, ProjectSettings& settings,
                      Messages& messages);
bool writeProjectFileAt(const QString& path, ProjectSettings& settings, Messages& messages);

// Reads the project file at the full path into the settings (see readProjectLines). A file that
// cannot be read reports "Datei %s nicht gefunden" and changes nothing.
bool ReadProjectFile(const QString& path, ProjectSettings& settings, Messages& messages,
                     ServerLines serverLines = ServerLines::Ignore);

// The same on bytes already in memory; path only names the file in messages.
bool readProjectBytes(QByteArrayView bytes, const QString& path, ProjectSettings& settings,
                      Messages& messages, ServerLines serverLines = ServerLines::Ignore);

// Empties the page list, the prompt text and the start page: what New and Open do before a
// group is read or named, since the reader appends pages and keeps what the file does not name.
void ClearGroupFields(ProjectSettings& settings);

} // namespace vexo
