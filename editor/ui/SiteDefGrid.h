// The grids of the page editor's objects tab: page objects (SG) and macros (MG). Each data row
// refers to an entry of the host project or to none; the last row is always empty and refers to
// none, so adding fills it and appends a new one.
#pragma once

#include "editor/model/GlobalDefs.h"

#include <QTableWidget>

namespace vexo {

class SiteDefGrid : public QTableWidget {
    Q_OBJECT
public:
    // editableColumn: the one column the user may type in (the description).
    SiteDefGrid(const QString& objectName, const QStringList& headers, int editableColumn,
                QWidget* parent = nullptr);

    // Back to the empty row alone.
    void reset();

    int emptyRow() const { return rowCount() - 1; }
    int dataRowCount() const { return rowCount() - 1; }
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    TPSObj* entry(int row) const;

    // Fills the empty row and appends a new one; the filled row becomes current when select.
    int addRow(const QStringList& cells, TPSObj* entry, bool select);

    // Makes a cell current without counting as the user's selection.
    void selectCell(int row, int column);

Q_SIGNALS:
    // The user selected a cell (mouse or keyboard), or pressed the current cell again.
    void cellSelectedByUser(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setRowItems(int row, const QStringList& cells);

    int editableColumn_;
    QList<TPSObj*> entries_;
    bool programmatic_ = false;
};

} // namespace vexo
