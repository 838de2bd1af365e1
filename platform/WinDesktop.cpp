// The desktop on Windows: window lookup, close requests, programs, the shell, HTML Help and the
// beep from win32/, behind the Desktop interface.
#include "platform/Desktop.h"

#include "platform/win32/Shell.h"
#include "platform/win32/TopLevelWindows.h"

#include <QDir>

#include <string>
#include <vector>

namespace vexo::platform {

namespace {

// Paths may come with "/" from Qt's side; the shell and CreateProcessW want "\".
std::wstring nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

class WinDesktop : public Desktop {
public:
    WindowId findTopLevelWindow(const QString& title) override
    {
        return win32::findTopLevelWindow(title.toStdWString());
    }
    bool raiseWindow(WindowId window) override
    {
        return win32::raiseWindow(win32::WindowHandle(window));
    }
    bool postCloseRequest(WindowId window) override
    {
        return win32::postCloseRequest(win32::WindowHandle(window));
    }

    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override
    {
        std::vector<std::wstring> args;
        args.reserve(size_t(arguments.size()));
        for (const QString& argument : arguments)
            args.push_back(argument.toStdWString());
        return win32::startProgram(nativePath(program), args, nativePath(workingFolder));
    }

    bool openFile(const QString& path, const QString& workingFolder) override
    {
        return win32::shellOpen(nativePath(path), nativePath(workingFolder));
    }
    bool openUrl(const QString& address) override
    {
        return win32::shellOpen(address.toStdWString(), std::wstring());
    }
    bool openHelp(const QString& helpFile, const QString& keyword) override
    {
        return win32::openHelp(nativePath(helpFile), keyword.toStdWString());
    }

    void errorBeep() override { win32::errorBeep(); }
};

} // namespace

Desktop& systemDesktop()
{
    static WinDesktop real;
    return real;
}

} // namespace vexo::platform
