/*
 * Shows the project's entries on the left and, for the current one, the page rows that use it on
 * the right. Text typed in the filter goes straight to the entry model; a reset of that model and
 * a move to another row both lead to showUses, which rebuilds the right side from the cross
 * reference. Opening a use keeps its page name and accepts the dialog, while the close button
 * rejects it and leaves the name empty.
 */
#include "editor/ui/WhereUsedDialog.h"

#include "editor/ui/SiteDefObjectList.h"
#include "shared/ResourceStrings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexo {

WhereUsedDialog::WhereUsedDialog(const ObjectIndex& objBox, const CrossReference& reference, QWidget* parent)
    : QDialog(parent), objBox_(objBox), reference_(reference)
{
    setObjectName(QStringLiteral("WhereUsedDlg"));
    setWindowTitle(QStringLiteral("Verwendung"));

    FilterEdt = new QLineEdit(this);
    FilterEdt->setObjectName(QStringLiteral("FilterEdt"));
    FilterEdt->setClearButtonEnabled(true);
    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    filterLabel->setBuddy(FilterEdt);
    entries_ = new ObjBoxModel(objBox_, this);
    EntryView = new QTreeView(this);
    EntryView->setObjectName(QStringLiteral("EntryView"));
    EntryView->setModel(entries_);
    EntryView->setRootIsDecorated(false);
    // Lets the view measure one row for all, which holds only while every entry has the same
    // height.
    EntryView->setUniformRowHeights(true);
    EntryView->setAllColumnsShowFocus(true);
    EntryView->setSelectionMode(QAbstractItemView::SingleSelection);
    EntryView->setColumnWidth(0, 180);
    EntryView->setColumnWidth(1, 70);

    UsesLb = new QLabel(this);
    UsesLb->setObjectName(QStringLiteral("UsesLb"));
    UsesView = new QTreeWidget(this);
    UsesView->setObjectName(QStringLiteral("UsesView"));
    UsesView->setHeaderLabels({QStringLiteral("Seite"), QStringLiteral("Art"), QStringLiteral("Zeile"),
                               QStringLiteral("Beschreibung")});
    UsesView->setRootIsDecorated(false);
    UsesView->setAllColumnsShowFocus(true);
    UsesView->setToolTip(QStringLiteral("Doppelklick öffnet die Seite"));
    CloseBtn = new QPushButton(QStringLiteral("Schließen"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* entriesLabel = new QLabel(QStringLiteral("&Einträge des Projekts"), left);
    entriesLabel->setBuddy(EntryView);
    leftLayout->addWidget(entriesLabel);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(FilterEdt, 1);
    leftLayout->addLayout(filterRow);
    leftLayout->addWidget(EntryView, 1);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(UsesLb);
    rightLayout->addWidget(UsesView, 1);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // Extra width goes to the uses; the entry side has factor 0 and keeps its width.
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    connect(FilterEdt, &QLineEdit::textChanged, entries_, &ObjBoxModel::setFilter);
    // A reset drops the current row without currentRowChanged, so without this connection the uses
    // of the former entry would stay on show.
    connect(entries_, &QAbstractItemModel::modelReset, this, &WhereUsedDialog::showUses);
    // The selection model comes with setModel, so this must follow it.
    connect(EntryView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &WhereUsedDialog::showUses);
    const auto open = [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        // Relies on showUses putting the bare page name into column 0.
        pageToOpen_ = item->text(0);
        accept();
    };
    connect(UsesView, &QTreeWidget::itemDoubleClicked, this, open);
    // Adds the keyboard. Where a double click also activates, open runs twice and stores the same
    // name again.
    connect(UsesView, &QTreeWidget::itemActivated, this, open);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Takes the larger value in each direction: a minimum of 900 x 400 gives 900 x 500. The layout
    // must be complete by then.
    resize(QSize(820, 500).expandedTo(minimumSizeHint()));
    showUses();
    FilterEdt->setFocus();
}

// Reads the current row from the view, not from a signal's arguments, so both signals and the
// constructor can call it.
void WhereUsedDialog::showUses()
{
    UsesView->clear();
    const QModelIndex current = EntryView->currentIndex();
    const ObjBoxItem* item = current.isValid() ? entries_->itemAt(current.row()) : nullptr;
    if (!item) {
        UsesLb->setText(QStringLiteral("&Verwendet auf:"));
        // The constructor's call, with no current row yet, passes here, so the buddy is already
        // set when an entry is chosen.
        UsesLb->setBuddy(UsesView);
        return;
    }
    const QList<RowUse> uses = reference_.rowsUsing(item->name);
    for (const RowUse& use : uses) {
        auto* row = new QTreeWidgetItem(UsesView);
        row->setText(0, use.page);
        row->setText(1, use.kind == RowKind::Object ? QStringLiteral("Objekt") : QStringLiteral("Makro"));
        // Rows count from 0 but are shown from 1: row 0 reads "1".
        row->setText(2, QString::number(use.row + 1));
        row->setText(3, use.description);
    }
    // The number is asked of the cross reference and is not the count of rows listed above.
    UsesLb->setText(QStringLiteral("&Verwendet auf: ")
                    + rs::format(rs::PagesUsingEntry, {QString::number(reference_.pagesUsing(item->name))}));
    UsesView->resizeColumnToContents(0);
}

} // namespace vexo
