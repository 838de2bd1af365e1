// Controls carry the names the help and the tests find them under.
#pragma once

#include <QString>

namespace vexo {

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace vexo
