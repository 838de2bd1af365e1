/*
 * Maps the rows of a table view to positions in the object index, which holds the entries; the
 * model itself keeps only a list of positions. Without a filter a row is the position itself, with
 * one it is looked up in the ascending list shown_, which rebuild() fills from matches in names
 * and descriptions. Each change of filter, index or page counter is wrapped in a model reset, so
 * views drop their selection and current row. A refill of the index has to lie between
 * beginRefill() and endRefill(), and the filter text survives it.
 */
#include "editor/ui/SiteDefObjectList.h"

#include "shared/ResourceStrings.h"

#include <algorithm>
#include <iterator>

namespace vexo {

namespace {

QString kindOf(const TPSObj& entry)
{
    // Source is tested first, so an entry with Source 'V' and ObjKind 'B' reads "Variable", not
    // "Makro".
    if (entry.Source == u'V')
        return QStringLiteral("Variable");
    if (entry.ObjKind == u'B' || entry.ObjKind == u'M')
        return QStringLiteral("Makro");
    return QStringLiteral("Objekt");
}

} // namespace

ObjBoxModel::ObjBoxModel(const ObjectIndex& index, QObject* parent)
    : QAbstractTableModel(parent), index_(index)
{
}

void ObjBoxModel::beginRefill()
{
    beginResetModel();
    filtered_ = true; // shows nothing until endRefill
    shown_.clear();
}

void ObjBoxModel::endRefill()
{
    rebuild();
    endResetModel();
}

void ObjBoxModel::setPagesUsing(std::function<qsizetype(const QString& name)> pagesUsing)
{
    beginResetModel();
    pagesUsing_ = std::move(pagesUsing);
    endResetModel();
}

void ObjBoxModel::setFilter(const QString& text)
{
    // An unchanged text must not cause a reset, which would cost the view its selection for
    // nothing.
    if (text == filter_)
        return;
    beginResetModel();
    filter_ = text;
    rebuild();
    endResetModel();
}

void ObjBoxModel::rebuild()
{
    shown_.clear();
    filtered_ = !filter_.isEmpty();
    if (!filtered_)
        return;
    shown_ = index_.positionsContaining(filter_);
    // And the entries whose description holds it, in the list's order.
    const std::vector<qsizetype> described = index_.positionsDescribing(filter_);
    if (described.empty())
        return;
    std::vector<qsizetype> both;
    // Both inputs have to be ascending. Names at {1, 4} and descriptions at {4, 7} give {1, 4, 7}:
    // an entry found both ways appears once, and the order rowOf() searches by is kept.
    std::set_union(shown_.begin(), shown_.end(), described.begin(), described.end(), std::back_inserter(both));
    shown_ = std::move(both);
}

int ObjBoxModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : pagesUsing_ ? 4 : 3;
}

QVariant ObjBoxModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0: return QStringLiteral("Name");
    case 1: return QStringLiteral("Art");
    case 2: return QStringLiteral("Beschreibung");
    case 3: return QStringLiteral("Seiten");
    default: return {};
    }
}

int ObjBoxModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return int(filtered_ ? qsizetype(shown_.size()) : index_.count());
}

qsizetype ObjBoxModel::indexPositionOf(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return filtered_ ? shown_[size_t(row)] : row;
}

const ObjBoxItem* ObjBoxModel::itemAt(int row) const
{
    const qsizetype position = indexPositionOf(row);
    return position < 0 ? nullptr : &index_.at(position);
}

int ObjBoxModel::rowOf(qsizetype indexPosition) const
{
    if (indexPosition < 0 || indexPosition >= index_.count())
        return -1;
    if (!filtered_)
        return int(indexPosition);
    // With shown_ = {2, 7, 9}, position 7 gives row 1, while 8 lands on the 9 and is reported as
    // hidden.
    const auto it = std::lower_bound(shown_.begin(), shown_.end(), indexPosition);
    return it != shown_.end() && *it == indexPosition ? int(it - shown_.begin()) : -1;
}

QVariant ObjBoxModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const ObjBoxItem* item = itemAt(index.row());
    if (!item)
        return {};
    if (index.column() == 3) {
        // No use leaves the cell blank, while the tooltip still states the 0.
        const qsizetype pages = pagesUsing_ ? pagesUsing_(item->name) : 0;
        if (role == Qt::ToolTipRole)
            return rs::format(rs::PagesUsingEntry, {QString::number(pages)});
        return pages > 0 ? QVariant(QString::number(pages)) : QVariant();
    }
    // An item without an entry has just its name; kind and description stay empty.
    if (index.column() == 0 || !item->entry)
        return index.column() == 0 ? QVariant(item->name) : QVariant();
    return index.column() == 1 ? kindOf(*item->entry) : item->entry->ObjDescr;
}

} // namespace vexo
