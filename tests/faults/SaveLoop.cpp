// Replaces FILE over and over with two alternating contents of 4 MB each ("A"s and "B"s), the way
// the editor saves, until it is killed.
#include "platform/AtomicFile.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    const QString path = app.arguments()[1];
    const QByteArray contents[2] = {QByteArray(4 << 20, 'A'), QByteArray(4 << 20, 'B')};
    for (int i = 0;; ++i)
        if (vexo::platform::writeFileAtomically(path, contents[i % 2]) != 0)
            return 1;
}
