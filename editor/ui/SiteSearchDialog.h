// Find and replace across the pages of the group: the hits as a list, a double click opens the
// hit's page, the replacement goes into the chosen hits. The work is GroupDocument's findText and
// replaceText; the dialog shows and forwards.
#pragma once

#include "editor/page/PageSearch.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vexo {

class GroupDocument;

class SiteSearchDialog : public QDialog {
    Q_OBJECT

public:
    // openPage is called with a hit the user double-clicked.
    SiteSearchDialog(GroupDocument& group, std::function<void(const TextHit&)> openPage, QWidget* parent = nullptr);

    SearchOptions options() const;
    const QList<TextHit>& hits() const { return hits_; }

    QLineEdit* SearchEdt = nullptr;
    QLineEdit* ReplaceEdt = nullptr;
    QCheckBox* MatchCaseCB = nullptr;
    QCheckBox* WholeWordCB = nullptr;
    QList<QCheckBox*> FieldBoxes; // in the order of kSearchFields
    QPushButton* SearchBtn = nullptr;
    QTreeWidget* HitList = nullptr;
    QPushButton* ReplaceBtn = nullptr;
    QPushButton* ReplaceAllBtn = nullptr;
    QPushButton* CloseBtn = nullptr;

private:
    void SearchBtnClick();
    void replace(bool all);
    void updateButtons();

    GroupDocument& group_;
    std::function<void(const TextHit&)> openPage_;
    QList<TextHit> hits_;
};

} // namespace vexo
