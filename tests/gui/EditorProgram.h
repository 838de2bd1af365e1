// The editor as its main() builds it: the settings store of the user, the main window, the input
// dialog, the page editor and the info dialog, created in that order.
#pragma once

#include "editor/settings/EditorSettings.h"
#include "editor/ui/Eingabe.h"
#include "editor/ui/Info.h"
#include "editor/ui/MainWindow.h"
#include "editor/ui/SiteDef.h"

#include <memory>

namespace vexo::test {

struct EditorProgram {
    explicit EditorProgram(Messages& messages)
        : settings(openEditorSettings(messages)), window(values, *settings), input(&window),
          pageEditor(values, &window), info(&window)
    {
        window.setDialogs(&input, &pageEditor, &info);
    }
    std::unique_ptr<platform::SettingsStore> settings;
    EditorValues values;
    TWEBServerDefMainF window;
    TEingabeF input;
    TSiteDefF pageEditor;
    TInfoF info;
};

} // namespace vexo::test
