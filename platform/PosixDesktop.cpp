// The desktop on systems other than Windows: programs started directly, files and addresses
// opened through xdg-open. Windows of other programs are found through X11 when a display is
// there.
#include "platform/Desktop.h"
#include "platform/X11Windows.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

namespace vexo::platform {

namespace {

class PosixDesktop : public Desktop {
public:
    WindowId findTopLevelWindow(const QString& title) override
    {
        return x11::findTopLevelWindow(title);
    }
    bool raiseWindow(WindowId window) override { return x11::raiseWindow(window); }
    bool postCloseRequest(WindowId window) override { return x11::postCloseRequest(window); }
    bool removeTitleBarButtons(WindowId window) override
    {
        return x11::setTitleBarWithoutButtons(window);
    }

    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override
    {
        return QProcess::startDetached(program, arguments, workingFolder);
    }

    bool openFile(const QString& path, const QString& workingFolder) override
    {
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable())
            return startProgram(info.absoluteFilePath(), {}, workingFolder);
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        return !opener.isEmpty() && startProgram(opener, {path}, workingFolder);
    }

    bool openUrl(const QString& address) override
    {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        return !opener.isEmpty() && startProgram(opener, {address}, {});
    }

    void errorBeep() override
    {
        if (x11::ringBell())
            return;
        // No display: the terminal's bell is the closest there is.
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
};

} // namespace

Desktop& systemDesktop()
{
    static PosixDesktop real;
    return real;
}

} // namespace vexo::platform
