// The main of the tests of windows: a QApplication exists for the whole run (offscreen unless a
// platform is named; on Windows, whose Qt may come without the offscreen platform, real windows).
#include <QApplication>

#include <gmock/gmock.h>

#include "tests/support/TestRestorePoints.h"

int main(int argc, char** argv)
{
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    const auto restorePoints = vexo::test::restorePointsOfThisRun();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
