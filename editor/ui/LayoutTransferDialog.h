// "Layout übertragen": which page's look, which parts of it and onto which pages. The dialog
// only asks; the main window confirms and hands the choice to GroupDocument::applyLayout.
#pragma once

#include "editor/page/PageLayout.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QListWidget;

namespace vexo {

class LayoutTransferDialog : public QDialog {
    Q_OBJECT

public:
    LayoutTransferDialog(const QStringList& pages, int sourceRow, QWidget* parent = nullptr);

    int sourceRow() const;
    LayoutParts parts() const;
    // The chosen pages without the source, in list order.
    QList<int> targetRows() const;

    QComboBox* SourceBox = nullptr;
    QList<QCheckBox*> PartBoxes; // in the order of kLayoutParts
    QListWidget* TargetList = nullptr;
    QCheckBox* AllBox = nullptr;
    QDialogButtonBox* Buttons = nullptr;

private:
    void sourceChanged();
    void allClicked(bool on);
    void updateOk();
};

} // namespace vexo
