// The program path of the default web browser: the command that the store names for "http", or
// on a desktop without a registry entry the desktop's own choice.
#pragma once

#include "platform/DesktopBrowser.h"
#include "platform/SettingsStore.h"

#include <QString>

namespace vexo {

// The program part of an open command: the text between the first two double quotes when the
// command begins with one (empty without a closing quote within 1023 characters), else the
// whole command, arguments included.
QString browserProgramOfCommand(const QString& command);

// From HKEY_CLASSES_ROOT\http\shell\open\command when that key exists, else from the desktop
// (nothing on Windows); empty when nothing is found.
QString DefaultBrowserPath(platform::SettingsStore& store);
QString DefaultBrowserPath(platform::SettingsStore& store,
                           const platform::DesktopEnvironment& desktop);

} // namespace vexo
