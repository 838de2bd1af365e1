#include "editor/ui/SiteDefObjectList.h"

#include <algorithm>

namespace vexo {

ObjBoxModel::ObjBoxModel(const ObjectIndex& index, QObject* parent)
    : QAbstractListModel(parent), index_(index)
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

void ObjBoxModel::setFilter(const QString& text)
{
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
    if (filtered_)
        shown_ = index_.positionsContaining(filter_);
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
    return item->name;
}

} // namespace vexo
