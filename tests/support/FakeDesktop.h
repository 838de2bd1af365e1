// A desktop that only records what the windows ask of it, and knows other programs' windows by
// title; put in place with ScopedDesktop.
#pragma once

#include "platform/Desktop.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vexo::test {

class FakeDesktop : public platform::Desktop {
public:
    struct Started {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };

    platform::WindowId findTopLevelWindow(const QString& title) override
    {
        lookedUp.append(title);
        return windows.value(title, 0);
    }
    bool raiseWindow(platform::WindowId window) override
    {
        raised.append(window);
        return true;
    }
    bool postCloseRequest(platform::WindowId window) override
    {
        closeRequests.append(window);
        return true;
    }
    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override
    {
        started.append(Started{program, arguments, workingFolder});
        return startSucceeds;
    }
    bool openFile(const QString& path, const QString& workingFolder) override
    {
        opened.append(Started{path, {}, workingFolder});
        if (onOpenFile)
            onOpenFile();
        return openFileSucceeds;
    }
    bool openHelp(const QString& helpFile, const QString& keyword) override
    {
        helpOpened.append(helpFile + u'|' + keyword);
        return openHelpSucceeds;
    }
    bool openUrl(const QString& address) override
    {
        openedUrls.append(address);
        return openUrlSucceeds;
    }
    void errorBeep() override { ++beeps; }
    bool openUrlSucceeds = true; // false: no program on this system opens an address
    bool openFileSucceeds = true;
    bool openHelpSucceeds = true; // false: no HTML Help viewer (Windows alone has one)

    QHash<QString, platform::WindowId> windows;
    bool startSucceeds = true;
    QStringList lookedUp;
    QList<platform::WindowId> raised;
    QList<platform::WindowId> closeRequests;
    QList<Started> started;         // programs started
    QList<Started> opened;          // files opened as the desktop opens them
    std::function<void()> onOpenFile;
    QStringList openedUrls;
    QStringList helpOpened;         // "file|keyword"
    int beeps = 0;
};

// The fake is the desktop while this lives.
class ScopedDesktop {
public:
    explicit ScopedDesktop(platform::Desktop& replacement) { platform::setDesktop(&replacement); }
    ~ScopedDesktop() { platform::setDesktop(nullptr); }
    ScopedDesktop(const ScopedDesktop&) = delete;
    ScopedDesktop& operator=(const ScopedDesktop&) = delete;
};

} // namespace vexo::test
