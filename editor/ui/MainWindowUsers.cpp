// The users tab (grid of users, passwords and start pages; the prompt text) and the tab of the
// addresses that need no password.
#include "editor/ui/MainWindow.h"

#include "shared/ExtFuncs.h"
#include "shared/ResourceStrings.h"
#include "widgets/UiMessages.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace vexo {

namespace {

// Rows of the grid below its header, counted from 0.
constexpr int kLastRowWithoutAdd = 4;  // selecting a row after it shows the "+" button
constexpr int kMostRows = 63;          // "+" adds user rows up to this many
constexpr int kFewestRowsToRemove = 4; // with fewer rows, deleting a row only empties it

const QString kAll = QStringLiteral("ALL");

} // namespace

void TWEBServerDefMainF::UGEnter()
{
    IsChanged = true;
}

void TWEBServerDefMainF::UGSelectCell(int row)
{
    if (row > kLastRowWithoutAdd)
        btAddUser->show();
}

void TWEBServerDefMainF::UGCellEdited(int row, int column)
{
    const QString message = checkUserFields(users().value(row));
    if (message.isEmpty())
        return;
    uiMessages().error(message);
    // After the grid has moved on: back into the cell, the refused text kept for mending.
    QMetaObject::invokeMethod(this, [this, row, column] {
        if (QTableWidgetItem* item = UG->item(row, column)) {
            UG->setCurrentCell(row, column);
            UG->editItem(item);
        }
    }, Qt::QueuedConnection);
}

bool TWEBServerDefMainF::checkUsers()
{
    const QList<WebUser> rows = users();
    for (int row = 0; row < rows.size(); ++row) {
        const QString message = checkUserFields(rows[row]);
        if (message.isEmpty())
            continue;
        PageControl->setCurrentWidget(UG->parentWidget());
        UG->setCurrentCell(row, 0);
        uiMessages().error(message);
        return false;
    }
    return true;
}

void TWEBServerDefMainF::btAddUserClick()
{
    const int row = UG->rowCount();
    UG->insertRow(row);
    for (int c = 0; c < 3; ++c)
        setCellText(row, c, QString());
    if (UG->rowCount() >= kMostRows)
        btAddUser->setEnabled(false);
}

void TWEBServerDefMainF::DeleteUserBtClick()
{
    const int row = qMax(0, UG->currentRow());
    if (row >= UG->rowCount())
        return;
    for (int c = 0; c < 3; ++c)
        setCellText(row, c, QString());
    if (UG->rowCount() >= kFewestRowsToRemove) {
        UG->removeRow(row);
        btAddUser->setEnabled(true);
    }
}

void TWEBServerDefMainF::AuthMsgEdtEnter()
{
    IsChanged = true;
}

void TWEBServerDefMainF::AddToListBtClick()
{
    IsChanged = true;
    const QString text = trimControl(NewIPEd->text()).toString();
    NewIPEd->setText(text);
    if (text == kAll)
        FreeIPsLB->clear();
    if (FreeIPsLB->count() == 1 && FreeIPsLB->item(0)->text() == kAll)
        FreeIPsLB->clear();
    if (text.size() <= 3 && text != kAll) {
        uiMessages().error(QString::fromUtf16(rs::InvalidIp));
        return;
    }
    if (!FreeIPsLB->findItems(text, Qt::MatchFixedString).isEmpty()) {
        uiMessages().beep();
        return;
    }
    FreeIPsLB->addItem(text);
    NewIPEd->clear();
}

void TWEBServerDefMainF::DeleteIPBtClick()
{
    IsChanged = true;
    const QList<QListWidgetItem*> selected = FreeIPsLB->selectedItems();
    if (selected.isEmpty()) {
        uiMessages().warning(QString::fromUtf16(rs::NothingSelected));
        return;
    }
    delete selected.first();
}

} // namespace vexo
