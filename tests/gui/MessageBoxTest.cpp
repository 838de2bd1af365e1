// The message boxes behind uiMessages(): a question whose safe answer is "Nein" gives it to Enter,
// and the buttons that Qt names itself speak German on every system.
#include "widgets/QtGermanTexts.h"
#include "widgets/UiMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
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

TEST(MessageBox, QtsOwnButtonsAreGerman)
{
    installQtGermanTexts();
    installQtGermanTexts();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Webserver"), QStringLiteral("Speichern?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), u"&Ja");
    EXPECT_EQ(box.button(QMessageBox::No)->text(), u"&Nein");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), u"Abbrechen");
}

} // namespace
