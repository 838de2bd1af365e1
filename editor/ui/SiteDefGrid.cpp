/*
 * Keeps a table whose rows run parallel to a list of entry pointers, and tells selections made by
 * the user from those made by code. Rows start with reset, which leaves a single blank row; addRow
 * fills that row and appends the next blank one, so the list and the table keep the same length.
 * While either method or selectCell runs, a shared flag silences the handler that turns a change
 * of current cell into cellSelectedByUser. The mouse and key handlers emit the same signal
 * themselves where the current cell stays the same and Qt reports no change.
 */
#include "editor/ui/SiteDefGrid.h"


#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vexo {

namespace {

// Sets a flag for the time of a scope: changes that Qt reports as the user's selection while the
// grid rearranges itself are not the user's.
class Guard {
public:
    // Remembers the earlier value instead of assuming false, so a guard inside another guard's
    // scope leaves the flag set until the outer one ends.
    explicit Guard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Guard() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};

} // namespace

SiteDefGrid::SiteDefGrid(const QString& objectName, const QStringList& headers, int editableColumn,
                         QWidget* parent)
    : QTableWidget(0, int(headers.size()), parent), editableColumn_(editableColumn)
{
    setObjectName(objectName);
    setHorizontalHeaderLabels(headers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    // A font 14 pixels high gives rows of 18; one of 11 would give 15 and is raised to 16.
    const int rowHeight = std::max(16, fontMetrics().height() + 4);
    verticalHeader()->setMinimumSectionSize(16);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    // Qt reports row and column as -1 when no cell is current any more, for example while reset
    // removes the rows, and that is not a selection.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        if (!programmatic_ && row >= 0 && column >= 0)
            Q_EMIT cellSelectedByUser(row, column);
    });
    reset();
}

// Replaces the items of a whole row; setItem takes ownership of the new ones and deletes those
// they replace. The entry for the row must already be in entries_, because it helps decide whether
// the row counts as the blank one. Cells missing from a short list become empty text.
void SiteDefGrid::setRowItems(int row, const QStringList& cells)
{
    const bool empty = row == rowCount() - 1 && entries_.value(row) == nullptr && cells.isEmpty();
    for (int c = 0; c < columnCount(); ++c) {
        auto* item = new QTableWidgetItem(cells.value(c));
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        // The description can be typed only in a row that holds data; in the blank row it would
        // belong to no object or macro.
        if (c == editableColumn_ && !empty)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        setItem(row, c, item);
    }
}

// The entries are only forgotten, not deleted, as the grid does not own them.
void SiteDefGrid::reset()
{
    Guard guard(programmatic_);
    setRowCount(0);
    entries_.clear();
    setRowCount(1);
    entries_.append(nullptr);
    setRowItems(0, {});
}

QString SiteDefGrid::cell(int row, int column) const
{
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void SiteDefGrid::setCell(int row, int column, const QString& text)
{
    if (QTableWidgetItem* it = item(row, column))
        it->setText(text);
}

TPSObj* SiteDefGrid::entry(int row) const
{
    return entries_.value(row, nullptr);
}

// With three rows, the blank one is row 2: it takes the cells and the entry, row 3 is inserted as
// the new blank one, and 2 is returned. The entry is stored before setRowItems reads it, and the
// guard covers the optional setCurrentCell, so the caller gets no cellSelectedByUser for it.
int SiteDefGrid::addRow(const QStringList& cells, TPSObj* entry, bool select)
{
    Guard guard(programmatic_);
    const int row = emptyRow();
    entries_[row] = entry;
    setRowItems(row, cells);
    insertRow(row + 1);
    entries_.append(nullptr);
    setRowItems(row + 1, {});
    if (select)
        setCurrentCell(row, 0);
    return row;
}

void SiteDefGrid::selectCell(int row, int column)
{
    Guard guard(programmatic_);
    setCurrentCell(row, column);
}

void SiteDefGrid::mousePressEvent(QMouseEvent* event)
{
    // Taken before the base class handles the press, since that may move the current cell. If it
    // moves, currentCellChanged has already led to the signal; only a left press on the unchanged
    // cell emits it here, so one press does not report twice.
    const QModelIndex before = currentIndex();
    QTableWidget::mousePressEvent(event);
    const QModelIndex pressed = indexAt(event->position().toPoint());
    if (pressed.isValid() && pressed == before && currentIndex() == before
        && event->button() == Qt::LeftButton)
        Q_EMIT cellSelectedByUser(pressed.row(), pressed.column());
}

// Handles Space and the two ends of Tab itself and leaves other keys to the table. Space in the
// editable column also goes there, so that it can start typing.
void SiteDefGrid::keyPressEvent(QKeyEvent* event)
{
    // Space on the current cell selects it again (the input cell toggles).
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier
        && currentColumn() != editableColumn_ && currentIndex().isValid()) {
        Q_EMIT cellSelectedByUser(currentRow(), currentColumn());
        return;
    }
    // Tab moves between cells; past the last cell (or before the first) it leaves the grid, so
    // the keyboard is never caught in it.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // In a grid of 3 rows and 4 columns, Tab leaves from row 2, column 3, and Shift+Tab from
        // row 0, column 0.
        const bool atEnd = back ? (currentRow() <= 0 && currentColumn() <= 0)
                                : (currentRow() == rowCount() - 1
                                   && currentColumn() == columnCount() - 1);
        if (atEnd || !currentIndex().isValid()) {
            // The call names QWidget because the item view's own version turns the focus change
            // back into a Tab key press while tab navigation is on, which would end up in this
            // method again.
            QWidget::focusNextPrevChild(!back);
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace vexo
