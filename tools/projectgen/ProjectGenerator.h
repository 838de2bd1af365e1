// Large, valid host projects and file groups for benchmarks and for trying the editor on
// installations a hundred times larger than usual.
#pragma once

#include <QString>
#include <QStringList>

namespace vexo::projectgen {

// How the objects and variables are named.
enum class Names {
    // As in a home: a device, a room, often a part of the room and a number ("Temperatur Küche
    // Süd 3"), with German letters and long shared starts, in random order; about one name in
    // two hundred repeats another and one in a hundred repeats another in other letter case.
    // The same every time for the same count.
    Home,
    // "Obj000000", "Obj000001", ... and "Var000000", ...: plain ASCII, already in sorted order.
    Ascii,
};

// The plain lines (after the header) of a host project with this many objects: every kind
// letter, half as many variables, one type per hundred objects, and every tenth object a device
// that names two variables.
QStringList execLines(int objects, Names names = Names::Home);

// Writes that project as a scrambled execution file. Returns an empty text, or what went wrong.
QString writeExecFile(const QString& path, int objects, Names names = Names::Home);

// Writes a file group into dir: the project file, a users file and `pages` page files, each
// with `rowsPerPage` object rows, some macros, links to the other pages and two HTML inserts,
// all naming objects of the execution file at execPath. Returns an empty text, or what went
// wrong.
QString writeGroup(const QString& dir, const QString& groupName, const QString& execPath,
                   int pages, int rowsPerPage);

} // namespace vexo::projectgen
