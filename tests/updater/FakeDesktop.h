// A desktop for the updater's tests: other programs' windows by title, and a record of the close
// requests, opened files and opened addresses.
#pragma once

#include "platform/Desktop.h"

#include <QList>
#include <QMap>

#include <functional>

namespace vexo::test {

class FakeDesktop : public platform::Desktop {
public:
    struct Opened {
        QString path;
        QString folder;
    };

    platform::WindowId findTopLevelWindow(const QString& title) override
    {
        lookedUp.append(title);
        // A title the test has not put into windows gives 0.
        return windows.value(title, 0);
    }
    bool raiseWindow(platform::WindowId) override { return true; }
    bool postCloseRequest(platform::WindowId window) override
    {
        closeRequests.append(window);
        return true;
    }
    // Starting a program fails here and leaves no record, unlike openFile, which records the call
    // and succeeds.
    bool startProgram(const QString&, const QStringList&, const QString&) override { return false; }
    bool openFile(const QString& path, const QString& workingFolder) override
    {
        opened.append(Opened{path, workingFolder});
        // Runs after the entry is recorded and before the caller gets its answer, so a test can
        // change windows while openFile is still under way. The check is needed because calling an
        // empty std::function throws.
        if (onOpenFile)
            onOpenFile();
        return true;
    }
    bool openUrl(const QString& address) override
    {
        urls.append(address);
        return true;
    }
    void errorBeep() override {}

    QMap<QString, platform::WindowId> windows;
    QStringList lookedUp;
    QList<platform::WindowId> closeRequests;
    QList<Opened> opened;
    QStringList urls;
    std::function<void()> onOpenFile;
};

} // namespace vexo::test
