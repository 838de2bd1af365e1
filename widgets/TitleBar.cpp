#include "widgets/TitleBar.h"

#include "platform/Desktop.h"

#include <QGuiApplication>
#include <QWidget>

namespace vexo {

void keepTitleBarWithoutButtons(QWidget* dialog)
{
    // Only a window on an X server has an id the X11 side can name; offscreen ones have none.
    if (QGuiApplication::platformName() == u"xcb")
        platform::desktop().removeTitleBarButtons(dialog->winId());
}

} // namespace vexo
