// The users tab (grid of users, passwords and start pages; the prompt text) and the tab of the
// addresses that need no password.
#include "editor/ui/MainWindow.h"

#include "editor/ui/MainWindowUserCell.h"
#include "editor/ui/UndoStep.h"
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
    // The grid's changes mark the group through its history, not the entering of the grid.
}

void TWEBServerDefMainF::UGSelectCell(int row)
{
    if (row > kLastRowWithoutAdd)
        btAddUser->show();
}

void TWEBServerDefMainF::UGCellEdited(int row, int column)
{
    const auto* cell = static_cast<const UserCell*>(UG->item(row, column));
    const QList<WebUser> rows = users();
    QString message = checkUserFields(rows.value(row));
    if (message.isEmpty() && column == 0)
        message = checkUserNameUnique(rows, row);
    if (!message.isEmpty()) {
        // No step for a refused text: the step of its mending starts from the text before it.
        refusedCellBefore_.insert({row, column}, cell->before());
        uiMessages().error(message);
        // After the grid has moved on: back into the cell, the refused text kept for mending.
        QMetaObject::invokeMethod(this, [this, row, column] {
            if (QTableWidgetItem* item = UG->item(row, column)) {
                UG->setCurrentCell(row, column);
                UG->editItem(item);
            }
        }, Qt::QueuedConnection);
        return;
    }
    const QString before = refusedCellBefore_.take({row, column}).value_or(cell->before());
    const QString after = cell->text();
    if (before == after)
        return;
    history_.push(new UndoStep(
        QStringLiteral("Eintrag ändern"),
        [this, row, column, before] {
            setCellText(row, column, before);
            showUsersTab();
            UG->setCurrentCell(row, column);
        },
        [this, row, column, after] {
            setCellText(row, column, after);
            showUsersTab();
            UG->setCurrentCell(row, column);
        },
        true));
}

bool TWEBServerDefMainF::checkUsers()
{
    const QList<WebUser> rows = users();
    for (int row = 0; row < rows.size(); ++row) {
        QString message = checkUserFields(rows[row]);
        if (message.isEmpty()) // the second of two names is the one to mend
            message = checkUserNameUnique(rows.first(row + 1), row);
        if (message.isEmpty())
            continue;
        PageControl->setCurrentWidget(UG->parentWidget());
        UG->setCurrentCell(row, 0);
        uiMessages().error(message);
        return false;
    }
    return true;
}

void TWEBServerDefMainF::setUserRow(int row, const WebUser& user)
{
    setCellText(row, 0, user.name);
    setCellText(row, 1, user.password);
    setCellText(row, 2, user.startPage);
}

void TWEBServerDefMainF::insertUserRow(int row, const WebUser& user)
{
    refusedCellBefore_.clear();
    UG->insertRow(row);
    setUserRow(row, user);
    btAddUser->setEnabled(UG->rowCount() < kMostRows);
}

void TWEBServerDefMainF::removeUserRow(int row)
{
    refusedCellBefore_.clear();
    UG->removeRow(row);
    btAddUser->setEnabled(UG->rowCount() < kMostRows);
}

void TWEBServerDefMainF::showUsersTab()
{
    PageControl->setCurrentWidget(UG->parentWidget());
}

void TWEBServerDefMainF::btAddUserClick()
{
    const int row = UG->rowCount();
    history_.push(new UndoStep(
        QStringLiteral("Zeile zufügen"),
        [this, row] {
            removeUserRow(row);
            showUsersTab();
        },
        [this, row] {
            insertUserRow(row, WebUser{});
            showUsersTab();
        }));
}

void TWEBServerDefMainF::DeleteUserBtClick()
{
    const int row = qMax(0, UG->currentRow());
    if (row >= UG->rowCount())
        return;
    const WebUser user = users().at(row);
    // With few rows left, deleting only empties the row; an empty one stays as it is.
    const bool removes = UG->rowCount() >= kFewestRowsToRemove;
    if (!removes && user.name.isEmpty() && user.password.isEmpty() && user.startPage.isEmpty())
        return;
    history_.push(new UndoStep(
        QStringLiteral("Zeile löschen"),
        [this, row, user, removes] {
            if (removes)
                insertUserRow(row, user);
            else
                setUserRow(row, user);
            showUsersTab();
            UG->setCurrentCell(row, 0);
        },
        [this, row, removes] {
            if (removes)
                removeUserRow(row);
            else
                setUserRow(row, WebUser{});
            showUsersTab();
        }));
}

void TWEBServerDefMainF::AuthMsgEdtEnter()
{
    IsChanged = true;
}

QStringList TWEBServerDefMainF::listedAddresses() const
{
    QStringList addresses;
    for (int i = 0; i < FreeIPsLB->count(); ++i)
        addresses.append(FreeIPsLB->item(i)->text());
    return addresses;
}

void TWEBServerDefMainF::showFreeIPs(const QStringList& addresses)
{
    FreeIPsLB->clear();
    FreeIPsLB->addItems(addresses);
    PageControl->setCurrentWidget(FreeIPsLB->parentWidget());
}

void TWEBServerDefMainF::keepAddressStep(const QString& text, const QStringList& before)
{
    const QStringList after = listedAddresses();
    if (after == before)
        return;
    history_.push(new UndoStep(
        text, [this, before] { showFreeIPs(before); }, [this, after] { showFreeIPs(after); },
        true));
}

void TWEBServerDefMainF::AddToListBtClick()
{
    const QStringList before = listedAddresses();
    addTypedAddress();
    keepAddressStep(QStringLiteral("IP zufügen"), before);
}

void TWEBServerDefMainF::DeleteIPBtClick()
{
    const QStringList before = listedAddresses();
    deleteSelectedAddress();
    keepAddressStep(QStringLiteral("IP entfernen"), before);
}

void TWEBServerDefMainF::addTypedAddress()
{
    const QString text = trimControl(NewIPEd->text()).toString();
    NewIPEd->setText(text);
    if (text == kAll) {
        if (uiMessages().ask(QString::fromUtf16(rs::AllAddressesQuestion), Messages::Buttons::YesNoDefaultNo)
            != Messages::Answer::Yes)
            return;
        FreeIPsLB->clear();
    }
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

void TWEBServerDefMainF::deleteSelectedAddress()
{
    const QList<QListWidgetItem*> selected = FreeIPsLB->selectedItems();
    if (selected.isEmpty()) {
        uiMessages().warning(QString::fromUtf16(rs::NothingSelected));
        return;
    }
    delete selected.first();
}

} // namespace vexo
