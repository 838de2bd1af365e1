/*
 * Asks what shall become of the names a survey found missing, and hands the answers back as
 * MissingDecisions. choices_, survey_.names() and the top-level items of NamesGrid run in the same
 * order, so one index serves all three. Moving through the grid lets showName load the lower
 * controls from the stored choice; a click or a new selection in those controls goes the other way
 * through choose, which stores the choice and refreshes the grid's decision column and the
 * warning. showing_ keeps the two directions apart: selections that the code itself makes must not
 * be taken for answers.
 */
#include "editor/ui/MissingObjectsDialog.h"

#include "editor/project/ReplacementIndex.h"
#include "editor/ui/SiteDefObjectList.h"
#include "shared/ResourceStrings.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexo {

// The project's list narrowed to the entries that may stand in a row of the name's kind.
class RowKindFilter : public QSortFilterProxyModel {
public:
    // The source is kept under its own type as well, because filterAcceptsRow needs itemAt, which
    // the general source model does not offer. Both must stay the same model.
    RowKindFilter(ObjBoxModel* source, QObject* parent) : QSortFilterProxyModel(parent), source_(source)
    {
        setSourceModel(source);
    }
    void setKind(RowKind kind)
    {
        if (kind == kind_)
            return;
        // Set before the filter is invalidated: the rows are tested again with kind_ as it stands
        // then.
        kind_ = kind;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override
    {
        const ObjBoxItem* item = source_->itemAt(row);
        // An item without an entry fits neither kind of row, and both tests below dereference the
        // entry.
        if (!item || !item->entry)
            return false;
        // An object row is judged by the entry alone, a macro row by the name of the item too.
        return kind_ == RowKind::Object ? canBeObjectRow(*item->entry) : canBeMacroRow(item->name, *item->entry);
    }

private:
    ObjBoxModel* source_;
    RowKind kind_ = RowKind::Object;
};

namespace {

// The order is that of the header labels set in the constructor; a new column has to be added in
// both places.
enum Column { NameColumn, KindColumn, PagesColumn, RowsColumn, DecisionColumn };

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// The same reference is named as such instead of by its score. Otherwise the score is shown as a
// rounded percentage: 0.874 gives "87 %". An entry whose Source is 'V' is marked as a variable; a
// proposal without an entry simply lacks that mark.
QString proposalText(const Proposal& proposal)
{
    if (proposal.sameReference)
        return proposal.name + QStringLiteral(" (gleicher Verweis)");
    const QString kind = proposal.entry && proposal.entry->Source == u'V' ? QStringLiteral("Variable, ") : QString();
    return proposal.name + QStringLiteral(" (") + kind + QStringLiteral("Ähnlichkeit ")
        + QString::number(qRound(proposal.score * 100)) + QStringLiteral(" %)");
}

// Empty descriptions are skipped and repeated ones appear once, in the order first met: rows with
// "A", "B", "A" give "A; B".
QString descriptionsOf(const MissingName& name)
{
    QStringList seen;
    for (const MissingRow& row : name.rows)
        if (!row.description.isEmpty() && !seen.contains(row.description))
            seen.append(row.description);
    return seen.join(QStringLiteral("; "));
}

QString rowsOf(const MissingName& name)
{
    QStringList lines;
    // Rows are counted from 0 in the survey and from 1 for the user, so row 0 reads "Zeile 1".
    for (const MissingRow& row : name.rows)
        lines.append(QStringLiteral("%1, Zeile %2: %3").arg(row.page).arg(row.row + 1).arg(row.description));
    return lines.join(u'\n');
}

} // namespace

MissingObjectsDialog::MissingObjectsDialog(const MissingSurvey& survey, const ObjectIndex& objBox, QWidget* parent)
    : QDialog(parent), survey_(survey), objBox_(objBox)
{
    setObjectName(QStringLiteral("MissingObjectsDlg"));
    setWindowTitle(text(rs::MissingObjectsTitle));

    IntroLb = new QLabel(text(rs::MissingObjectsIntro), this);
    IntroLb->setObjectName(QStringLiteral("IntroLb"));
    IntroLb->setWordWrap(true);

    NamesGrid = new QTreeWidget(this);
    NamesGrid->setObjectName(QStringLiteral("NamesGrid"));
    NamesGrid->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Art"), QStringLiteral("Seiten"),
                                QStringLiteral("Beschreibungen"), QStringLiteral("Entscheidung")});
    NamesGrid->setRootIsDecorated(false);
    NamesGrid->setAllColumnsShowFocus(true);
    NamesGrid->setUniformRowHeights(true);
    auto* namesLabel = new QLabel(QStringLiteral("&Fehlende Namen"), this);
    namesLabel->setBuddy(NamesGrid);
    RowsLb = new QLabel(this);
    RowsLb->setObjectName(QStringLiteral("RowsLb"));
    RowsLb->setWordWrap(true);
    RowsLb->setTextInteractionFlags(Qt::TextSelectableByMouse);

    ProposalRb = new QRadioButton(QStringLiteral("Ersetzen durch den &Vorschlag:"), this);
    ProposalRb->setObjectName(QStringLiteral("ProposalRb"));
    ProposalLB = new QListWidget(this);
    ProposalLB->setObjectName(QStringLiteral("ProposalLB"));
    EntryRb = new QRadioButton(QStringLiteral("Ersetzen durch einen Eintrag des &Projekts:"), this);
    EntryRb->setObjectName(QStringLiteral("EntryRb"));
    FilterEdt = new QLineEdit(this);
    FilterEdt->setObjectName(QStringLiteral("FilterEdt"));
    FilterEdt->setClearButtonEnabled(true);
    auto* filterLabel = new QLabel(QStringLiteral("F&ilter:"), this);
    filterLabel->setBuddy(FilterEdt);
    // Two filters lie one upon the other: entries_ holds what the typed filter leaves of the
    // object index, fitting_ what of that suits the kind of row. A row of the view is therefore
    // neither a row of entries_ nor a position in the index and has to be mapped through both.
    entries_ = new ObjBoxModel(objBox_, this);
    fitting_ = new RowKindFilter(entries_, this);
    EntryView = new QTreeView(this);
    EntryView->setObjectName(QStringLiteral("EntryView"));
    EntryView->setModel(fitting_);
    EntryView->setRootIsDecorated(false);
    EntryView->setUniformRowHeights(true);
    EntryView->setAllColumnsShowFocus(true);
    EntryView->setSelectionMode(QAbstractItemView::SingleSelection);
    RemoveRb = new QRadioButton(QStringLiteral("Zeilen &entfernen"), this);
    RemoveRb->setObjectName(QStringLiteral("RemoveRb"));
    choiceGroup_ = new QButtonGroup(this);
    for (QRadioButton* b : {ProposalRb, EntryRb, RemoveRb})
        choiceGroup_->addButton(b);

    WarningLb = new QLabel(this);
    WarningLb->setObjectName(QStringLiteral("WarningLb"));
    WarningLb->setWordWrap(true);
    QPalette warning = WarningLb->palette();
    warning.setColor(QPalette::WindowText, QColor(176, 0, 0));
    WarningLb->setPalette(warning);
    QFont bold = WarningLb->font();
    bold.setBold(true);
    WarningLb->setFont(bold);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    decision_ = new QGroupBox(QStringLiteral("Entscheidung"), this);
    QGroupBox* decision = decision_;
    decision->setObjectName(QStringLiteral("DecisionBox"));
    auto* proposalColumn = new QVBoxLayout;
    proposalColumn->addWidget(ProposalRb);
    proposalColumn->addWidget(ProposalLB, 1);
    proposalColumn->addWidget(RemoveRb);
    auto* entryColumn = new QVBoxLayout;
    entryColumn->addWidget(EntryRb);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(FilterEdt, 1);
    entryColumn->addLayout(filterRow);
    entryColumn->addWidget(EntryView, 1);
    auto* decisionLayout = new QHBoxLayout(decision);
    decisionLayout->addLayout(proposalColumn, 2);
    decisionLayout->addLayout(entryColumn, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(WarningLb, 1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(IntroLb);
    layout->addWidget(namesLabel);
    layout->addWidget(NamesGrid, 2);
    layout->addWidget(RowsLb);
    layout->addWidget(decision, 3);
    layout->addLayout(buttons);

    // Left alone, the order would follow the creation of the controls and reach RemoveRb only
    // after the entry list. The chain goes down the left column first, then down the right one.
    // Each pair starts with the control that ended the pair before.
    setTabOrder(NamesGrid, ProposalRb);
    setTabOrder(ProposalRb, ProposalLB);
    setTabOrder(ProposalLB, RemoveRb);
    setTabOrder(RemoveRb, EntryRb);
    setTabOrder(EntryRb, FilterEdt);
    setTabOrder(FilterEdt, EntryView);
    setTabOrder(EntryView, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    // The best proposal is preselected; a name without one loses its rows unless chosen otherwise.
    for (const MissingName& name : survey_.names()) {
        Choice choice;
        choice.kind = name.proposals.isEmpty() ? Choice::Remove : Choice::Proposal;
        // A new Choice has proposal 0, the first in the list, so only the kind needs to be set
        // here.
        choices_.push_back(choice);
        // Giving the grid as parent appends the item at once, so its place equals the index of the
        // choice just stored. Sorting the grid or inserting elsewhere would join names to the
        // wrong choices.
        auto* item = new QTreeWidgetItem(NamesGrid);
        item->setText(NameColumn, name.name);
        item->setText(KindColumn, missingKindText(name));
        item->setText(PagesColumn, name.pages().join(QStringLiteral(", ")));
        item->setText(RowsColumn, descriptionsOf(name));
        item->setToolTip(RowsColumn, rowsOf(name));
        item->setToolTip(PagesColumn, rowsOf(name));
    }
    for (int i = 0; i < int(choices_.size()); ++i)
        showChoice(i);
    // The descriptions take the room left; the other columns are as wide as their texts.
    NamesGrid->header()->setStretchLastSection(false);
    for (const int c : {NameColumn, KindColumn, PagesColumn, DecisionColumn})
        NamesGrid->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    NamesGrid->header()->setSectionResizeMode(RowsColumn, QHeaderView::Stretch);
    EntryView->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    EntryView->setColumnWidth(0, 180);
    EntryView->setColumnWidth(1, 70);

    connect(NamesGrid, &QTreeWidget::currentItemChanged, this, [this] { showName(); });
    // Clearing or refilling the list moves its current row too: showing_ filters out those moves,
    // and row is -1 when no row is current.
    connect(ProposalLB, &QListWidget::currentRowChanged, this, [this](int row) {
        if (showing_ || row < 0)
            return;
        Choice choice;
        choice.kind = Choice::Proposal;
        choice.proposal = row;
        choose(choice);
    });
    // Moving to an entry is itself the decision for it: choose then checks EntryRb, whichever
    // button was checked before.
    connect(EntryView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!showing_)
            choose(entryChoice());
    });
    connect(FilterEdt, &QLineEdit::textChanged, this, [this](const QString& filter) {
        // Filtering may take the current entry out of the view, which moves the current row. That
        // is no decision, so the stored choice stays while the user types. The former value is put
        // back rather than false, because showName clears this field while showing_ is already set
        // and still needs it afterwards.
        const bool wasShowing = std::exchange(showing_, true);
        entries_->setFilter(filter);
        showing_ = wasShowing;
    });
    connect(ProposalRb, &QRadioButton::clicked, this, [this] {
        Choice choice;
        choice.kind = Choice::Proposal;
        // With no row current, -1 becomes 0, the first proposal. That one exists, since showName
        // disables this button for a name without proposals.
        choice.proposal = std::max(ProposalLB->currentRow(), 0);
        choose(choice);
    });
    connect(EntryRb, &QRadioButton::clicked, this, [this] { choose(entryChoice()); });
    connect(RemoveRb, &QRadioButton::clicked, this, [this] {
        Choice choice;
        choice.kind = Choice::Remove;
        choose(choice);
    });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    resize(QSize(860, 600).expandedTo(minimumSizeHint()));
    if (NamesGrid->topLevelItemCount() > 0)
        NamesGrid->setCurrentItem(NamesGrid->topLevelItem(0));
    // Selecting the first item has already done this through the signal; with an empty survey no
    // item becomes current, and this call disables the controls.
    showName();
    showWarning();
    NamesGrid->setFocus();
}

MissingObjectsDialog::~MissingObjectsDialog() = default;

int MissingObjectsDialog::currentName() const
{
    QTreeWidgetItem* item = NamesGrid->currentItem();
    return item ? NamesGrid->indexOfTopLevelItem(item) : -1;
}

void MissingObjectsDialog::showName()
{
    const int index = currentName();
    // From here to the end, the changes to the lists are display only. Every way out has to
    // restore the former value, the early return for no name included.
    const bool wasShowing = std::exchange(showing_, true);
    ProposalLB->clear();
    const bool any = index >= 0;
    for (QWidget* w : std::initializer_list<QWidget*>{ProposalRb, ProposalLB, EntryRb, FilterEdt, EntryView, RemoveRb})
        w->setEnabled(any);
    if (!any) {
        RowsLb->clear();
        showing_ = wasShowing;
        return;
    }
    const MissingName& name = survey_.names()[index];
    const Choice& choice = choices_[size_t(index)];
    decision_->setTitle(QStringLiteral("Entscheidung für „") + name.name + QStringLiteral("“"));
    RowsLb->setText(rowsOf(name));
    for (const Proposal& p : name.proposals)
        ProposalLB->addItem(proposalText(p));
    // Narrows the enabling done above for all the controls: a name without proposals leaves only
    // an entry or the removal to choose.
    ProposalRb->setEnabled(!name.proposals.isEmpty());
    ProposalLB->setEnabled(!name.proposals.isEmpty());
    // The kind comes before the search for the chosen entry, for an entry that the filter still
    // hides maps to an invalid index and could not be selected.
    fitting_->setKind(name.kind);
    if (choice.kind == Choice::Proposal)
        ProposalLB->setCurrentRow(choice.proposal);
    // Both the selection and the current index go: entryChoice reads the current index, and one
    // left from the name before would be taken as this name's entry on a click on EntryRb.
    EntryView->selectionModel()->clearSelection();
    EntryView->setCurrentIndex({});
    if (choice.kind == Choice::Entry && choice.position >= 0) {
        const int row = entries_->rowOf(choice.position);
        // The chosen entry is hidden by the typed filter. The filter is given up to show it, and
        // the row is asked for again below, because it exists only after the refill.
        if (row < 0) {
            FilterEdt->clear();
            entries_->setFilter({});
        }
        const QModelIndex at = fitting_->mapFromSource(entries_->index(entries_->rowOf(choice.position), 0));
        EntryView->setCurrentIndex(at);
        EntryView->scrollTo(at);
    }
    // The group is exclusive, so unchecking its checked button has no effect; the call with true
    // moves the mark, and the order of the three does not matter.
    ProposalRb->setChecked(choice.kind == Choice::Proposal);
    EntryRb->setChecked(choice.kind == Choice::Entry);
    RemoveRb->setChecked(choice.kind == Choice::Remove);
    showing_ = wasShowing;
}

MissingObjectsDialog::Choice MissingObjectsDialog::entryChoice() const
{
    Choice choice;
    choice.kind = Choice::Entry;
    const QModelIndex current = EntryView->currentIndex();
    // The place in the object index is kept, not the row: rows change with each filter text and
    // kind, the place does not.
    if (current.isValid())
        choice.position = entries_->indexPositionOf(fitting_->mapToSource(current).row());
    return choice;
}

void MissingObjectsDialog::choose(const Choice& choice)
{
    const int index = currentName();
    if (index < 0)
        return;
    // Stored before anything is shown, since showChoice and showWarning both read choices_.
    choices_[size_t(index)] = choice;
    // setCurrentRow below would otherwise come back into this method through the list's signal.
    // The radio buttons need no such guard: their handlers listen to clicked, which setChecked
    // does not send.
    const bool wasShowing = std::exchange(showing_, true);
    ProposalRb->setChecked(choice.kind == Choice::Proposal);
    EntryRb->setChecked(choice.kind == Choice::Entry);
    RemoveRb->setChecked(choice.kind == Choice::Remove);
    if (choice.kind == Choice::Proposal && ProposalLB->currentRow() != choice.proposal)
        ProposalLB->setCurrentRow(choice.proposal);
    showing_ = wasShowing;
    showChoice(index);
    showWarning();
}

// Writes the decision column of one name from its stored choice. An entry choice with position -1
// is shown as still open.
void MissingObjectsDialog::showChoice(int index)
{
    const MissingName& name = survey_.names()[index];
    const Choice& choice = choices_[size_t(index)];
    QString shown;
    switch (choice.kind) {
    case Choice::Proposal:
        shown = QStringLiteral("→ ") + name.proposals.value(choice.proposal).name;
        break;
    case Choice::Entry:
        shown = choice.position < 0 ? text(rs::MissingDecisionOpen)
                                    : QStringLiteral("→ ") + objBox_.at(choice.position).name;
        break;
    case Choice::Remove:
        shown = text(rs::MissingDecisionRemove);
        break;
    }
    NamesGrid->topLevelItem(index)->setText(DecisionColumn, shown);
}

// Only the choice of an entry can be unfinished, namely when EntryRb was clicked with no entry
// current. OK stays disabled while there is one such name.
bool MissingObjectsDialog::complete() const
{
    return std::all_of(choices_.begin(), choices_.end(),
                       [](const Choice& c) { return c.kind != Choice::Entry || c.position >= 0; });
}

MissingDecisions MissingObjectsDialog::decisions() const
{
    MissingDecisions decisions;
    // A name whose entry is still open matches no branch and gets no decision. That lets
    // showWarning ask at any moment; after OK there is none, as complete() held.
    for (size_t i = 0; i < choices_.size(); ++i) {
        const MissingName& name = survey_.names()[qsizetype(i)];
        const Choice& choice = choices_[i];
        if (choice.kind == Choice::Proposal && choice.proposal < name.proposals.size())
            decisions.replace(name, name.proposals[choice.proposal]);
        else if (choice.kind == Choice::Entry && choice.position >= 0)
            decisions.replace(name, objBox_.at(choice.position).name, objBox_.at(choice.position).entry);
        else if (choice.kind == Choice::Remove)
            decisions.remove(name);
    }
    return decisions;
}

bool MissingObjectsDialog::warnsOfMostRows() const
{
    return survey_.removesMostRows(decisions());
}

void MissingObjectsDialog::showWarning()
{
    const MissingDecisions chosen = decisions();
    const bool most = survey_.removesMostRows(chosen);
    WarningLb->setText(most ? rs::format(rs::MissingRemovesMostRows, {QString::number(survey_.removedRows(chosen)),
                                                                      QString::number(survey_.rows())})
                            : QString());
    OKBtn->setEnabled(complete());
    // What a cut-short execution file looks like: Enter writes nothing.
    OKBtn->setDefault(!most);
    // Clearing the default alone would not do: an auto-default button becomes the default again as
    // soon as it has the focus. So both properties change over together, and change back when a
    // later choice lifts the warning.
    OKBtn->setAutoDefault(!most);
    CancelBtn->setDefault(most);
    CancelBtn->setAutoDefault(most);
}

MissingObjectsWindowQuestion::MissingObjectsWindowQuestion(const ObjectIndex& objBox, QWidget* parent,
                                                           std::function<int(MissingObjectsDialog&)> exec)
    : objBox_(objBox), parent_(parent), exec_(std::move(exec))
{
}

std::optional<MissingDecisions> MissingObjectsWindowQuestion::decide(const MissingSurvey& survey)
{
    MissingObjectsDialog dialog(survey, objBox_, parent_);
    // Any other end of the dialog gives no decisions at all, which the caller can tell from an
    // empty set of them.
    if (exec_(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.decisions();
}

} // namespace vexo
