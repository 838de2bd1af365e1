// The main of every test program: a Qt application object exists for the whole run.
#include <QCoreApplication>

#include <gmock/gmock.h>

#include "tests/support/TestRestorePoints.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto restorePoints = vexo::test::restorePointsOfThisRun();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
