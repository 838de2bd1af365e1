// The message boxes behind uiMessages(): a question whose safe answer is "Nein" gives it to Enter.
#include "widgets/UiMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// Presses a key in the box that the question opens, as soon as it is shown.
Messages::Answer answerWithKey(Messages::Buttons buttons, Qt::Key key)
{
    QTimer::singleShot(0, [key] {
        if (QWidget* box = QApplication::activeModalWidget())
            QTest::keyClick(box, key);
    });
    MessageBoxMessages boxes;
    return boxes.ask(QStringLiteral("Trotzdem?"), buttons);
}

TEST(MessageBox, EnterGivesTheDefaultAnswer)
{
    EXPECT_EQ(answerWithKey(Messages::Buttons::YesNoDefaultNo, Qt::Key_Return), Messages::Answer::No);
    EXPECT_EQ(answerWithKey(Messages::Buttons::YesNo, Qt::Key_Return), Messages::Answer::Yes);
}

} // namespace
