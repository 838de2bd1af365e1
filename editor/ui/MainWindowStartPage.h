// Start pages chosen from the group's pages: the users' grid edits its start page column in an
// editable drop-down of the pages, and the field of the start page without login offers them as
// it is typed and by its arrow. A name that is no page is allowed (the page may come later), but
// said when the cell or field is left.
#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QLineEdit;

namespace vexo {

class StartPageDelegate : public QStyledItemDelegate {
public:
    StartPageDelegate(std::function<QStringList()> pages, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::function<QStringList()> pages_;
};

// The completer and the drop-down arrow of the field.
void offerPages(QLineEdit* field, std::function<QStringList()> pages);

// The warning for a start page that names no page of the group; empty when it does or is empty.
QString unknownStartPage(const QString& name, const QStringList& pages);

} // namespace vexo
