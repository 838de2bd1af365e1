// What the programs ask of the desktop: other programs' top-level windows by title (to raise
// them or ask them to close), starting programs without a shell, opening a file or an address
// the way the desktop opens it, and the error beep. Windows and X11 each have a side; tests put
// a fake in place with setDesktop.
#pragma once

#include <QString>
#include <QStringList>

namespace vexo::platform {

using WindowId = quint64; // 0: no window

class Desktop {
public:
    virtual ~Desktop() = default;

    // The first top-level window whose title is exactly this text, of any program or class.
    virtual WindowId findTopLevelWindow(const QString& title) = 0;
    // Brings the window to the front and gives it the focus.
    virtual bool raiseWindow(WindowId window) = 0;
    // Asks the window to close as its close box would (WM_CLOSE with both parameters 1 on
    // Windows, WM_DELETE_WINDOW on X11). Does not wait.
    virtual bool postCloseRequest(WindowId window) = 0;
    // Starts a program with these arguments, each passed as it is, never through a shell.
    virtual bool startProgram(const QString& program, const QStringList& arguments,
                              const QString& workingFolder) = 0;
    // Opens a file as the desktop's "open" does: on Windows the shell's open verb with the
    // working folder; elsewhere the desktop's opener, or the file itself when it is executable.
    virtual bool openFile(const QString& path, const QString& workingFolder) = 0;
    // Opens an address in the default web browser.
    virtual bool openUrl(const QString& address) = 0;
    // Opens a help file at a keyword of its index. Only Windows has a viewer that takes one
    // (HTML Help); elsewhere nothing opens and the caller shows its help another way.
    virtual bool openHelp(const QString& /*helpFile*/, const QString& /*keyword*/) { return false; }
    // One of the program's own top-level windows gets a title bar without buttons. Windows
    // takes that from the window's flags; on X11 the window manager is asked before the window
    // is mapped. False where it cannot be asked.
    virtual bool removeTitleBarButtons(WindowId /*window*/) { return false; }
    // The system's error sound (the one of a stop message box).
    virtual void errorBeep() = 0;
};

// The desktop of this system; setDesktop replaces it (tests), nullptr restores the real one.
Desktop& desktop();
void setDesktop(Desktop* replacement);

// The real desktop, one per system side (PosixDesktop.cpp, WinDesktop.cpp).
Desktop& systemDesktop();

} // namespace vexo::platform
