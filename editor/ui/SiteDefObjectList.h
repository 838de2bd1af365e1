// "Objekte des Projekts" as a table model over the object index: the name, the kind of entry
// ("Objekt", "Variable", "Makro") and its description, so that entries of the same name are told
// apart; narrowed by a filter text on names and descriptions, so that a project of a hundred
// thousand entries shows and filters without delay.
#pragma once

#include "editor/page/ObjectIndex.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

namespace vexo {

class ObjBoxModel : public QAbstractTableModel {
public:
    explicit ObjBoxModel(const ObjectIndex& index, QObject* parent = nullptr);

    // Call around every refill of the index: no view may look at the old entries in between.
    void beginRefill();
    void endRefill();

    // How many pages of the group use a name: a fourth column "Seiten" shows it. Set again when
    // the pages were read anew.
    void setPagesUsing(std::function<qsizetype(const QString& name)> pagesUsing);

    // Shows only the entries whose name or description contains the text, letter case ignored.
    void setFilter(const QString& text);
    const QString& filter() const { return filter_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The entry of a shown row, or null.
    const ObjBoxItem* itemAt(int row) const;
    // The shown row of an index position, or -1 when the filter hides it.
    int rowOf(qsizetype indexPosition) const;
    qsizetype indexPositionOf(int row) const;

private:
    void rebuild();

    const ObjectIndex& index_;
    QString filter_;
    bool filtered_ = false;
    std::vector<qsizetype> shown_; // index positions, ascending, when filtered
    std::function<qsizetype(const QString&)> pagesUsing_;
};

} // namespace vexo
