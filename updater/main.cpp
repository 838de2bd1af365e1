// WebVexoUpdate: checks for a newer version of the web server's editor and installs it. Started by
// the editor with one argument "mode;version;release".
#include "editor/settings/EditorSettings.h"
#include "updater/UpdateSession.h"
#include "updater/UpdateWindow.h"
#include "widgets/QtGermanTexts.h"
#include "widgets/UiMessages.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Update Vexo-WEB-Server"));
    vexo::installQtGermanTexts();

    const auto store = vexo::openEditorSettings(vexo::uiMessages());
    vexo::updater::UpdateSession session(*store, vexo::uiMessages(), QApplication::arguments().value(1),
                                         vexo::runningProgramDir());
    vexo::TOVWSVexoUpdateF window(session);
    if (const QScreen* screen = window.screen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    // The window is on screen, saying that it checks, before the update server is asked.
    window.show();
    session.start();
    return app.exec();
}
