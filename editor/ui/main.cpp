// WEBServerVexo: the page-definition editor of the web server. Builds the session and runs its
// start-up, then creates the windows over it once, in the order main window, input dialog, page
// editor, info dialog, and runs until the main window closes.
#include "editor/session/EditorSession.h"
#include "editor/settings/EditorSettings.h"
#include "editor/ui/Eingabe.h"
#include "editor/ui/Info.h"
#include "editor/ui/MainWindow.h"
#include "editor/ui/SiteDef.h"
#include "widgets/QtGermanTexts.h"
#include "widgets/UiMessages.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The name only: a display name would be appended to every window title, and the updater
    // finds the editor by its exact title. Message boxes take it as their caption.
    QApplication::setApplicationName(QStringLiteral("Webserver"));

    vexo::installQtGermanTexts();

    const auto settings = vexo::openEditorSettings(vexo::uiMessages());
    vexo::EditorValues values;
    vexo::EditorSession session(values, *settings, vexo::uiMessages());
    session.start(vexo::EditorSession::ModelReading::AfterFirstPaint);
    vexo::TWEBServerDefMainF mainWindow(session);
    vexo::TEingabeF input(&mainWindow);
    vexo::TSiteDefF pageEditor(values, session.objectIndex(), session.page(), &mainWindow);
    vexo::TInfoF info(&mainWindow);
    mainWindow.setDialogs(&input, &pageEditor, &info);
    // A group named on the command line (a double click on G.VWS in a file manager).
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        mainWindow.openGroupFile(arguments.at(1));
    mainWindow.show();
    return app.exec();
}
