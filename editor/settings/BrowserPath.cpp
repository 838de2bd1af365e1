// The default browser's program path from the "http" open command or from the desktop.
#include "editor/settings/BrowserPath.h"

#include <functional>

namespace vexo {

namespace {

const QString kHttpOpenCommand = QStringLiteral("http\\shell\\open\\command");

// The desktop is asked only when the key cannot be opened; once it is open, a value that cannot be
// read gives an empty path, not the desktop's choice.
QString fromStoreOr(platform::SettingsStore& store, const std::function<QString()>& desktop)
{
    const auto key = store.openKey(platform::Hive::ClassesRoot, kHttpOpenCommand, false);
    if (!key)
        return desktop();
    QString command;
    if (key->readString(QString(), command) != platform::ReadStatus::Ok)
        return {};
    return browserProgramOfCommand(command);
}

} // namespace

QString browserProgramOfCommand(const QString& command)
{
    if (!command.startsWith(u'"'))
        return command;
    // Skips the opening quote, so the first quote found is the closing one: "C:\b.exe" -x gives
    // C:\b.exe.
    const QString quoted = command.mid(1, 1023);
    const qsizetype end = quoted.indexOf(u'"');
    return end < 0 ? QString() : quoted.left(end);
}

QString DefaultBrowserPath(platform::SettingsStore& store)
{
    return fromStoreOr(store, [] { return platform::desktopBrowserPath(); });
}

QString DefaultBrowserPath(platform::SettingsStore& store,
                           const platform::DesktopEnvironment& desktop)
{
    // Capturing by reference is enough, as the lambda is called, if at all, before fromStoreOr
    // returns.
    return fromStoreOr(store, [&desktop] { return platform::desktopBrowserPath(desktop); });
}

} // namespace vexo
