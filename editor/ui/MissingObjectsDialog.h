// "Objekte nicht mehr im Projekt": the names that pages show but the host project no longer has,
// each with its kind, the pages and the rows' descriptions, and the user's choice for it: the
// best proposal (preselected), any entry of the project from a filtered list, or removing its
// rows. The window only fills MissingDecisions; what they do is the core's (MissingObjects.h).
#pragma once

#include "editor/page/ObjectIndex.h"
#include "editor/project/MissingObjects.h"
#include "editor/project/MissingObjectsQuestion.h"

#include <QDialog>

#include <functional>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeView;
class QTreeWidget;

namespace vexo {

class ObjBoxModel;
class RowKindFilter;

class MissingObjectsDialog : public QDialog {
    Q_OBJECT
public:
    // survey and objBox must outlive the dialog; the proposals point into objBox's entries.
    MissingObjectsDialog(const MissingSurvey& survey, const ObjectIndex& objBox, QWidget* parent = nullptr);
    ~MissingObjectsDialog() override;

    // One decision for every name, as chosen.
    MissingDecisions decisions() const;
    // The choices would take most rows off the pages: the window says so, and Enter gives
    // "Abbrechen".
    bool warnsOfMostRows() const;

    QLabel* IntroLb = nullptr;
    QTreeWidget* NamesGrid = nullptr;
    QLabel* RowsLb = nullptr;
    QRadioButton* ProposalRb = nullptr;
    QListWidget* ProposalLB = nullptr;
    QRadioButton* EntryRb = nullptr;
    QLineEdit* FilterEdt = nullptr;
    QTreeView* EntryView = nullptr;
    QRadioButton* RemoveRb = nullptr;
    QLabel* WarningLb = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    struct Choice {
        enum Kind { Proposal, Entry, Remove } kind = Remove;
        int proposal = 0;
        qsizetype position = -1; // Entry: the entry's place in the object index
    };

    int currentName() const;
    // The controls below the names show the choice of the current name.
    void showName();
    void choose(const Choice& choice);
    // The entry selected in the list, as a choice; none selected gives a choice without an entry.
    Choice entryChoice() const;
    void showChoice(int name);
    void showWarning();
    bool complete() const;

    const MissingSurvey& survey_;
    const ObjectIndex& objBox_;
    std::vector<Choice> choices_;
    ObjBoxModel* entries_ = nullptr;
    RowKindFilter* fitting_ = nullptr;
    QButtonGroup* choiceGroup_ = nullptr;
    QGroupBox* decision_ = nullptr;
    bool showing_ = false;
};

// The core's question asked through the dialog; exec runs it modally (tests answer in its place)
// and returns QDialog::Accepted for OK.
class MissingObjectsWindowQuestion : public MissingObjectsQuestion {
public:
    MissingObjectsWindowQuestion(const ObjectIndex& objBox, QWidget* parent,
                                 std::function<int(MissingObjectsDialog&)> exec);
    std::optional<MissingDecisions> decide(const MissingSurvey& survey) override;

private:
    const ObjectIndex& objBox_;
    QWidget* parent_;
    std::function<int(MissingObjectsDialog&)> exec_;
};

} // namespace vexo
