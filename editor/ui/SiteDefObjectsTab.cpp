// The tab "Objekte": the project's entries, the page objects with their inputs, the macros and
// the order of the object table's columns.
#include "editor/page/PageTextRules.h"
#include "editor/ui/SiteDef.h"
#include "editor/ui/SiteDefGrid.h"
#include "editor/ui/SiteDefObjectList.h"
#include "editor/ui/SiteDefWidgets.h"
#include "shared/ResourceStrings.h"
#include "widgets/UiMessages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vexo {

using namespace sitedef;

// The description cells: a text the page file cannot keep is refused when the cell is left; the
// cell keeps its old text and the editor opens again with the typed one for correction.
class SiteDefDescriptionDelegate : public QStyledItemDelegate {
public:
    // The grid becomes the delegate's parent and so deletes it; the view does not take ownership
    // of a delegate by itself. The callback is told of each refused text.
    SiteDefDescriptionDelegate(SiteDefGrid* grid,
                               std::function<void(const QModelIndex&, const QString&)> refused)
        : QStyledItemDelegate(grid), refused_(std::move(refused))
    {
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        // Applies once and only to the refused cell. Clearing retry_ right away means that the
        // next time this cell is edited, the editor starts from the stored text again.
        if (edit && retry_.isValid() && retry_ == index) {
            edit->setText(retryText_);
            retry_ = QPersistentModelIndex();
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // Runs when an editor hands over its text. Not calling the base method is what keeps the old
    // text in the model, and the refused text survives in retryText_ because the editor is closed
    // after this.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const QString typed = edit->text();
        const QString message =
            checkPageText(typed, PageText::Description, QStringLiteral("Bezeichnung"));
        if (!message.isEmpty()) {
            // Set before the callback, so that the position and text are ready whenever the
            // callback opens the editor again. A persistent index follows its row if rows are
            // inserted or removed in the meantime.
            retry_ = QPersistentModelIndex(index);
            retryText_ = typed;
            refused_(index, message);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    std::function<void(const QModelIndex&, const QString&)> refused_;
    // Mutable because Qt declares both editor methods const, yet one has to leave the refused text
    // for the other.
    mutable QPersistentModelIndex retry_;
    mutable QString retryText_;
};

// Builds the tab from left to right: project entries, add buttons, then the page's grids. The
// model objBoxModel_ has to exist already, and the handlers are connected once all widgets are
// there.
QWidget* TSiteDefF::buildObjectsTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("ObjectsTab"));

    // Objekte des Projekts, with a filter for large projects
    ObjFilterEdt = new QLineEdit(tab);
    ObjFilterEdt->setObjectName(QStringLiteral("ObjFilterEdt"));
    ObjFilterEdt->setPlaceholderText(QStringLiteral("Namen und Beschreibungen filtern"));
    ObjFilterEdt->setClearButtonEnabled(true);
    ObjBox = new QTreeView(tab);
    ObjBox->setObjectName(QStringLiteral("ObjBox"));
    // Has to come before the connections to selectionModel() below, because setModel() gives the
    // view a new selection model and signals of an earlier one would no longer arrive.
    ObjBox->setModel(objBoxModel_);
    ObjBox->setRootIsDecorated(false);
    // Spares the view from measuring each row, which matters for a project with very many entries.
    ObjBox->setUniformRowHeights(true);
    ObjBox->setAllColumnsShowFocus(true);
    // Shift and Ctrl choose several entries, added in one step.
    ObjBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Whole rows are selected, which selectedRows() depends on: it reports a row only when all of
    // its columns are selected.
    ObjBox->setSelectionBehavior(QAbstractItemView::SelectRows);
    ObjBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ObjBox->setMinimumWidth(320);
    ObjBox->setColumnWidth(0, 170);
    ObjBox->setColumnWidth(1, 60);
    auto* left = new QVBoxLayout;
    left->addWidget(label(tab, QStringLiteral("Objekte des &Projekts"), ObjBox));
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(label(tab, QStringLiteral("&Filter"), ObjFilterEdt));
    filterRow->addWidget(ObjFilterEdt, 1);
    left->addLayout(filterRow);
    left->addWidget(ObjBox, 1);

    // The two add buttons between the project and the page
    SelectObjBtn = button(tab, "SelectObjBtn", QStringLiteral("→"));
    SelectObjBtn->setToolTip(QStringLiteral("Ausgewähltes Objekt zur Seite hinzufügen"));
    SelectObjBtn->setFixedWidth(40);
    SelectMakroBtn = button(tab, "SelectMakroBtn", QStringLiteral("→"));
    SelectMakroBtn->setToolTip(QStringLiteral("Ausgewähltes Objekt als Makro hinzufügen"));
    SelectMakroBtn->setFixedWidth(40);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(SelectObjBtn, 0, Qt::AlignHCenter);
    middle->addStretch(2);
    auto* macroLabel = label(tab, QStringLiteral("Makroa&uswahl"), SelectMakroBtn);
    middle->addWidget(macroLabel, 0, Qt::AlignHCenter);
    middle->addWidget(SelectMakroBtn, 0, Qt::AlignHCenter);
    middle->addStretch(1);

    // Objekte der Seite
    SG = new SiteDefGrid(QStringLiteral("SG"),
                         {QStringLiteral("Objektname"), QStringLiteral("Bezeichnung"),
                          QStringLiteral("Eingabe")},
                         1, tab);
    SG->setColumnWidth(0, 148);
    SG->setColumnWidth(1, 298);
    SG->setColumnWidth(2, 57);
    MoveUpBtn = arrowButton(tab, "MoveUpBtn", Qt::UpArrow, QStringLiteral("Objekt nach oben"));
    MoveDownBtn = arrowButton(tab, "MoveDownBtn", Qt::DownArrow, QStringLiteral("Objekt nach unten"));
    DelActRowBtn = button(tab, "DelActRowBtn", QStringLiteral("&Objekt löschen"));
    auto* sgButtons = new QVBoxLayout;
    sgButtons->addWidget(MoveUpBtn);
    sgButtons->addWidget(MoveDownBtn);
    sgButtons->addStretch();
    auto* sgRow = new QHBoxLayout;
    sgRow->addWidget(SG, 1);
    sgRow->addLayout(sgButtons);

    // Makros
    MG = new SiteDefGrid(QStringLiteral("MG"),
                         {QStringLiteral("Makroname"), QStringLiteral("Bezeichnung")}, 1, tab);
    MG->setColumnWidth(0, 112);
    MG->setColumnWidth(1, 157);
    MG->setMinimumSize(295, 85);
    MakroMoveUpBtn = arrowButton(tab, "MakroMoveUpBtn", Qt::UpArrow, QStringLiteral("Makro nach oben"));
    MakroMoveDownBtn = arrowButton(tab, "MakroMoveDownBtn", Qt::DownArrow, QStringLiteral("Makro nach unten"));
    DelMakroBtn = button(tab, "DelMakroBtn", QStringLiteral("&Makro löschen"));
    auto* mgButtons = new QVBoxLayout;
    mgButtons->addWidget(MakroMoveUpBtn);
    mgButtons->addWidget(MakroMoveDownBtn);
    mgButtons->addStretch();
    auto* mgRow = new QHBoxLayout;
    mgRow->addWidget(MG, 1);
    mgRow->addLayout(mgButtons);
    auto* macros = new QVBoxLayout;
    macros->addWidget(label(tab, QStringLiteral("Ma&kros"), MG));
    macros->addLayout(mgRow, 1);
    macros->addWidget(DelMakroBtn, 0, Qt::AlignLeft);

    // Reihenfolge der Objektspalten
    auto* columns = new QGroupBox(QStringLiteral("&Reihenfolge der Objektspalten"), tab);
    columns->setObjectName(QStringLiteral("ObjektspaltenGB"));
    ObjSeqLB = new QListWidget(columns);
    ObjSeqLB->setObjectName(QStringLiteral("ObjSeqLB"));
    ObjColUpBtn = arrowButton(columns, "ObjColUpBtn", Qt::UpArrow, QStringLiteral("Spalte nach oben"));
    ObjColDownBtn = arrowButton(columns, "ObjColDownBtn", Qt::DownArrow, QStringLiteral("Spalte nach unten"));
    auto* columnsLayout = new QGridLayout(columns);
    // The list spans three grid rows: the buttons take the first two and the third absorbs the
    // spare height, which keeps the buttons together at the top.
    columnsLayout->addWidget(ObjSeqLB, 0, 0, 3, 1);
    columnsLayout->addWidget(ObjColUpBtn, 0, 1);
    columnsLayout->addWidget(ObjColDownBtn, 1, 1);
    columnsLayout->setRowStretch(2, 1);
    // Limits the list to about three lines. With a font height of 16 this is 3 * (16 + 4) + 8 = 68
    // pixels.
    ObjSeqLB->setMaximumHeight(3 * (ObjSeqLB->fontMetrics().height() + 4) + 8);

    auto* lower = new QHBoxLayout;
    lower->addLayout(macros, 1);
    lower->addWidget(columns, 0, Qt::AlignBottom);

    auto* right = new QVBoxLayout;
    right->addWidget(label(tab, QStringLiteral("Objekte der S&eite"), SG));
    right->addLayout(sgRow, 3);
    right->addWidget(DelActRowBtn, 0, Qt::AlignLeft);
    right->addLayout(lower, 2);

    auto* layout = new QHBoxLayout(tab);
    layout->addLayout(left, 2);
    layout->addLayout(middle);
    layout->addLayout(right, 3);

    // Handlers
    SG->installEventFilter(this);
    MG->installEventFilter(this);
    ObjBox->installEventFilter(this);
    ObjFilterEdt->installEventFilter(this);
    // Makes one refusal handler per grid, so the message and the reopened editor belong to the
    // grid where the text was typed.
    const auto refused = [this](SiteDefGrid* grid) {
        return [this, grid](const QModelIndex& index, const QString& message) {
            // Counts refusals whose message is still to come. It rises at once and falls when the
            // delayed call starts, so in between the form can tell that a typed text has not been
            // accepted.
            ++pendingRefusals_;
            // Delayed until control is back in the event loop: the delegate is still inside
            // setModelData() here and the old editor is about to close, so one opened now would
            // get in its way. With the grid as context the call is dropped if the grid is
            // destroyed.
            QTimer::singleShot(0, grid, [this, grid, index = QPersistentModelIndex(index), message] {
                --pendingRefusals_;
                // Leaving the cell may have been caused by a change of tab, so the grid is brought
                // back into view before its cell is edited. The index is fixed and has to follow
                // if the tabs are rearranged.
                PageControl->setCurrentIndex(1);
                uiMessages().error(message);
                // The row may have disappeared since the refusal. The message is still shown, but
                // there is no cell left to reopen.
                if (!index.isValid())
                    return;
                grid->selectCell(index.row(), index.column());
                grid->setFocus();
                // Opening the editor calls the delegate's setEditorData(), which puts the refused
                // text in place of the stored one.
                grid->edit(index);
            });
        };
    };
    // Column 1 is "Bezeichnung" in both grids. Each grid needs its own delegate, since the text to
    // retry is kept per delegate.
    SG->setItemDelegateForColumn(
        1, new SiteDefDescriptionDelegate(SG, refused(SG)));
    MG->setItemDelegateForColumn(
        1, new SiteDefDescriptionDelegate(MG, refused(MG)));
    connect(ObjFilterEdt, &QLineEdit::textChanged, this, &TSiteDefF::ObjFilterEdtChange);
    // A mouse press makes the entry current before it selects it: the buttons follow both.
    connect(ObjBox->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSiteDefF::ObjBoxClick);
    connect(ObjBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSiteDefF::ObjBoxClick);
    connect(ObjBox, &QTreeView::doubleClicked, this, &TSiteDefF::ObjBoxDblClick);
    connect(SelectObjBtn, &QPushButton::clicked, this, &TSiteDefF::SelectObjBtnClick);
    connect(SelectMakroBtn, &QPushButton::clicked, this, &TSiteDefF::SelectMakroBtnClick);
    connect(SG, &SiteDefGrid::cellSelectedByUser, this, &TSiteDefF::SGSelectCell);
    connect(MoveUpBtn, &QToolButton::clicked, this, &TSiteDefF::MoveUpBtnClick);
    connect(MoveDownBtn, &QToolButton::clicked, this, &TSiteDefF::MoveDownBtnClick);
    connect(DelActRowBtn, &QPushButton::clicked, this, &TSiteDefF::DelActRowBtnClick);
    connect(MakroMoveUpBtn, &QToolButton::clicked, this, &TSiteDefF::MakroMoveUpBtnClick);
    connect(MakroMoveDownBtn, &QToolButton::clicked, this, &TSiteDefF::MakroMoveDownBtnClick);
    connect(DelMakroBtn, &QPushButton::clicked, this, &TSiteDefF::DelMakroBtnClick);
    connect(ObjColUpBtn, &QToolButton::clicked, this, &TSiteDefF::ObjColUpBtnClick);
    connect(ObjColDownBtn, &QToolButton::clicked, this, &TSiteDefF::ObjColDownBtnClick);
    return tab;
}

const ObjBoxItem* TSiteDefF::selectedObjBoxItem() const
{
    const QModelIndex current = ObjBox->currentIndex();
    // A Ctrl click can deselect the current entry, which then stays current. Such an entry does
    // not count as chosen.
    if (!current.isValid() || !ObjBox->selectionModel()->isSelected(current))
        return nullptr;
    const ObjBoxItem* item = objBoxModel_->itemAt(current.row());
    // Items without an entry are treated like no selection, so callers may use item->entry without
    // a check.
    return item && item->entry ? item : nullptr;
}

QList<const ObjBoxItem*> TSiteDefF::selectedObjBoxItems() const
{
    QList<int> rows;
    for (const QModelIndex& index : ObjBox->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model lists rows in the order of its ranges, not from top to bottom. Rows
    // chosen as 9, 2, 5 become 2, 5, 9 and reach the page in that order.
    std::sort(rows.begin(), rows.end());
    QList<const ObjBoxItem*> items;
    for (int row : rows)
        if (const ObjBoxItem* item = objBoxModel_->itemAt(row); item && item->entry)
            items.append(item);
    return items;
}

void TSiteDefF::ObjBoxClick()
{
    // Only the current entry decides about the buttons, even when several are selected.
    const ObjBoxItem* item = selectedObjBoxItem();
    if (!item)
        return;
    // Both buttons are switched on first and then restricted, so nothing carries over from the
    // entry chosen before.
    SelectObjBtn->setEnabled(true);
    SelectMakroBtn->setEnabled(true);
    const TPSObj& entry = *item->entry;
    const QChar kind = entry.ObjKind;
    if (kind == u'B' || kind == u'M')
        SelectObjBtn->setEnabled(false);
    // The two tests are independent. Kind 'B' leaves only the macro button, 'N' only the object
    // button, 'U' with HdwTyp 2 leaves both, and kind 'B' with Source 'V' leaves neither.
    if (kind == u'N' || kind == u'S' || entry.Source == u'V' || (kind == u'U' && entry.HdwTyp != 2))
        SelectMakroBtn->setEnabled(false);
}

void TSiteDefF::ObjFilterEdtChange(const QString& filter)
{
    // The selected entry stays selected when the new filter still shows it.
    const QModelIndex current = ObjBox->currentIndex();
    // Has to be read before setFilter(), because the same row number means a different entry
    // afterwards and the reset clears the view's current index. The position in the index does not
    // depend on the filter.
    const qsizetype position = current.isValid() ? objBoxModel_->indexPositionOf(current.row()) : -1;
    objBoxModel_->setFilter(filter);
    // Position 7 becomes row 1 if the new filter shows {2, 7, 9}. The result is -1 if the entry is
    // hidden or none was current, and then nothing is selected.
    const int row = objBoxModel_->rowOf(position);
    if (row >= 0) {
        const QModelIndex index = objBoxModel_->index(row, 0);
        ObjBox->setCurrentIndex(index);
        ObjBox->scrollTo(index);
    }
}

void TSiteDefF::ObjBoxDblClick()
{
    // Relies on the button states that ObjBoxClick set when the entry was pressed. An entry
    // allowed as both becomes a page object, and one allowed as neither is ignored.
    if (SelectObjBtn->isEnabled())
        SelectObjBtnClick();
    else if (SelectMakroBtn->isEnabled())
        SelectMakroBtnClick();
}

void TSiteDefF::SelectObjBtnClick()
{
    const ObjBoxItem* item = selectedObjBoxItem();
    if (!item) {
        uiMessages().error(QString::fromUtf16(rs::NothingSelected));
        return;
    }
    // Every chosen entry that can be a page object, in the list's order, as one step.
    QList<TPSObj*> entries;
    // Kinds 'B' and 'M' are skipped without a message, so a mixed selection still adds its other
    // entries.
    for (const ObjBoxItem* chosen : selectedObjBoxItems())
        if (chosen->entry->ObjKind != u'B' && chosen->entry->ObjKind != u'M')
            entries.append(chosen->entry);
    if (entries.isEmpty())
        entries.append(item->entry);
    const int row = doc_.addObjects(entries);
    // Makes the returned row current and scrolls to it, so that the result is visible in a long
    // table.
    SG->selectCell(row, 0);
    SG->scrollToItem(SG->item(row, 0));
}

void TSiteDefF::SelectMakroBtnClick()
{
    // Unlike the object button, this one takes only the current entry, even when several are
    // selected.
    const ObjBoxItem* item = selectedObjBoxItem();
    if (!item) {
        uiMessages().error(QString::fromUtf16(rs::NothingSelected));
        return;
    }
    // A name with a dot, such as "a.b", is turned down before the document is touched.
    if (item->name.contains(u'.')) {
        uiMessages().error(QString::fromUtf16(rs::OnlyObjects));
        return;
    }
    const int row = doc_.addMacro(item->entry);
    MG->selectCell(row, 0);
    MG->scrollToItem(MG->item(row, 0));
}

void TSiteDefF::SGSelectCell(int row, int column)
{
    // Only the column "Eingabe" reacts to being selected; in the others a click merely moves the
    // cell.
    if (column != 2)
        return;
    // clickInput changes the row's input and reports what came of it. The user is told only when
    // the click switched an input on and automatic refresh off with it, because that second change
    // happens outside the clicked cell.
    if (doc_.clickInput(row) == PageDocument::InputClick::SwitchedOnRefreshOff)
        showAutoRefreshMessage();
}

namespace {

// The row a grid's button acts on: the current data row, none on the empty last row.
int currentDataRow(const SiteDefGrid* grid)
{
    const int row = grid->currentRow();
    return row >= 0 && row < grid->dataRowCount() ? row : -1;
}

} // namespace

void TSiteDefF::MoveUpBtnClick()
{
    // The row is determined before the move, and the selection then follows the object to its new
    // place, so repeated clicks keep moving the same one. On a negative result the selection
    // stays.
    const int to = doc_.moveRow(PageDocument::Rows::Objects, currentDataRow(SG), -1);
    if (to >= 0)
        SG->selectCell(to, std::max(SG->currentColumn(), 0));
}

void TSiteDefF::MoveDownBtnClick()
{
    const int to = doc_.moveRow(PageDocument::Rows::Objects, currentDataRow(SG), +1);
    // currentColumn() is -1 when no cell is current, so the column is raised to 0 to give
    // selectCell a real cell. Otherwise the user stays in the same column.
    if (to >= 0)
        SG->selectCell(to, std::max(SG->currentColumn(), 0));
}

void TSiteDefF::DelActRowBtnClick()
{
    // On the empty last row this passes -1, which stands for no row, so that line is never taken
    // for an object.
    doc_.removeRow(PageDocument::Rows::Objects, currentDataRow(SG));
}

void TSiteDefF::MakroMoveUpBtnClick()
{
    // Same steps as for the page objects, but on the macro rows; the Rows value has to match the
    // grid the row is read from.
    const int to = doc_.moveRow(PageDocument::Rows::Macros, currentDataRow(MG), -1);
    if (to >= 0)
        MG->selectCell(to, std::max(MG->currentColumn(), 0));
}

void TSiteDefF::MakroMoveDownBtnClick()
{
    const int to = doc_.moveRow(PageDocument::Rows::Macros, currentDataRow(MG), +1);
    if (to >= 0)
        MG->selectCell(to, std::max(MG->currentColumn(), 0));
}

void TSiteDefF::DelMakroBtnClick()
{
    doc_.removeRow(PageDocument::Rows::Macros, currentDataRow(MG));
}

void TSiteDefF::ObjColUpBtnClick()
{
    // The list's row is used directly as the place in the column order, so the list has to show
    // the columns in the document's order.
    const int to = doc_.moveOrder(PageDocument::Order::Columns, ObjSeqLB->currentRow(), -1);
    if (to >= 0)
        ObjSeqLB->setCurrentRow(to);
}

void TSiteDefF::ObjColDownBtnClick()
{
    const int to = doc_.moveOrder(PageDocument::Order::Columns, ObjSeqLB->currentRow(), +1);
    // Selecting the returned row keeps the moved column current for the next click, and a negative
    // result changes nothing in the list.
    if (to >= 0)
        ObjSeqLB->setCurrentRow(to);
}

} // namespace vexo
