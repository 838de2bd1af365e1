// The texts that Qt draws itself (the buttons of message boxes, the file, folder and colour
// dialogs) in German, like every other text of the programs.
#pragma once

namespace vexo {

// Installs Qt's German translation in the running application; once is enough, a second call
// changes nothing. The translation is built into the program: a Windows installation has no
// folder of Qt translations, and the programs speak German whatever the system's language.
void installQtGermanTexts();

} // namespace vexo
