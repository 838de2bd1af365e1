// The default web browser of a desktop that follows the XDG conventions (mimeapps.list, desktop
// entries), for systems where no registry names one.
#pragma once

#include <QString>
#include <QStringList>

namespace vexo::platform {

// Where the lookup searches; current() takes it from the process's environment.
struct DesktopEnvironment {
    QStringList configDirs;  // $XDG_CONFIG_HOME first, then $XDG_CONFIG_DIRS
    QStringList dataDirs;    // $XDG_DATA_HOME first, then $XDG_DATA_DIRS
    QStringList desktops;    // $XDG_CURRENT_DESKTOP, lower-case, in its order
    QString browserVariable; // $BROWSER
    QStringList searchPath;  // folders for programs named without a folder; empty means $PATH

    static DesktopEnvironment current();
};

// The program of the first installed http handler that the mimeapps.list files name, else the
// first program of $BROWSER that exists, else xdg-open; empty when there is none.
QString desktopBrowserPath(const DesktopEnvironment& env);
// The same for this process; always empty on Windows, where only the registry answers.
QString desktopBrowserPath();

// The program that a desktop entry's Exec value starts (already unescaped at the string level),
// without its arguments. A leading "env" with its options and assignments is skipped.
QString execProgram(const QString& exec);

} // namespace vexo::platform
