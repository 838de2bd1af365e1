// "Verwendung": where an entry of the host project is used. A filtered list of the project's
// entries; for the one chosen, the pages and rows that show it. A double click on a row closes the
// window with its page to open in the page editor.
#pragma once

#include "editor/page/ObjectIndex.h"
#include "editor/project/CrossReference.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;

namespace vexo {

class ObjBoxModel;

class WhereUsedDialog : public QDialog {
    Q_OBJECT
public:
    // objBox and reference must outlive the dialog.
    WhereUsedDialog(const ObjectIndex& objBox, const CrossReference& reference, QWidget* parent = nullptr);

    // The page whose row was double-clicked (the window closed with Accepted), else empty.
    const QString& pageToOpen() const { return pageToOpen_; }

    QLineEdit* FilterEdt = nullptr;
    QTreeView* EntryView = nullptr;
    QLabel* UsesLb = nullptr;
    QTreeWidget* UsesView = nullptr;
    QPushButton* CloseBtn = nullptr;

private:
    void showUses();

    const ObjectIndex& objBox_;
    const CrossReference& reference_;
    ObjBoxModel* entries_ = nullptr;
    QString pageToOpen_;
};

} // namespace vexo
