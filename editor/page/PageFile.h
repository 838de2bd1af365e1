// The page file G_P.SHT: the contract with the web server. CreateHTMLSourcePage writes a page
// definition, LoadHTMLSourcePage reads one back; names of objects and macros are resolved anew
// against the current object index, so rewriting a page brings its object references up to date.
#pragma once

#include "editor/page/ObjectIndex.h"
#include "editor/page/PageDefinition.h"
#include "shared/Messages.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <optional>

namespace vexo {

// The lines of the page file, without line ends. The number form of minVal and maxVal follows
// the locale.
QStringList pageFileLines(const PageDefinition& page, const NamedList<TStrObj>& typeList,
                          const QLocale& locale = QLocale());

// The bytes of the page file: the lines in Windows-1252, each ended by CR LF.
QByteArray pageFileBytes(const PageDefinition& page, const NamedList<TStrObj>& typeList,
                         const QLocale& locale = QLocale());

// The NAVI line of these links, as the writer writes it (for files of the written version).
QString pageNaviLine(const QList<PageLink>& links);

// The bytes of a page file with its links replaced by these and every other line as it was:
// rows whose objects the project no longer has stay, where rewriting the page would drop them.
// The navigation sections get the new count and NAVI line (added where a section had none) and
// FILEVERS the written version, whose separators the line uses. None when the file is no page
// file that reads back with exactly these links.
std::optional<QByteArray> pageBytesWithLinks(const QByteArray& bytes, const QString& DatNam,
                                             const QList<PageLink>& links);

// Writes the page file, replacing it as a whole. On failure it reports
// "Fehler %d beim Schreiben der Datei %s" with the system's reason (or that the file is
// write-protected) and returns false; the old file stays.
bool CreateHTMLSourcePage(const QString& DatNam, const PageDefinition& page,
                          const NamedList<TStrObj>& typeList, Messages& messages,
                          const QLocale& locale = QLocale());

enum class PageReadResult {
    Complete,   // every line was read
    NotOpened,  // the file could not be opened: nothing changed
    Stopped,    // a value that the format does not allow, or a line beyond the limits of
                // FileLimits.h, stopped the reading: the lines before it have taken effect
    NotAPageFile, // read to its end without the section "#001000" that every page file begins
                  // with (lines ended by CR alone read as one line, for one): whatever it is,
                  // rewriting it as a page would lose it
};

// Reads the page file into the definition, changing only what the file names; the caller
// starts from a fresh definition (or one that InitData has emptied). Build order and column
// order always come out complete: the entries the file names in its order, repeats dropped,
// the missing ones appended unchecked.
// bytesRead, when given, receives the file's bytes.
PageReadResult LoadHTMLSourcePage(const QString& DatNam, PageDefinition& page,
                                  const ObjectIndex& objBox, Messages& messages,
                                  QByteArray* bytesRead = nullptr);

// The bytes of a page file under another page name: only its name line, the first line of the
// section "#001000", changes; every other byte stays, rows whose objects are gone included.
// Empty when the bytes hold no such line.
QByteArray renamedPageBytes(const QByteArray& bytes, const QString& newName);

// Whether the page editor may write its page to path: yes when nothing is there or a page file
// is. Any other file there (see NotAPageFile) is replaced only when the user answers "Ja" to the
// question, whose default is "Nein".
bool mayReplacePageFile(const QString& path, Messages& messages);

// The same on bytes already in memory; DatNam only names the file in messages.
PageReadResult readPageFile(const QByteArray& bytes, const QString& DatNam, PageDefinition& page,
                            const ObjectIndex& objBox, Messages& messages);

// The path of a page's file: DirDat (a separator added when missing), MainName, "_", SiteName,
// ".SHT".
QString pageFilePath(const QString& DirDat, const QString& MainName, const QString& SiteName);

} // namespace vexo
