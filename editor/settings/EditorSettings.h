// The editor's values in the settings store (its own key and the keys of the host product and
// the execution engine it borrows from), and the start-up steps that need no window.
#pragma once

#include "editor/settings/EditorValues.h"
#include "platform/SettingsStore.h"
#include "shared/Messages.h"

#include <memory>

namespace vexo {

namespace settingskeys {
// All under HKEY_CURRENT_USER. Only the first (and keys below it) is ever written by the editor.
inline constexpr char16_t Editor[] = u"Software\\Tavemark\\WEBSERVERVEXO\\INITALL";
inline constexpr char16_t OrvanisVexo[] = u"Software\\Tavemark\\OrvanisVexo\\INITALL";
inline constexpr char16_t Quadrimo[] = u"Software\\Tavemark\\Quadrimo\\INITALL";
inline constexpr char16_t ExecutionEngine[] = u"Software\\Tavemark\\TaktorWin\\FILES";
} // namespace settingskeys

// Fills GroupName, DataDir, StoredExecFileDate and ExecFileName. A read error (a value of an
// unexpected type) ends the reading: GroupName and DataDir are then empty, the rest stays.
void ReadSettings(EditorValues& values, platform::SettingsStore& store);

// Writes LASTFILE, DIRDAT, DIRPGM and VEXDATE, creating the editor's key when missing. False
// when a write failed; the values after it are then not written.
bool WriteSettings(const EditorValues& values, platform::SettingsStore& store);

// ExecFileName := DataDir + the engine's CUREXECFILE, existing or not; unchanged without it.
void ReadCurExecFile(EditorValues& values, platform::SettingsStore& store);

// Removes the installers that a finished update left in ProgramDir + "_updatetemp", and the
// folder when nothing else is in it. Never reports anything.
void CleanUpUpdate(const QString& programDir);

// The folder of the running program, with a trailing separator.
QString runningProgramDir();

// Where the files of a group go when no settings name a data folder: "Vexo WEB-Server" in the
// user's documents folder. Not created here; the first save creates it.
QString defaultDataDir();

// The steps of the main window's creation that need no window, in their order: ExecFileName
// emptied, ProgramDir, ReadSettings, BrowserPath. A DataDir still empty after ReadSettings
// becomes defaultDataDir(): the files of a group then land in a folder of the user's own
// instead of the root of the drive. The caller then reads the execution file and the last
// group and finally runs CleanUpUpdate.
void LoadStartSettings(EditorValues& values, platform::SettingsStore& store);

// The current user's settings store; a damaged settings file is reported through messages,
// which must outlive the store.
std::unique_ptr<platform::SettingsStore> openEditorSettings(Messages& messages);

} // namespace vexo
