// Standard output and standard error of a command-line program, given UTF-8. Redirected into a
// file or a pipe they get exactly these bytes on every system; a Windows console gets the text
// itself, which it shows rightly whatever its code page (chcp changes nothing).
#pragma once

#include <QByteArrayView>

namespace vexo::platform {

// The text may end inside a character: its remaining bytes follow with the next call.
void writeStdout(QByteArrayView utf8);
void writeStderr(QByteArrayView utf8);

} // namespace vexo::platform
