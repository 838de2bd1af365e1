/*
 * Picks the desktop on each call: the replacement while one is set, else systemDesktop().
 */
#include "platform/Desktop.h"

namespace vexo::platform {

namespace {
Desktop* g_replacement = nullptr;
}

Desktop& desktop()
{
    return g_replacement ? *g_replacement : systemDesktop();
}

void setDesktop(Desktop* replacement)
{
    g_replacement = replacement;
}

} // namespace vexo::platform
