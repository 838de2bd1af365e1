/*
 * Gathers the search options from its controls, lets the group find the hits and lists them one
 * per row. The row number is the link between HitList and hits_: a double click and a replacement
 * both use it to get from a row to its hit. A successful replacement runs the search again, so the
 * list then matches the changed pages. updateButtons derives which buttons are enabled from the
 * search text, the rows, the selection and the group's read-only state.
 */
#include "editor/ui/SiteSearchDialog.h"

#include "editor/project/GroupDocument.h"
#include "editor/ui/NamedWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexo {

// group is kept as a reference and has to outlive the dialog.
SiteSearchDialog::SiteSearchDialog(GroupDocument& group, std::function<void(const TextHit&)> openPage, QWidget* parent)
    : QDialog(parent), group_(group), openPage_(std::move(openPage))
{
    setWindowTitle(QStringLiteral("Suchen und Ersetzen"));
    SearchEdt = named(new QLineEdit(this), "SearchEdt");
    ReplaceEdt = named(new QLineEdit(this), "ReplaceEdt");
    MatchCaseCB = named(new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung beachten"), this), "MatchCaseCB");
    WholeWordCB = named(new QCheckBox(QStringLiteral("Nur ganze &Wörter"), this), "WholeWordCB");
    SearchBtn = named(new QPushButton(QStringLiteral("&Suchen"), this), "SearchBtn");
    // Enter in an input field starts the search.
    SearchBtn->setDefault(true);
    connect(SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(); });
    connect(SearchEdt, &QLineEdit::textChanged, this, [this] { updateButtons(); });

    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("In:"), this));
    // The boxes are appended in the order of kSearchFields, because options() pairs box and field
    // by index.
    for (const SearchFieldName& field : kSearchFields) {
        auto* box = new QCheckBox(QString::fromUtf16(field.label), this);
        box->setObjectName(QStringLiteral("Field_") + QString::fromUtf16(field.key));
        box->setChecked(true);
        fields->addWidget(box);
        FieldBoxes.append(box);
    }
    fields->addStretch(1);

    HitList = named(new QTreeWidget(this), "HitList");
    HitList->setHeaderLabels({QStringLiteral("Seite"), QStringLiteral("Feld"), QStringLiteral("Zeile"), QStringLiteral("Fundstelle")});
    HitList->setRootIsDecorated(false);
    // Several rows can be selected, so that one replacement can cover a choice of hits.
    HitList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    HitList->header()->setStretchLastSection(true);
    HitList->setMinimumSize(620, 220);
    connect(HitList, &QTreeWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    connect(HitList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // The row is checked against hits_ before it is used as an index, and an empty openPage
        // callback makes the double click do nothing.
        const int i = HitList->indexOfTopLevelItem(item);
        if (openPage_ && i >= 0 && i < hits_.size())
            openPage_(hits_[i]);
    });

    ReplaceBtn = named(new QPushButton(QStringLiteral("In gewählten &ersetzen"), this), "ReplaceBtn");
    ReplaceAllBtn = named(new QPushButton(QStringLiteral("&Alle ersetzen"), this), "ReplaceAllBtn");
    CloseBtn = named(new QPushButton(QStringLiteral("Schließen"), this), "CloseBtn");
    connect(ReplaceBtn, &QPushButton::clicked, this, [this] { replace(false); });
    connect(ReplaceAllBtn, &QPushButton::clicked, this, [this] { replace(true); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto* form = new QGridLayout;
    auto* searchLabel = new QLabel(QStringLiteral("Suchen &nach:"), this);
    searchLabel->setBuddy(SearchEdt);
    auto* replaceLabel = new QLabel(QStringLiteral("Ersetzen &durch:"), this);
    replaceLabel->setBuddy(ReplaceEdt);
    form->addWidget(searchLabel, 0, 0);
    form->addWidget(SearchEdt, 0, 1);
    form->addWidget(SearchBtn, 0, 2);
    form->addWidget(replaceLabel, 1, 0);
    form->addWidget(ReplaceEdt, 1, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(MatchCaseCB);
    options->addWidget(WholeWordCB);
    options->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ReplaceBtn);
    buttons->addWidget(ReplaceAllBtn);
    buttons->addStretch(1);
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(options);
    layout->addLayout(fields);
    layout->addWidget(HitList, 1);
    layout->addLayout(buttons);
    // The signals report just changes, so the starting state has to be set once by hand.
    updateButtons();
}

SearchOptions SiteSearchDialog::options() const
{
    SearchOptions options;
    options.text = SearchEdt->text();
    options.matchCase = MatchCaseCB->isChecked();
    options.wholeWord = WholeWordCB->isChecked();
    // Cleared first, so that just the ticked boxes count. With the first and third ticked, the
    // result is kSearchFields[0].field combined with kSearchFields[2].field; with none ticked it
    // stays empty.
    options.fields = {};
    for (qsizetype i = 0; i < FieldBoxes.size(); ++i)
        if (FieldBoxes[i]->isChecked())
            options.fields |= kSearchFields[i].field;
    return options;
}

// Rows are added in the order of hits_ and must stay in it: sorting the list would make a row
// point to the wrong hit.
void SiteSearchDialog::SearchBtnClick()
{
    hits_ = group_.findText(options());
    HitList->clear();
    for (const TextHit& hit : hits_) {
        // Brackets mark the hit within its text: "Hallo Welt" with start 6 and length 4 becomes
        // "Hallo [Welt]".
        const QString marked = hit.text.left(hit.start) + QStringLiteral("[") + hit.text.mid(hit.start, hit.length)
                               + QStringLiteral("]") + hit.text.mid(hit.start + hit.length);
        // Lines are counted from 0 in a hit and from 1 in the list.
        auto* item = new QTreeWidgetItem(HitList, {hit.page, placeLabel(hit.place), QString::number(hit.line + 1), marked});
        // The tool tip shows the text without the added brackets.
        item->setToolTip(3, hit.text);
    }
    for (int column = 0; column < 3; ++column)
        HitList->resizeColumnToContents(column);
    // New rows alone do not change the selection, so no signal would enable the button that
    // replaces all.
    updateButtons();
}

// Works on the hits of the last search, in list order. The search that follows reads the input
// fields afresh, so a search text edited in the meantime gives a list for the new text. It is also
// needed because a replacement can shift the positions stored in the remaining hits.
void SiteSearchDialog::replace(bool all)
{
    QList<TextHit> chosen;
    for (int i = 0; i < HitList->topLevelItemCount() && i < hits_.size(); ++i)
        if (all || HitList->topLevelItem(i)->isSelected())
            chosen.append(hits_[i]);
    // With nothing chosen, or when the group reports no replacement, the list and its selection
    // stay as they are.
    if (chosen.isEmpty() || !group_.replaceText(chosen, ReplaceEdt->text()))
        return;
    // What is left to find after the replacement.
    SearchBtnClick();
}

// Asks the group for its read-only state at each call; a change of that state shows up at the next
// call.
void SiteSearchDialog::updateButtons()
{
    SearchBtn->setEnabled(!SearchEdt->text().isEmpty());
    ReplaceBtn->setEnabled(!HitList->selectedItems().isEmpty() && !group_.isReadOnly());
    ReplaceAllBtn->setEnabled(HitList->topLevelItemCount() > 0 && !group_.isReadOnly());
}

} // namespace vexo
