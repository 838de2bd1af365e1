/*
 * Hands callers the home page address fixed at build time.
 */
#include "editor/ui/EditorVersion.h"

namespace vexo {

QString homePageAddress()
{
    return QStringLiteral(VEXO_HOMEPAGE_URL);
}

} // namespace vexo
