// The users tab (grid of users, passwords and start pages; the prompt text) and the tab of the
// addresses that need no password.
#include "editor/ui/MainWindow.h"

#include "editor/ui/MainWindowUserCell.h"
#include "editor/ui/MainWindowStartPage.h"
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
    // The document holds what the cell shows, a refused text too: Save refuses it again.
    const QString after = cell->text();
    setUserField(row, column, after);
    const QList<WebUser>& rows = group_.users();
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
    if (before == after)
        return;
    if (column == 2) {
        if (const QString warning = unknownStartPage(after, group_.pages()); !warning.isEmpty())
            QMetaObject::invokeMethod(this, [warning] { uiMessages().warning(warning); }, Qt::QueuedConnection);
    }
    history_.push(new UndoStep(
        QStringLiteral("Eintrag ändern"),
        [this, row, column, before] {
            setUserField(row, column, before);
            showUsersTab();
            UG->setCurrentCell(row, column);
        },
        [this, row, column, after] {
            setUserField(row, column, after);
            showUsersTab();
            UG->setCurrentCell(row, column);
        },
        true));
}

void TWEBServerDefMainF::setUserField(int row, int column, const QString& text)
{
    WebUser user = group_.users().value(row);
    (column == 0 ? user.name : column == 1 ? user.password : user.startPage) = text;
    group_.setUser(row, user);
}

bool TWEBServerDefMainF::checkUsers()
{
    const QList<WebUser>& rows = group_.users();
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
            group_.removeUser(row);
            showUsersTab();
        },
        [this, row] {
            group_.insertUser(row, WebUser{});
            showUsersTab();
        }));
}

void TWEBServerDefMainF::DeleteUserBtClick()
{
    const int row = qMax(0, UG->currentRow());
    if (row >= UG->rowCount())
        return;
    const WebUser user = group_.users().at(row);
    // With few rows left, deleting only empties the row; an empty one stays as it is.
    const bool removes = UG->rowCount() >= kFewestRowsToRemove;
    if (!removes && user.name.isEmpty() && user.password.isEmpty() && user.startPage.isEmpty())
        return;
    history_.push(new UndoStep(
        QStringLiteral("Zeile löschen"),
        [this, row, user, removes] {
            if (removes)
                group_.insertUser(row, user);
            else
                group_.setUser(row, user);
            showUsersTab();
            UG->setCurrentCell(row, 0);
        },
        [this, row, removes] {
            if (removes)
                group_.removeUser(row);
            else
                group_.setUser(row, WebUser{});
            showUsersTab();
        }));
}

void TWEBServerDefMainF::AuthMsgEdtEnter()
{
    group_.setChanged(true);
}

void TWEBServerDefMainF::showFreeIPs(const QStringList& addresses)
{
    group_.setFreeIPs(addresses);
    PageControl->setCurrentWidget(FreeIPsLB->parentWidget());
}

void TWEBServerDefMainF::keepAddressStep(const QString& text, const QStringList& before, const QStringList& after)
{
    if (after == before)
        return;
    group_.setFreeIPs(after);
    history_.push(new UndoStep(
        text, [this, before] { showFreeIPs(before); }, [this, after] { showFreeIPs(after); },
        true));
}

void TWEBServerDefMainF::AddToListBtClick()
{
    const QStringList before = group_.freeIPs();
    keepAddressStep(QStringLiteral("IP zufügen"), before, addTypedAddress(before));
}

void TWEBServerDefMainF::DeleteIPBtClick()
{
    const QStringList before = group_.freeIPs();
    keepAddressStep(QStringLiteral("IP entfernen"), before, deleteSelectedAddress(before));
}

QStringList TWEBServerDefMainF::addTypedAddress(QStringList addresses)
{
    const QString text = trimControl(NewIPEd->text()).toString();
    NewIPEd->setText(text);
    if (text == kAll) {
        if (uiMessages().ask(QString::fromUtf16(rs::AllAddressesQuestion), Messages::Buttons::YesNoDefaultNo)
            != Messages::Answer::Yes)
            return addresses;
        addresses.clear();
    }
    if (addresses.size() == 1 && addresses.first() == kAll)
        addresses.clear();
    if (text.size() <= 3 && text != kAll) {
        uiMessages().error(QString::fromUtf16(rs::InvalidIp));
        return addresses;
    }
    if (addresses.contains(text, Qt::CaseInsensitive)) {
        uiMessages().beep();
        return addresses;
    }
    addresses.append(text);
    NewIPEd->clear();
    return addresses;
}

QStringList TWEBServerDefMainF::deleteSelectedAddress(QStringList addresses)
{
    const QList<QListWidgetItem*> selected = FreeIPsLB->selectedItems();
    if (selected.isEmpty()) {
        uiMessages().warning(QString::fromUtf16(rs::NothingSelected));
        return addresses;
    }
    addresses.removeAt(FreeIPsLB->row(selected.first()));
    return addresses;
}

} // namespace vexo
