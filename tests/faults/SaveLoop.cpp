// Replaces FILE over and over with two alternating contents of 4 MB each ("A"s and "B"s), the way
// the editor saves, until it is killed. Says "saving" once it begins, so that the killing comes
// at a moment of the saving and not of the program's start, which takes long under wine.
#include "platform/AtomicFile.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    const QString path = app.arguments()[1];
    const QByteArray contents[2] = {QByteArray(4 << 20, 'A'), QByteArray(4 << 20, 'B')};
    std::puts("saving");
    std::fflush(stdout);
    for (int i = 0;; ++i)
        if (vexo::platform::writeFileAtomically(path, contents[i % 2]) != 0)
            return 1;
}
