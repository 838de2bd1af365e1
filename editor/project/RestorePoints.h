// Restore points: before the editor or vexoweb replaces or deletes files of a file group, their old
// bytes are kept, one restore point per user action, outside the data folder where the web server
// never sees them. The files are stored once per content (by their SHA-256), so an unchanged page
// costs nothing twice; the newest points are kept up to a number and a size.
//
// Layout, one folder per data folder and group (docs/restore-points.md):
//   <root>/<group>-<first 16 hex digits of the SHA-1 of the data folder>/
//       objects/<sha256>          the bytes of one file content
//       points/<id>.json          one restore point: time, action, files (name, digest, size)
// A point's file is written (temporary file, then renamed) only after all its contents are on
// disk, and before the first file of the group is replaced: a kill leaves a whole point or none.
#pragma once

#include "editor/settings/EditorValues.h"
#include "shared/Messages.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vexo {

struct RestoreFile {
    QString name;   // the file's name in the data folder ("Haus_Küche.SHT")
    QByteArray digest; // SHA-256, hexadecimal; empty when the file was not there
    qint64 size = 0;

    // The file did not exist before the action (a new page): restoring removes it.
    bool absent() const { return digest.isEmpty(); }
};

struct RestorePoint {
    QString id;       // sorts by time: "20261216-103015-123-0001"
    QDateTime time;   // local time of the action
    QString action;   // in German: "Seite Küche gespeichert"
    QList<RestoreFile> files;

    const RestoreFile* file(const QString& name) const;
};

// A file's old bytes, for a caller that has them in memory already; absent: the file was not
// there.
struct KeptFile {
    QString path;
    QByteArray bytes;
    bool absent = false;
};

class RestoreStore;

// The restore points of the group a file of a data folder belongs to, for a caller that has a
// path alone: the group whose project file is there and whose name begins the file's name
// (longest first), else the name up to the first "_", else the file's base name.
RestoreStore restoreStoreOfFile(const QString& path);

class RestoreStore {
public:
    // The restore points of the group groupName in dataDir, below root (empty: restoreRoot()).
    RestoreStore(const QString& dataDir, const QString& groupName, const QString& root = {},
                 RestoreLimits limits = {});

    // Where restore points live: VEXO_RESTORE_DIR when set, else "Versionen" in the user's
    // application data of the editor (on Linux ~/.local/share/Webserver/Versionen).
    static QString restoreRoot();

    const QString& folder() const { return folder_; }
    const QString& dataDir() const { return dataDir_; }

    // Keeps the present bytes of the files at these paths as one restore point; a file that is
    // not there is kept as absent, so that restoring the point removes what the action made. True when the point is whole on disk or there was nothing to keep. A failure is
    // told as a question whether to go on all the same (default "Nein"): true only on "Ja".
    bool keepFiles(const QString& action, const QStringList& paths, Messages& messages);
    // The same with the bytes given.
    bool keep(const QString& action, const QList<KeptFile>& files, Messages& messages);

    // Newest first. Points whose file cannot be read are left out.
    QList<RestorePoint> points() const;
    std::optional<RestorePoint> point(const QString& id) const;
    // The kept bytes of a file of a point; empty when they are gone.
    std::optional<QByteArray> bytes(const RestoreFile& file) const;

    // The bytes the named file of the data folder holds now; none when it is not there.
    std::optional<QByteArray> present(const QString& name) const;

    // Writes the kept bytes of the named files of the point (all its files when names is empty)
    // back into the data folder, after keeping the present ones as a restore point of its own
    // ("Wiederhergestellt: …"), so that a restore can be taken back. False after a message.
    bool restore(const RestorePoint& point, const QStringList& names, Messages& messages);

    // Drops the oldest points beyond the limits and every content no point refers to, and the
    // temporary files an interrupted write left.
    void prune();

private:
    QString dataDir_;
    QString folder_;
    RestoreLimits limits_;
};

} // namespace vexo
