// A cell of the users grid that keeps its text from before its last change, for the step that
// takes an edit back: the grid tells of a changed cell only after the change.
#pragma once

#include <QTableWidgetItem>

namespace vexo {

class UserCell : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;

    QTableWidgetItem* clone() const override { return new UserCell(*this); }

    void setData(int role, const QVariant& value) override
    {
        if (role == Qt::EditRole || role == Qt::DisplayRole)
            before_ = text();
        QTableWidgetItem::setData(role, value);
    }

    const QString& before() const { return before_; }

private:
    QString before_;
};

} // namespace vexo
